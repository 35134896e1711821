/*
 * Stateless helpers over pugixml trees and Qt strings. Element and attribute lookups compare only
 * the name after any namespace prefix, so a part reads the same whether or not it uses one. Part
 * paths map to their folder, their .rels path and their resolved targets, and A1 references
 * convert to and from numbers. Text is escaped by hand into UTF-8 markup, and KeepUnique with
 * SetCount keeps a list and its count attribute in step.
 */
#include "xlsx/xlsx_xml.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace xlsx::detail {

std::string Utf8(const QString &s)
{
    return s.toStdString();
}

QString FromUtf8(const char *s)
{
    return QString::fromUtf8(s);
}

// "x:sheet" gives "sheet"; a name without a colon comes back whole.
const char *LocalName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool IsNamed(const pugi::xml_node &node, const char *local)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), local) == 0;
}

// Looks at direct children only, and the first match wins; an empty node, which tests false, means
// there is none.
pugi::xml_node Child(const pugi::xml_node &parent, const char *local)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (IsNamed(n, local))
            return n;
    return {};
}

std::vector<pugi::xml_node> Children(const pugi::xml_node &parent, const char *local)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (IsNamed(n, local))
            out.push_back(n);
    return out;
}

// The attribute with this local name that carries a namespace prefix (r:id).
pugi::xml_attribute PrefixedAttribute(const pugi::xml_node &node, const char *local)
{
    // Unprefixed attributes are passed over, so a plain id attribute is never taken for r:id.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::strchr(a.name(), ':') && std::strcmp(LocalName(a.name()), local) == 0)
            return a;
    return {};
}

// "x:workbook" gives "x:", with the colon kept, so prefix plus a local name forms a qualified
// name; a root without a prefix gives an empty string.
std::string PrefixOf(const pugi::xml_node &element)
{
    const char *colon = std::strchr(element.name(), ':');
    return colon ? std::string(element.name(), colon + 1) : std::string();
}

QString DirOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For a part at the root, lastIndexOf is -1
// and mid(0) keeps the whole name, as in "_rels/x.xml.rels".
QString RelsPathOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return DirOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A relationship target, relative to the source part's folder or absolute from the package root.
QString ResolveTarget(const QString &sourceDir, const QString &target)
{
    // cleanPath folds "..": folder "xl/" with "../docProps/app.xml" gives "docProps/app.xml", and
    // "/xl/styles.xml" drops its leading slash to give "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(sourceDir + target);
}

std::string ColumnLettersAscii(int column)
{
    // Base 26 has no zero digit here, hence the minus one at each step: 28 gives rem 1 ('B') and
    // leaves 1, which gives rem 0 ('A'), so "AB". Zero or less gives an empty string.
    std::string s;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        s.insert(s.begin(), char('A' + rem));
        column = (column - 1) / 26;
    }
    return s;
}

// "AB12" -> row 12, column 28; false when it is not a cell reference.
bool ParseCellRef(const char *ref, int *row, int *column)
{
    int c = 0;
    int r = 0;
    const char *s = ref;
    // Dollar signs of absolute references are skipped, so "$B$3" reads as row 3, column 2.
    while (*s == '$')
        ++s;
    while ((*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z')) {
        // Clearing bit 0x20 upper-cases an ASCII letter. The bound checked after each letter and
        // each digit stops at 16384 columns and 1048576 rows, before int could overflow.
        c = c * 26 + ((*s & ~0x20) - 'A' + 1);
        if (c > 16384)
            return false;
        ++s;
    }
    while (*s == '$')
        ++s;
    while (*s >= '0' && *s <= '9') {
        r = r * 10 + (*s - '0');
        if (r > 1048576)
            return false;
        ++s;
    }
    // Trailing text, no letters or no digits refuse the reference, so "A", "12" and "A1B" all
    // fail.
    if (*s != '\0' || c == 0 || r == 0)
        return false;
    *row = r;
    *column = c;
    return true;
}

bool ParseRangeRef(const std::string &ref, XlsxRange *range)
{
    const size_t colon = ref.find(':');
    int r1, c1, r2, c2;
    if (colon == std::string::npos) {
        if (!ParseCellRef(ref.c_str(), &r1, &c1))
            return false;
        r2 = r1;
        c2 = c1;
    } else if (!ParseCellRef(ref.substr(0, colon).c_str(), &r1, &c1)
               || !ParseCellRef(ref.substr(colon + 1).c_str(), &r2, &c2)) {
        return false;
    }
    // The corners may come in either order: "C5:A2" gives first row 2, first column 1, 4 rows and
    // 3 columns.
    range->firstRow = std::min(r1, r2);
    range->firstColumn = std::min(c1, c2);
    range->rows = std::abs(r2 - r1) + 1;
    range->columns = std::abs(c2 - c1) + 1;
    return true;
}

std::string RangeRef(const XlsxRange &r)
{
    std::string s = ColumnLettersAscii(r.firstColumn) + std::to_string(r.firstRow);
    if (r.rows > 1 || r.columns > 1)
        s += ':' + ColumnLettersAscii(r.lastColumn()) + std::to_string(r.lastRow());
    return s;
}

std::string NumberText(double d)
{
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written "0.3" rather than
    // "0.30000000000000004".
    return QString::number(d, 'g', 15).toStdString();
}

std::string ShortestNumberText(double d)
{
    return QString::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
}

// Works byte by byte, so UTF-8 passes through unchanged. Line breaks and tabs become character
// references because a parser turns literal ones in attribute values into spaces.
void AppendEscapedAttr(std::string &out, const char *value)
{
    for (const char *s = value; *s; ++s) {
        switch (*s) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += *s;
        }
    }
}

// Text as UTF-8 element content: markup characters escaped, characters XML cannot hold dropped.
void AppendEscapedText(std::string &out, const QString &text)
{
    const QChar *s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = s[i].unicode();
        if (u < 0x80) {
            switch (u) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            // A literal CR would become LF under XML line-end handling, so it is written as a
            // reference. Other control characters below 0x20 are not allowed in XML 1.0 and are
            // dropped.
            case '\r': out += "&#13;"; continue;
            case '\t':
            case '\n': out += char(u); continue;
            default:
                if (u < 0x20)
                    continue;
                out += char(u);
                continue;
            }
        }
        // A high surrogate followed by a low one joins into one code point and uses up both units.
        // A lone surrogate becomes U+FFFD, and U+FFFE and U+FFFF are dropped.
        if (QChar::isHighSurrogate(u) && i + 1 < n && s[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(char16_t(u), s[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            u = 0xFFFD;
        } else if (u == 0xFFFE || u == 0xFFFF) {
            continue;
        }
        // Hand-written UTF-8: U+00E9 gives 0xC3 0xA9, and code points from 0x10000 on take four
        // bytes.
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xF0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3F));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
}

bool NeedsPreserve(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    const QChar last = text.back();
    return first.isSpace() || last.isSpace() || text.contains(QLatin1Char('\n'));
}

void SetCount(pugi::xml_node list, const char *itemLocal)
{
    const size_t count = Children(list, itemLocal).size();
    pugi::xml_attribute a = list.attribute("count");
    if (!a)
        a = list.append_attribute("count");
    a.set_value(static_cast<unsigned long long>(count));
}

// Raw format prints no indentation, so two items print the same only when their markup, attribute
// order included, is identical.
std::string NodeText(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// The index of the list's last item; when an earlier item is the same, the last
// one is taken away again and the earlier one's index given, so that writing
// to a workbook over and over does not pile up copies of the same format.
int KeepUnique(pugi::xml_node list, const char *itemLocal)
{
    // Only the newly appended last item is compared, against the earlier ones in order, and the
    // first match wins. When the new item is removed the count attribute is left as it was;
    // otherwise it is rewritten to include the new item.
    std::vector<pugi::xml_node> items = Children(list, itemLocal);
    const std::string last = NodeText(items.back());
    for (size_t i = 0; i + 1 < items.size(); ++i)
        if (NodeText(items[i]) == last) {
            list.remove_child(items.back());
            return int(i);
        }
    SetCount(list, itemLocal);
    return int(items.size()) - 1;
}

} // namespace xlsx::detail
