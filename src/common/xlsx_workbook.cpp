/*
 * Edits .xlsx packages in place. XlsxWorkbook opens the zip with libzip, parses the content types,
 * the root and workbook relationships, the workbook and its styles with pugixml, and lists the
 * sheets. XlsxSheet is loaded on the first sheet() call: each existing cell is kept as its raw XML
 * text by row and column, while new cells, row styles, widths, merges and one streamed block are
 * collected in maps. save() copies the source to a temporary file beside the target, replaces only
 * dirty XML parts and loaded sheets in that copy, streams each sheet's rows through its own
 * temporary file and renames the result over the target. style() adds cell formats and reuses
 * identical fonts, borders and formats.
 */
#include "common/xlsx_workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

// These URIs are compared with strcmp against attribute values, so they must match the package
// text byte for byte.
const char *const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char *const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char *const kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
const char *const kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char *const kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char *const kStylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char *const kCalcChainType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
const char *const kWorkbookContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char *const kWorksheetContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char *const kStylesContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// The declaration is kept so EnsureDeclaration can tell whether one exists, and whitespace-only
// text nodes are kept so a cell holding only spaces survives a re-save.
const unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// The large sheet goes through deflate; level 1 keeps the export fast and the
// file still small, since the sheet's XML is very repetitive.
const int kSheetCompression = 1;

std::string Utf8(const QString &s)
{
    return s.toStdString();
}

QString FromUtf8(const char *s)
{
    return QString::fromUtf8(s);
}

// The part after the first colon: "x:row" gives "row", and "row" stays "row".
const char *LocalName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Matches elements whatever their prefix, so a part written as x:worksheet reads the same as an
// unprefixed one.
bool IsNamed(const pugi::xml_node &node, const char *local)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), local) == 0;
}

// The first matching direct child, or a null node when there is none.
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
    // Unprefixed attributes are skipped, so a plain id attribute never matches.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::strchr(a.name(), ':') && std::strcmp(LocalName(a.name()), local) == 0)
            return a;
    return {};
}

std::string PrefixOf(const pugi::xml_node &element)
{
    const char *colon = std::strchr(element.name(), ':');
    // The prefix keeps its colon ("x:worksheet" gives "x:", no prefix gives ""), so n() can simply
    // concatenate.
    return colon ? std::string(element.name(), colon + 1) : std::string();
}

// An XML part held as a document, with the prefix of its root element, which
// new elements take as well.
struct XmlPart
{
    // The part's path inside the zip, used as the entry name on save.
    QString name;
    pugi::xml_document doc;
    std::string p;
    // save() writes back only parts with this flag set; the others stay as they are in the copied
    // source.
    bool dirty = false;

    pugi::xml_node root() const { return doc.document_element(); }
    // With p "x:", n("row") gives "x:row".
    std::string n(const char *local) const { return p + local; }

    bool parse(const QByteArray &data)
    {
        // Fails on malformed XML; a document with no root element is refused as well.
        if (!doc.load_buffer(data.constData(), size_t(data.size()), kParseFlags, pugi::encoding_auto))
            return false;
        if (!root())
            return false;
        p = PrefixOf(root());
        // Adds a declaration so that every saved part starts with one.
        EnsureDeclaration();
        return true;
    }
    bool parse(const char *text) { return parse(QByteArray(text)); }

    void EnsureDeclaration()
    {
        if (doc.first_child().type() == pugi::node_declaration)
            return;
        pugi::xml_node decl = doc.prepend_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        decl.append_attribute("standalone") = "yes";
    }

    std::string text() const
    {
        struct Writer : pugi::xml_writer
        {
            std::string out;
            void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
        } w;
        // Raw format adds no indentation, so the part's own whitespace is written unchanged.
        doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
        return w.out;
    }
};

QString DirOf(const QString &part)
{
    // Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a name with no slash gives "".
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString RelsPathOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    return DirOf(part) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A relationship target, relative to the source part's folder or absolute from the package root.
QString ResolveTarget(const QString &sourceDir, const QString &target)
{
    // A leading slash means the package root; cleanPath folds "." and "..", so
    // "worksheets/sheet1.xml" from "xl/" gives "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(sourceDir + target);
}

// Bijective base 26: 1 gives "A", 26 gives "Z", and 28 takes rem 1 ("B"), then column 1 and rem 0
// ("A"), giving "AB"; zero or less gives "".
std::string ColumnLettersAscii(int column)
{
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
    // Absolute markers such as "$B$3" are skipped before the letters and before the digits.
    while (*s == '$')
        ++s;
    while ((*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z')) {
        // Clearing bit 0x20 turns an ASCII lower-case letter into upper case, so "ab12" parses
        // like "AB12".
        c = c * 26 + ((*s & ~0x20) - 'A' + 1);
        // Checked after every letter and digit, so the running value stays small and cannot
        // overflow.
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
    // Trailing text, no letters or a zero row fail: "A0", "12" and "A1B" are all refused.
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
    // A single cell is read as a 1x1 range.
    if (colon == std::string::npos) {
        if (!ParseCellRef(ref.c_str(), &r1, &c1))
            return false;
        r2 = r1;
        c2 = c1;
    } else if (!ParseCellRef(ref.substr(0, colon).c_str(), &r1, &c1)
               || !ParseCellRef(ref.substr(colon + 1).c_str(), &r2, &c2)) {
        return false;
    }
    // Corners may come in any order: "C5:A1" gives first row 1, first column 1, 5 rows and 3
    // columns.
    range->firstRow = std::min(r1, r2);
    range->firstColumn = std::min(c1, c2);
    range->rows = std::abs(r2 - r1) + 1;
    range->columns = std::abs(c2 - c1) + 1;
    return true;
}

std::string RangeRef(const XlsxRange &r)
{
    std::string s = ColumnLettersAscii(r.firstColumn) + std::to_string(r.firstRow);
    // A 1x1 range is written without a colon, as "B3".
    if (r.rows > 1 || r.columns > 1)
        s += ':' + ColumnLettersAscii(r.lastColumn()) + std::to_string(r.lastRow());
    return s;
}

std::string NumberText(double d)
{
    // Fifteen significant digits with trailing zeros dropped: 8.5 gives "8.5" and 20 gives "20".
    return QString::number(d, 'g', 15).toStdString();
}

void AppendEscapedAttr(std::string &out, const char *value)
{
    // Works on UTF-8 bytes, so multibyte sequences pass through unchanged. Newline, CR and tab
    // become character references because XML attribute normalization would turn literal ones into
    // spaces.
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
            // A literal CR would be normalized to LF by any XML reader, so it is kept as a
            // reference.
            case '\r': out += "&#13;"; continue;
            case '\t':
            case '\n': out += char(u); continue;
            default:
                // Other control characters below 0x20 cannot appear in XML 1.0 and are dropped.
                if (u < 0x20)
                    continue;
                out += char(u);
                continue;
            }
        }
        // A surrogate pair becomes one code point, and the loop steps over both QChars.
        if (QChar::isHighSurrogate(u) && i + 1 < n && s[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(char16_t(u), s[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            u = 0xFFFD;
        } else if (u == 0xFFFE || u == 0xFFFF) {
            continue;
        }
        // Hand-rolled UTF-8: U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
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

// Leading or trailing whitespace, or a newline, needs xml:space="preserve" so readers keep it;
// empty text needs nothing.
bool NeedsPreserve(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    const QChar last = text.back();
    return first.isSpace() || last.isSpace() || text.contains(QLatin1Char('\n'));
}

// Buffered output into a file.
class SheetOutput
{
public:
    // Reserves the chunk plus some slack, so appending the row that crosses the threshold rarely
    // reallocates.
    explicit SheetOutput(QFile &file) : m_file(file) { m_buf.reserve(kChunk + 4096); }
    std::string &buf() { return m_buf; }
    void maybeFlush()
    {
        // Writes once 1 << 18 = 262144 bytes have gathered.
        if (m_buf.size() >= kChunk)
            flush();
    }
    void flush()
    {
        // A short write only sets the flag; the buffer is cleared anyway so writing goes on, and
        // failed() reports it once at the end.
        if (!m_buf.empty() && m_file.write(m_buf.data(), qint64(m_buf.size())) != qint64(m_buf.size()))
            m_failed = true;
        m_buf.clear();
    }
    bool failed() const { return m_failed; }

private:
    static constexpr size_t kChunk = 1 << 18;
    QFile &m_file;
    std::string m_buf;
    bool m_failed = false;
};

struct Attr
{
    std::string name;
    std::string value;
};

// One <col> span, min..max inclusive, with every other attribute in its original order.
struct ColSpec
{
    int min = 0;
    int max = 0;
    std::vector<Attr> attrs;

    // Replaces the value when the name is present and appends it otherwise, so attribute order is
    // kept.
    void set(const std::string &name, const std::string &value)
    {
        for (Attr &a : attrs)
            if (a.name == name) {
                a.value = value;
                return;
            }
        attrs.push_back({name, value});
    }
    void remove(const std::string &name)
    {
        attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [&](const Attr &a) { return a.name == name; }),
                    attrs.end());
    }
};

// The existing <c> element serialized with its r attribute rewritten to its position; formula
// marks an <f> child, whose loss invalidates the calculation chain.
struct KeptCell
{
    std::string xml;
    bool formula = false;
};

// Row attributes other than r and spans, and the kept cells by column.
struct KeptRow
{
    std::vector<Attr> attrs;
    std::map<int, KeptCell> cells;
};

struct NewCell
{
    // Empty text writes a cell that carries only its style.
    QString text;
    int style = 0;
};

// Template for addSheet: it has the empty sheetData and the dimension that write() fills.
const char *const kNewSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

// Templates for a workbook built from nothing; the constructor adds the styles override and
// relationship to them.
const char *const kNewContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "</Types>";

const char *const kNewRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

const char *const kNewWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews><sheets/></workbook>";

const char *const kNewWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

// The default font of a new workbook is the one a Chinese spreadsheet uses.
const char *const kNewStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font>"
    "</fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Sets count to the number of items, creating the attribute when it is missing.
void SetCount(pugi::xml_node list, const char *itemLocal)
{
    const size_t count = Children(list, itemLocal).size();
    pugi::xml_attribute a = list.attribute("count");
    if (!a)
        a = list.append_attribute("count");
    a.set_value(static_cast<unsigned long long>(count));
}

std::string NodeText(const pugi::xml_node &node)
{
    std::ostringstream out;
    // Items are compared by this raw text, so two items match only when their attributes are also
    // in the same order.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// The index of the list's last item; when an earlier item is the same, the last
// one is taken away again and the earlier one's index given, so that writing
// to a workbook over and over does not pile up copies of the same format.
int KeepUnique(pugi::xml_node list, const char *itemLocal)
{
    // Callers append the item first, so the list is never empty here; on a match the count stays
    // right because the item just added is removed.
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

QString ZipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // Turns a libzip error code into its message in the local encoding.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------

struct XlsxSheet::Impl
{
    // The workbook that owns this sheet.
    XlsxWorkbook *book = nullptr;
    QString name;
    QString partName;
    // Set for sheets created by addSheet.
    bool added = false;
    pugi::xml_node sheetElement; // in workbook.xml

    // After load(), sheetData is empty and cols and mergeCells are gone from the part; write()
    // puts them back for each save.
    XmlPart part;
    // Existing cells by row, each as XML text that is written back unchanged.
    std::map<int, KeptRow> kept;
    // New cells by row, then column; in writeRow they win over kept and block cells at the same
    // position.
    std::map<int, std::map<int, NewCell>> cells;
    std::map<int, int> rowStyles;
    // Widths by column; 0 hides the column.
    std::map<int, double> widths;
    std::vector<ColSpec> keptCols;
    std::vector<XlsxRange> keptMerges;
    std::vector<XlsxRange> newMerges;
    // The streamed rectangle: its cells are not stored, blockText is asked for each at write time.
    XlsxRange block;
    int blockStyle = 0;
    // Called with the row and column offsets inside the block, (0, 0) being its top-left cell.
    CellText blockText;
    // Set once a kept formula cell is dropped; save() then removes the calculation chain.
    bool formulasDropped = false;
    // show() changed the workbook's sheet element, so workbook.xml must be written.
    bool visibilityChanged = false;

    bool load(const QByteArray &data);
    void dropKeptCell(int row, int column);
    // Forgets the workbook's own cells inside a block; dropping a formula means the
    // calculation chain must go too.
    void dropKeptCells(const XlsxRange &block);
    bool write(QFile &file);
    void writeRow(SheetOutput &out, int row, const std::vector<std::string> &blockRefs);
    void rebuildColumns(pugi::xml_node sheetData);
    void rebuildMerges(pugi::xml_node sheetData);
    XlsxRange bounds() const;
};

XlsxSheet::XlsxSheet() : d(std::make_unique<Impl>()) {}
XlsxSheet::~XlsxSheet() = default;

QString XlsxSheet::name() const
{
    return d->name;
}

bool XlsxSheet::Impl::load(const QByteArray &data)
{
    if (!part.parse(data) || !IsNamed(part.root(), "worksheet"))
        return false;
    pugi::xml_node sheetData = Child(part.root(), "sheetData");
    // The bare sheetData goes before the first element that follows it in schema order, checked in
    // that order; with none of them present it is appended.
    if (!sheetData) {
        // Every sheet has one; make a bare one where a producer left it out.
        pugi::xml_node before = Child(part.root(), "sheetCalcPr");
        for (const char *next : {"sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
                                 "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr",
                                 "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions",
                                 "pageMargins", "pageSetup", "headerFooter", "drawing", "legacyDrawing",
                                 "tableParts", "extLst"}) {
            if (before)
                break;
            before = Child(part.root(), next);
        }
        sheetData = before ? part.root().insert_child_before(part.n("sheetData").c_str(), before)
                           : part.root().append_child(part.n("sheetData").c_str());
    }

    // A row without r takes the previous number plus one, so a first row without r becomes row 1.
    int rowNumber = 0;
    for (pugi::xml_node row : Children(sheetData, "row")) {
        int r = row.attribute("r").as_int(0);
        rowNumber = r > 0 ? r : rowNumber + 1;
        // Rows that carry the same number share one KeptRow.
        KeptRow &kr = kept[rowNumber];
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
            // r is written anew on save, and spans would go stale once cells change, so neither is
            // kept.
            if (std::strcmp(a.name(), "r") == 0 || std::strcmp(a.name(), "spans") == 0)
                continue;
            kr.attrs.push_back({a.name(), a.value()});
        }
        int column = 0;
        for (pugi::xml_node c : Children(row, "c")) {
            int cr = 0, cc = 0;
            // The row of the cell's own reference is ignored; a missing or unreadable reference
            // continues from the previous column.
            if (ParseCellRef(c.attribute("r").value(), &cr, &cc))
                column = cc;
            else
                ++column;
            const std::string ref = ColumnLettersAscii(column) + std::to_string(rowNumber);
            pugi::xml_attribute ra = c.attribute("r");
            if (!ra)
                ra = c.prepend_attribute("r");
            // The kept XML always carries the cell's full reference, for example "C7".
            ra.set_value(ref.c_str());
            std::ostringstream xml;
            c.print(xml, "", pugi::format_raw);
            kr.cells[column] = {xml.str(), bool(Child(c, "f"))};
        }
    }
    // The rows are emptied from the DOM; write() produces them again from kept and cells.
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());

    if (pugi::xml_node cols = Child(part.root(), "cols")) {
        for (pugi::xml_node col : Children(cols, "col")) {
            ColSpec colSpec;
            colSpec.min = col.attribute("min").as_int(0);
            colSpec.max = col.attribute("max").as_int(0);
            // Spans with no valid min or with max below min are dropped.
            if (colSpec.min <= 0 || colSpec.max < colSpec.min)
                continue;
            for (pugi::xml_attribute a = col.first_attribute(); a; a = a.next_attribute())
                if (std::strcmp(a.name(), "min") != 0 && std::strcmp(a.name(), "max") != 0)
                    colSpec.attrs.push_back({a.name(), a.value()});
            keptCols.push_back(colSpec);
        }
        // Removed here so that rebuildColumns can insert a fresh element at each write.
        part.root().remove_child(cols);
    }
    if (pugi::xml_node merges = Child(part.root(), "mergeCells")) {
        for (pugi::xml_node m : Children(merges, "mergeCell")) {
            XlsxRange r;
            // Merges with unreadable references are dropped.
            if (ParseRangeRef(m.attribute("ref").value(), &r))
                keptMerges.push_back(r);
        }
        part.root().remove_child(merges);
    }
    return true;
}

XlsxRange XlsxSheet::usedRange() const
{
    return d->bounds();
}

XlsxRange XlsxSheet::Impl::bounds() const
{
    // Spans kept cells, new cells and the block corners; row styles do not count. Kept B2 and new
    // D5 give {2, 2, 4, 3}.
    int r1 = INT_MAX, c1 = INT_MAX, r2 = 0, c2 = 0;
    auto take = [&](int r, int c) {
        r1 = std::min(r1, r);
        r2 = std::max(r2, r);
        c1 = std::min(c1, c);
        c2 = std::max(c2, c);
    };
    for (const auto &[r, row] : kept)
        for (const auto &[c, cell] : row.cells)
            take(r, c);
    for (const auto &[r, row] : cells)
        for (const auto &[c, cell] : row)
            take(r, c);
    if (!block.isEmpty()) {
        take(block.firstRow, block.firstColumn);
        take(block.lastRow(), block.lastColumn());
    }
    // Rows start at 1, so r2 still 0 means nothing was seen and the range is empty.
    if (r2 == 0)
        return {};
    return {r1, c1, r2 - r1 + 1, c2 - c1 + 1};
}

void XlsxSheet::Impl::dropKeptCell(int row, int column)
{
    auto r = kept.find(row);
    if (r == kept.end())
        return;
    auto c = r->second.cells.find(column);
    if (c == r->second.cells.end())
        return;
    if (c->second.formula)
        formulasDropped = true;
    r->second.cells.erase(c);
}

void XlsxSheet::Impl::dropKeptCells(const XlsxRange &block)
{
    // lower_bound starts at the block's first row and first column, so only cells inside the block
    // are visited.
    for (auto r = kept.lower_bound(block.firstRow); r != kept.end() && r->first <= block.lastRow(); ++r) {
        auto &rowCells = r->second.cells;
        for (auto c = rowCells.lower_bound(block.firstColumn); c != rowCells.end() && c->first <= block.lastColumn();) {
            if (c->second.formula)
                formulasDropped = true;
            // erase returns the next iterator, which keeps the loop valid.
            c = rowCells.erase(c);
        }
    }
}

void XlsxSheet::clear(const XlsxRange &block)
{
    if (block.isEmpty())
        return;
    // Clears kept and new cells inside the block and removes every merge that touches it; row
    // styles, widths and the streamed block stay.
    d->dropKeptCells(block);
    for (auto r = d->cells.lower_bound(block.firstRow); r != d->cells.end() && r->first <= block.lastRow(); ++r) {
        auto &rowCells = r->second;
        for (auto c = rowCells.lower_bound(block.firstColumn); c != rowCells.end() && c->first <= block.lastColumn();)
            c = rowCells.erase(c);
    }
    auto touches = [&](const XlsxRange &m) { return m.intersects(block); };
    d->keptMerges.erase(std::remove_if(d->keptMerges.begin(), d->keptMerges.end(), touches), d->keptMerges.end());
    d->newMerges.erase(std::remove_if(d->newMerges.begin(), d->newMerges.end(), touches), d->newMerges.end());
}

void XlsxSheet::setText(int row, int column, const QString &text, int style)
{
    // A new cell replaces a kept one at the same place, and a replaced formula marks the
    // calculation chain for removal.
    d->dropKeptCell(row, column);
    d->cells[row][column] = {text, style};
}

void XlsxSheet::setStyle(int row, int column, int style)
{
    // A style-only cell: empty text writes <c> with s and no value.
    setText(row, column, QString(), style);
}

void XlsxSheet::setRowStyle(int row, int style)
{
    d->rowStyles[row] = style;
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    // Negative widths are clamped to 0, which hides the column.
    d->widths[column] = std::max(0.0, width);
}

void XlsxSheet::merge(const XlsxRange &block)
{
    // An empty or single-cell block is no merge and is ignored.
    if (block.isEmpty() || (block.rows == 1 && block.columns == 1))
        return;
    // Any merge it touches, kept or new, is dropped first, so merges never overlap.
    auto touches = [&](const XlsxRange &m) { return m.intersects(block); };
    d->keptMerges.erase(std::remove_if(d->keptMerges.begin(), d->keptMerges.end(), touches), d->keptMerges.end());
    d->newMerges.erase(std::remove_if(d->newMerges.begin(), d->newMerges.end(), touches), d->newMerges.end());
    d->newMerges.push_back(block);
}

void XlsxSheet::setStreamedBlock(const XlsxRange &block, int style, CellText text)
{
    // There is only one block, and a later call replaces the earlier one; kept cells dropped for
    // an earlier block stay dropped.
    d->block = block;
    d->blockStyle = style;
    d->blockText = std::move(text);
    if (block.isEmpty())
        return;
    // New cells inside the block are not removed: in writeRow they win over the block's own text.
    d->dropKeptCells(block);
}

void XlsxSheet::Impl::rebuildColumns(pugi::xml_node sheetData)
{
    // Works on a copy, so keptCols stays as loaded for the next save.
    std::vector<ColSpec> specs = keptCols;
    for (const auto &[column, width] : widths) {
        ColSpec one;
        auto it = std::find_if(specs.begin(), specs.end(),
                               [column = column](const ColSpec &s) { return s.min <= column && column <= s.max; });
        // A width inside a kept span splits it: span 2..6 with a width for 4 becomes 2..3 and 5..6
        // with the old attributes, plus 4..4 with the new width.
        if (it != specs.end()) {
            const ColSpec orig = *it;
            specs.erase(it);
            if (orig.min < column)
                specs.push_back({orig.min, column - 1, orig.attrs});
            if (orig.max > column)
                specs.push_back({column + 1, orig.max, orig.attrs});
            one = {column, column, orig.attrs};
        } else {
            one = {column, column, {}};
        }
        one.set("width", NumberText(width));
        one.set("customWidth", "1");
        // Width 0 hides the column; any other width also clears a hidden flag copied from the
        // span.
        if (width == 0)
            one.set("hidden", "1");
        else
            one.remove("hidden");
        specs.push_back(one);
    }
    // No widths and no kept columns means no cols element at all.
    if (specs.empty())
        return;
    // Spans must be listed in ascending order.
    std::sort(specs.begin(), specs.end(), [](const ColSpec &a, const ColSpec &b) { return a.min < b.min; });
    // cols goes right before sheetData, where the schema puts it.
    pugi::xml_node cols = part.root().insert_child_before(part.n("cols").c_str(), sheetData);
    for (const ColSpec &s : specs) {
        pugi::xml_node col = cols.append_child(part.n("col").c_str());
        col.append_attribute("min") = s.min;
        col.append_attribute("max") = s.max;
        for (const Attr &a : s.attrs)
            col.append_attribute(a.name.c_str()) = a.value.c_str();
    }
}

void XlsxSheet::Impl::rebuildMerges(pugi::xml_node sheetData)
{
    // Merges that the new cells write into would overlap them; they go.
    auto overwritten = [&](const XlsxRange &m) {
        if (m.intersects(block))
            return true;
        for (const XlsxRange &n : newMerges)
            if (m.intersects(n))
                return true;
        for (auto r = cells.lower_bound(m.firstRow); r != cells.end() && r->first <= m.lastRow(); ++r)
            for (const auto &[c, cell] : r->second)
                if (c >= m.firstColumn && c <= m.lastColumn())
                    return true;
        return false;
    };
    std::vector<XlsxRange> all;
    for (const XlsxRange &m : keptMerges)
        if (!overwritten(m))
            all.push_back(m);
    // New merges follow the kept ones that survive.
    all.insert(all.end(), newMerges.begin(), newMerges.end());
    if (all.empty())
        return;
    // mergeCells goes after sheetData and after whichever of these following elements the part
    // has, as the schema orders them.
    pugi::xml_node after = sheetData;
    for (pugi::xml_node n = sheetData.next_sibling(); n; n = n.next_sibling()) {
        for (const char *pred : {"sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter",
                                 "sortState", "dataConsolidate", "customSheetViews"})
            if (IsNamed(n, pred))
                after = n;
    }
    pugi::xml_node merges = part.root().insert_child_after(part.n("mergeCells").c_str(), after);
    merges.append_attribute("count") = static_cast<unsigned long long>(all.size());
    for (const XlsxRange &m : all)
        merges.append_child(part.n("mergeCell").c_str()).append_attribute("ref") = RangeRef(m).c_str();
}

bool XlsxSheet::Impl::write(QFile &file)
{
    pugi::xml_node sheetData = Child(part.root(), "sheetData");
    // Rebuilt for this save only; they are removed again at the end of write().
    rebuildColumns(sheetData);
    rebuildMerges(sheetData);
    if (pugi::xml_node dim = Child(part.root(), "dimension")) {
        const XlsxRange b = bounds();
        pugi::xml_attribute ref = dim.attribute("ref");
        if (!ref)
            ref = dim.append_attribute("ref");
        // The dimension is the used range, or A1 when the sheet has no cells.
        ref.set_value(b.isEmpty() ? "A1" : RangeRef(b).c_str());
    }
    static const char *const kMarker = "corvane-sheet-rows";
    // The serialized part is split at this comment, and the rows are streamed between its two
    // halves instead of being built in the DOM.
    sheetData.append_child(pugi::node_comment).set_value(kMarker);
    const std::string text = part.text();
    const size_t at = text.find(std::string("<!--") + kMarker + "-->");
    if (at == std::string::npos)
        return false;

    SheetOutput out(file);
    // Everything before the marker, that is the part up to the inside of sheetData.
    out.buf().append(text, 0, at);

    std::vector<std::string> blockRefs;
    // Column letters of the block are computed once and then indexed by offset in writeRow.
    for (int c = block.firstColumn; c <= block.lastColumn() && !block.isEmpty(); ++c)
        blockRefs.push_back(ColumnLettersAscii(c));

    // Rows with kept cells, new cells or a row style, in ascending order.
    std::set<int> sparse;
    for (const auto &[r, row] : kept)
        sparse.insert(r);
    for (const auto &[r, row] : cells)
        sparse.insert(r);
    for (const auto &[r, s] : rowStyles)
        sparse.insert(r);
    auto next = sparse.begin();
    // Block rows are walked by a counter, so a large block needs no set entry per row.
    int blockRow = block.isEmpty() ? INT_MAX : block.firstRow;
    const int blockLast = block.isEmpty() ? 0 : block.lastRow();
    // Merges the two ascending sequences, writing each row once: sparse {1, 3} and block 2..4 give
    // 1, 2, 3, 4.
    for (;;) {
        const int nextSparse = next == sparse.end() ? INT_MAX : *next;
        const int nextBlock = blockRow <= blockLast ? blockRow : INT_MAX;
        const int r = std::min(nextSparse, nextBlock);
        if (r == INT_MAX)
            break;
        writeRow(out, r, blockRefs);
        out.maybeFlush();
        if (r == nextSparse)
            ++next;
        if (r == nextBlock)
            ++blockRow;
    }
    // The 7 extra characters are the "<!--" and "-->" around the marker.
    out.buf().append(text, at + std::strlen(kMarker) + 7, std::string::npos);
    out.flush();
    // The part is written; the marker must not stay for a second save.
    sheetData.remove_child(sheetData.last_child());
    // Removing cols and mergeCells lets the next write rebuild them from keptCols and keptMerges
    // without duplicates.
    if (pugi::xml_node cols = Child(part.root(), "cols"))
        part.root().remove_child(cols);
    if (pugi::xml_node merges = Child(part.root(), "mergeCells"))
        part.root().remove_child(merges);
    // A failed file write is reported only here, after the whole part was produced.
    return !out.failed();
}

void XlsxSheet::Impl::writeRow(SheetOutput &out, int row, const std::vector<std::string> &blockRefs)
{
    std::string &b = out.buf();
    // The worksheet's own prefix, so the written rows match the rest of the part.
    const std::string &p = part.p;
    const std::string rowText = std::to_string(row);
    const KeptRow *kr = nullptr;
    if (auto it = kept.find(row); it != kept.end())
        kr = &it->second;
    const std::map<int, NewCell> *nr = nullptr;
    if (auto it = cells.find(row); it != cells.end())
        nr = &it->second;
    const bool inBlock = !block.isEmpty() && row >= block.firstRow && row <= block.lastRow();
    const auto style = rowStyles.find(row);
    const bool styled = style != rowStyles.end();

    b += '<';
    b += p;
    b += "row r=\"";
    b += rowText;
    b += '"';
    if (kr) {
        for (const Attr &a : kr->attrs) {
            // A row style set here replaces the kept s and customFormat attributes.
            if (styled && (a.name == "s" || a.name == "customFormat"))
                continue;
            b += ' ';
            b += a.name;
            b += "=\"";
            AppendEscapedAttr(b, a.value.c_str());
            b += '"';
        }
    }
    if (styled) {
        b += " s=\"";
        b += std::to_string(style->second);
        b += "\" customFormat=\"1\"";
    }
    const bool anyCells = inBlock || (nr && !nr->empty()) || (kr && !kr->cells.empty());
    // A row with only attributes or a style is written self-closing.
    if (!anyCells) {
        b += "/>";
        return;
    }
    b += '>';

    // Text goes in as an inline string, so the shared strings part is never touched; empty text
    // writes a style-only cell.
    auto writeNew = [&](const std::string &letters, const QString &text, int s) {
        b += '<';
        b += p;
        b += "c r=\"";
        b += letters;
        b += rowText;
        b += '"';
        if (s != 0) {
            b += " s=\"";
            b += std::to_string(s);
            b += '"';
        }
        if (text.isEmpty()) {
            b += "/>";
            return;
        }
        b += " t=\"inlineStr\"><";
        b += p;
        b += "is><";
        b += p;
        b += NeedsPreserve(text) ? "t xml:space=\"preserve\">" : "t>";
        AppendEscapedText(b, text);
        b += "</";
        b += p;
        b += "t></";
        b += p;
        b += "is></";
        b += p;
        b += "c>";
    };

    const int rowOffset = row - block.firstRow;
    // A block row with no other cells skips the merge below and writes the block's columns
    // straight.
    if (inBlock && !nr && (!kr || kr->cells.empty())) {
        for (int i = 0; i < block.columns; ++i)
            writeNew(blockRefs[size_t(i)], blockText ? blockText(rowOffset, i) : QString(), blockStyle);
    } else {
        // Merges the kept, new and block cells in column order; at the same column a new cell wins
        // over a block cell, which wins over a kept one.
        auto k = kr ? kr->cells.begin() : std::map<int, KeptCell>::const_iterator();
        const auto kEnd = kr ? kr->cells.end() : std::map<int, KeptCell>::const_iterator();
        auto n = nr ? nr->begin() : std::map<int, NewCell>::const_iterator();
        const auto nEnd = nr ? nr->end() : std::map<int, NewCell>::const_iterator();
        int bc = inBlock ? block.firstColumn : INT_MAX;
        const int bLast = inBlock ? block.lastColumn() : 0;
        for (;;) {
            // INT_MAX marks a source that is used up or absent.
            const int kc = (kr && k != kEnd) ? k->first : INT_MAX;
            const int nc = (nr && n != nEnd) ? n->first : INT_MAX;
            const int bcol = bc <= bLast ? bc : INT_MAX;
            const int c = std::min({kc, nc, bcol});
            if (c == INT_MAX)
                break;
            if (c == nc)
                writeNew(ColumnLettersAscii(c), n->second.text, n->second.style);
            else if (c == bcol)
                writeNew(blockRefs[size_t(c - block.firstColumn)],
                         blockText ? blockText(rowOffset, c - block.firstColumn) : QString(), blockStyle);
            else
                b += k->second.xml;
            // Every source standing at column c moves on, so each column gets exactly one cell.
            if (c == kc)
                ++k;
            if (c == nc)
                ++n;
            if (c == bcol)
                ++bc;
        }
    }
    b += "</";
    b += p;
    b += "row>";
}

void XlsxSheet::show()
{
    // Removing state makes a hidden sheet visible; the flag has save() rewrite workbook.xml.
    if (d->sheetElement && d->sheetElement.attribute("state")) {
        d->sheetElement.remove_attribute("state");
        d->visibilityChanged = true;
    }
}

// ---------------------------------------------------------------------------

struct XlsxWorkbook::Impl
{
    QString sourcePath;
    // The source archive opened read-only, discarded in the destructor; null for a workbook built
    // by the constructor.
    zip_t *source = nullptr;
    // Lower-cased so lookups ignore case, like the ZIP_FL_NOCASE reads.
    QSet<QString> entryNames; // lower case

    // Replaced in open() by the target of the package's officeDocument relationship.
    QString workbookName = QStringLiteral("xl/workbook.xml");
    XmlPart contentTypes;
    XmlPart rootRels;
    XmlPart workbook;
    XmlPart workbookRels;
    XmlPart styles;
    // The package had no styles part: one was made in memory and is registered at save only if
    // something was written to it.
    bool stylesNew = false;

    struct Entry
    {
        QString name;
        QString partName; // empty for a sheet that is not a worksheet
        pugi::xml_node element;
        // Made on the first sheet() call, or at once by addSheet.
        std::unique_ptr<XlsxSheet> sheet;
    };
    std::vector<Entry> sheets;

    // Font index by size, so each size is added to styles once.
    std::map<double, int> fontBySize;
    // -1 until borderThin() has added its border.
    int thinBorder = -1;
    // Formats already added, searched linearly by style().
    std::vector<std::pair<XlsxFormat, int>> formats;

    ~Impl()
    {
        if (source)
            zip_discard(source);
    }

    bool read(const QString &name, QByteArray *out, QString *error);
    QString uniquePartName(const QString &pattern) const;
    QString addRelationship(XmlPart &rels, const char *type, const QString &target);
    void addOverride(const QString &partName, const char *contentType);
    void removeOverride(const QString &partName);
    std::string relPrefix();
    int fontFor(double size);
    int borderThin();
};

bool XlsxWorkbook::Impl::read(const QString &name, QByteArray *out, QString *error)
{
    const std::string n = Utf8(name);
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t *f = nullptr;
    if (zip_stat(source, n.c_str(), ZIP_FL_NOCASE, &st) != 0
        || !(f = zip_fopen(source, n.c_str(), ZIP_FL_NOCASE))) {
        if (error)
            *error = QStringLiteral("工作簿“%1”缺少部件%2").arg(QDir::toNativeSeparators(sourcePath), name);
        return false;
    }
    // The buffer is sized from the entry's uncompressed size.
    out->resize(qsizetype(st.size));
    zip_int64_t done = 0;
    // zip_fread may return fewer bytes than asked, so reads continue until the size is reached or
    // a read returns nothing.
    while (done < zip_int64_t(st.size)) {
        const zip_int64_t got = zip_fread(f, out->data() + done, st.size - zip_uint64_t(done));
        if (got <= 0)
            break;
        done += got;
    }
    zip_fclose(f);
    // A short read is an error; the message is set only when the caller asked for one.
    if (done != zip_int64_t(st.size)) {
        if (error)
            *error = QStringLiteral("无法读取工作簿“%1”的部件%2").arg(QDir::toNativeSeparators(sourcePath), name);
        return false;
    }
    return true;
}

QString XlsxWorkbook::Impl::uniquePartName(const QString &pattern) const
{
    // The first of pattern.arg(1), arg(2), ... that is neither a zip entry nor a listed sheet's
    // part, both compared without case, so successive addSheet calls never share a part.
    for (int i = 1;; ++i) {
        const QString name = pattern.arg(i);
        if (entryNames.contains(name.toLower()))
            continue;
        bool used = false;
        for (const Entry &e : sheets)
            used = used || e.partName.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

// Takes the smallest unused rIdN: existing rId1 and rId3 give rId2.
QString XlsxWorkbook::Impl::addRelationship(XmlPart &rels, const char *type, const QString &target)
{
    QSet<QString> ids;
    for (pugi::xml_node r : Children(rels.root(), "Relationship"))
        ids.insert(FromUtf8(r.attribute("Id").value()));
    QString id;
    for (int i = 1;; ++i) {
        id = QStringLiteral("rId%1").arg(i);
        if (!ids.contains(id))
            break;
    }
    pugi::xml_node r = rels.root().append_child(rels.n("Relationship").c_str());
    r.append_attribute("Id") = Utf8(id).c_str();
    r.append_attribute("Type") = type;
    r.append_attribute("Target") = Utf8(target).c_str();
    rels.dirty = true;
    return id;
}

void XlsxWorkbook::Impl::addOverride(const QString &partName, const char *contentType)
{
    pugi::xml_node o = contentTypes.root().append_child(contentTypes.n("Override").c_str());
    // Override part names are absolute, hence the leading slash.
    o.append_attribute("PartName") = Utf8(QLatin1Char('/') + partName).c_str();
    o.append_attribute("ContentType") = contentType;
    contentTypes.dirty = true;
}

void XlsxWorkbook::Impl::removeOverride(const QString &partName)
{
    // Every matching override is removed, compared without case.
    for (pugi::xml_node o : Children(contentTypes.root(), "Override"))
        if (FromUtf8(o.attribute("PartName").value()).compare(QLatin1Char('/') + partName, Qt::CaseInsensitive) == 0) {
            contentTypes.root().remove_child(o);
            contentTypes.dirty = true;
        }
}

// Reuses the prefix the workbook already declares for the relationships namespace; otherwise it
// declares the first free of "r", "rr", ... and returns it with its colon.
std::string XlsxWorkbook::Impl::relPrefix()
{
    pugi::xml_node root = workbook.root();
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute())
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kRelNs) == 0)
            return std::string(a.name() + 6) + ':';
    std::string prefix = "r";
    while (root.attribute(("xmlns:" + prefix).c_str()))
        prefix += 'r';
    root.append_attribute(("xmlns:" + prefix).c_str()) = kRelNs;
    return prefix + ':';
}

int XlsxWorkbook::Impl::fontFor(double size)
{
    // No size means the workbook's default font 0.
    if (size <= 0)
        return 0;
    if (auto it = fontBySize.find(size); it != fontBySize.end())
        return it->second;
    pugi::xml_node fonts = Child(styles.root(), "fonts");
    std::vector<pugi::xml_node> existing = Children(fonts, "font");
    pugi::xml_node font;
    if (existing.empty()) {
        font = fonts.append_child(styles.n("font").c_str());
        font.append_child(styles.n("name").c_str()).append_attribute("val") = "宋体";
    } else {
        // Copying the first font keeps its name and other settings, so only the size differs.
        font = fonts.append_copy(existing.front());
    }
    pugi::xml_node sz = Child(font, "sz");
    if (!sz)
        sz = font.prepend_child(styles.n("sz").c_str());
    pugi::xml_attribute val = sz.attribute("val");
    if (!val)
        val = sz.append_attribute("val");
    val.set_value(NumberText(size).c_str());
    // An identical font already in the list is reused and the copy removed.
    const int index = KeepUnique(fonts, "font");
    fontBySize[size] = index;
    return index;
}

int XlsxWorkbook::Impl::borderThin()
{
    if (thinBorder >= 0)
        return thinBorder;
    pugi::xml_node borders = Child(styles.root(), "borders");
    pugi::xml_node border = borders.append_child(styles.n("border").c_str());
    // Four thin sides with indexed colour 64 and an empty diagonal.
    for (const char *side : {"left", "right", "top", "bottom"}) {
        pugi::xml_node s = border.append_child(styles.n(side).c_str());
        s.append_attribute("style") = "thin";
        s.append_child(styles.n("color").c_str()).append_attribute("indexed") = "64";
    }
    border.append_child(styles.n("diagonal").c_str());
    // Cached after the first call, so the border is looked up or added once.
    thinBorder = KeepUnique(borders, "border");
    return thinBorder;
}

// ---------------------------------------------------------------------------

XlsxWorkbook::XlsxWorkbook() : d(std::make_unique<Impl>())
{
    // Builds an empty workbook in memory from the templates; the styles part is registered at
    // once, so stylesNew stays false.
    d->contentTypes.name = QStringLiteral("[Content_Types].xml");
    d->contentTypes.parse(kNewContentTypes);
    d->rootRels.name = QStringLiteral("_rels/.rels");
    d->rootRels.parse(kNewRootRels);
    d->workbook.name = d->workbookName;
    d->workbook.parse(kNewWorkbook);
    d->workbookRels.name = RelsPathOf(d->workbookName);
    d->workbookRels.parse(kNewWorkbookRels);
    d->styles.name = QStringLiteral("xl/styles.xml");
    d->styles.parse(kNewStyles);
    d->addRelationship(d->workbookRels, kStylesType, QStringLiteral("styles.xml"));
    d->addOverride(d->styles.name, kStylesContentType);
    // All parts are marked dirty so save() writes each of them into the new package.
    for (XmlPart *p : {&d->contentTypes, &d->rootRels, &d->workbook, &d->workbookRels, &d->styles})
        p->dirty = true;
}

XlsxWorkbook::~XlsxWorkbook() = default;

bool XlsxWorkbook::open(const QString &path, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shown = QDir::toNativeSeparators(path);
    int code = 0;
    // The new state is built in fresh and swapped in only at the end, so a failed open leaves the
    // current workbook untouched and the Impl destructor discards the half-read archive.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za) {
        // These codes mean the file is no zip or a broken one, reported as not being a workbook.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            return fail(QStringLiteral("文件“%1”不是.xlsx格式的Excel工作簿").arg(shown));
        return fail(QStringLiteral("无法打开工作簿“%1”：%2").arg(shown, ZipErrorText(code)));
    }
    auto fresh = std::make_unique<Impl>();
    fresh->source = za;
    fresh->sourcePath = path;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *n = zip_get_name(za, zip_uint64_t(i), 0))
            fresh->entryNames.insert(FromUtf8(n).toLower());

    const QString notWorkbook = QStringLiteral("文件“%1”不是.xlsx格式的Excel工作簿").arg(shown);
    QByteArray data;
    fresh->contentTypes.name = QStringLiteral("[Content_Types].xml");
    // nullptr means no part-level message; every failure here gets the same not-a-workbook text.
    if (!fresh->read(fresh->contentTypes.name, &data, nullptr) || !fresh->contentTypes.parse(data))
        return fail(notWorkbook);
    fresh->rootRels.name = QStringLiteral("_rels/.rels");
    if (!fresh->read(fresh->rootRels.name, &data, nullptr) || !fresh->rootRels.parse(data))
        return fail(notWorkbook);
    QString workbookName;
    // The last officeDocument relationship wins; its target is resolved from the package root.
    for (pugi::xml_node r : Children(fresh->rootRels.root(), "Relationship"))
        if (std::strcmp(r.attribute("Type").value(), kOfficeDocumentType) == 0)
            workbookName = ResolveTarget(QString(), FromUtf8(r.attribute("Target").value()));
    if (workbookName.isEmpty())
        return fail(notWorkbook);
    fresh->workbookName = workbookName;
    fresh->workbook.name = workbookName;
    if (!fresh->read(workbookName, &data, nullptr) || !fresh->workbook.parse(data)
        || !IsNamed(fresh->workbook.root(), "workbook"))
        return fail(notWorkbook);
    fresh->workbookRels.name = RelsPathOf(workbookName);
    if (!fresh->read(fresh->workbookRels.name, &data, nullptr) || !fresh->workbookRels.parse(data))
        return fail(notWorkbook);

    const QString dir = DirOf(workbookName);
    QHash<QString, QString> worksheetTargets;
    for (pugi::xml_node r : Children(fresh->workbookRels.root(), "Relationship")) {
        // External targets are not parts of the package.
        if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
            continue;
        const QString target = ResolveTarget(dir, FromUtf8(r.attribute("Target").value()));
        const char *type = r.attribute("Type").value();
        if (std::strcmp(type, kWorksheetType) == 0)
            worksheetTargets.insert(FromUtf8(r.attribute("Id").value()), target);
        else if (std::strcmp(type, kStylesType) == 0 && fresh->styles.name.isEmpty())
            fresh->styles.name = target;
    }
    if (fresh->styles.name.isEmpty()) {
        // A new styles part in the workbook's folder, e.g. styles1.xml, not registered until save.
        fresh->styles.name = fresh->uniquePartName(dir + QStringLiteral("styles%1.xml"));
        fresh->styles.parse(kNewStyles);
        fresh->stylesNew = true;
    } else if (!fresh->read(fresh->styles.name, &data, error) || !fresh->styles.parse(data)) {
        // This message replaces whatever read() put in error.
        return fail(QStringLiteral("无法读取工作簿“%1”的样式").arg(shown));
    }

    pugi::xml_node sheetsNode = Child(fresh->workbook.root(), "sheets");
    if (!sheetsNode)
        return fail(notWorkbook);
    for (pugi::xml_node s : Children(sheetsNode, "sheet")) {
        Impl::Entry e;
        e.name = FromUtf8(s.attribute("name").value());
        // Found through the sheet's prefixed id; a sheet whose relationship is not a worksheet
        // gets an empty part name.
        e.partName = worksheetTargets.value(FromUtf8(PrefixedAttribute(s, "id").value()));
        e.element = s;
        fresh->sheets.push_back(std::move(e));
    }
    d = std::move(fresh);
    return true;
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    // In the order of the workbook's sheet elements.
    for (const Impl::Entry &e : d->sheets)
        names << e.name;
    return names;
}

// The first call reads and parses the part; later calls return the same object. An unknown name
// gives null and sets no error.
XlsxSheet *XlsxWorkbook::sheet(const QString &name, QString *error)
{
    for (Impl::Entry &e : d->sheets) {
        if (e.name != name)
            continue;
        if (e.sheet)
            return e.sheet.get();
        if (e.partName.isEmpty()) {
            if (error)
                *error = QStringLiteral("“%1”不是工作表，不能写入").arg(name);
            return nullptr;
        }
        QByteArray data;
        if (!d->read(e.partName, &data, error))
            return nullptr;
        std::unique_ptr<XlsxSheet> sheet(new XlsxSheet);
        sheet->d->book = this;
        sheet->d->name = e.name;
        sheet->d->partName = e.partName;
        sheet->d->sheetElement = e.element;
        if (!sheet->d->load(data)) {
            if (error)
                *error = QStringLiteral("无法读取工作表“%1”").arg(name);
            return nullptr;
        }
        e.sheet = std::move(sheet);
        return e.sheet.get();
    }
    return nullptr;
}

QString XlsxWorkbook::sheetNameProblem(const QString &name, const QStringList &existingNames)
{
    if (name.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    if (name.size() > 31)
        return QStringLiteral("工作表名称“%1”超过31个字符").arg(name);
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (const QChar ch : name)
        if (forbidden.contains(ch))
            return QStringLiteral("工作表名称“%1”含有不能使用的字符“%2”").arg(name, ch);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("工作表名称“%1”不能以单引号开头或结尾").arg(name);
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("“%1”是保留的工作表名称").arg(name);
    for (const QString &other : existingNames) {
        // An exact duplicate gets its own message; a match that differs only in case gets the
        // other.
        if (other == name)
            return QStringLiteral("工作簿中已有工作表“%1”").arg(name);
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("工作簿中已有只是大小写不同的工作表“%1”，不能再建工作表“%2”").arg(other, name);
    }
    return {};
}

XlsxSheet *XlsxWorkbook::addSheet(const QString &name, QString *error)
{
    const QString problem = sheetNameProblem(name, sheetNames());
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    const QString dir = DirOf(d->workbookName);
    const QString partName = d->uniquePartName(dir + QStringLiteral("worksheets/sheet%1.xml"));
    // The target is relative to the workbook's folder: "xl/worksheets/sheet3.xml" from "xl/" gives
    // "worksheets/sheet3.xml".
    const QString id = d->addRelationship(d->workbookRels, kWorksheetType, partName.mid(dir.size()));
    d->addOverride(partName, kWorksheetContentType);

    pugi::xml_node sheetsNode = Child(d->workbook.root(), "sheets");
    // The new sheetId is the largest plus one: ids 1, 2 and 5 give 6.
    unsigned maxId = 0;
    for (pugi::xml_node s : Children(sheetsNode, "sheet"))
        maxId = std::max(maxId, s.attribute("sheetId").as_uint(0));
    // Taken before the sheet element is added, since it may declare the prefix on the workbook
    // root.
    const std::string rel = d->relPrefix();
    pugi::xml_node s = sheetsNode.append_child(d->workbook.n("sheet").c_str());
    s.append_attribute("name") = Utf8(name).c_str();
    s.append_attribute("sheetId") = maxId + 1;
    s.append_attribute((rel + "id").c_str()) = Utf8(id).c_str();
    d->workbook.dirty = true;

    std::unique_ptr<XlsxSheet> sheet(new XlsxSheet);
    sheet->d->book = this;
    sheet->d->name = name;
    sheet->d->partName = partName;
    sheet->d->added = true;
    sheet->d->sheetElement = s;
    // Starts from the template, so the new sheet is written like any loaded one.
    sheet->d->load(QByteArray(kNewSheet));
    Impl::Entry e;
    e.name = name;
    e.partName = partName;
    e.element = s;
    e.sheet = std::move(sheet);
    d->sheets.push_back(std::move(e));
    return d->sheets.back().sheet.get();
}

int XlsxWorkbook::style(const XlsxFormat &format)
{
    // A format already added returns its earlier index without touching styles.
    for (const auto &[f, index] : d->formats)
        if (f == format)
            return index;
    XmlPart &st = d->styles;
    // Lists a styles part lacks are created after the last present list that precedes them, with
    // count 0.
    for (const char *list : {"fonts", "fills", "borders", "cellXfs"})
        if (!Child(st.root(), list)) {
            // Lists a producer left out go where the schema puts them.
            pugi::xml_node after;
            for (const char *prev : {"numFmts", "fonts", "fills", "borders", "cellStyleXfs"}) {
                if (std::strcmp(prev, list) == 0)
                    break;
                if (pugi::xml_node n = Child(st.root(), prev))
                    after = n;
            }
            pugi::xml_node made = after ? st.root().insert_child_after(st.n(list).c_str(), after)
                                        : st.root().prepend_child(st.n(list).c_str());
            made.append_attribute("count") = 0;
        }
    const int font = d->fontFor(format.fontSize);
    const int border = format.thinBorders ? d->borderThin() : 0;
    pugi::xml_node xfs = Child(st.root(), "cellXfs");
    // An empty cellXfs first gets a plain format, so no new format lands on index 0, which cells
    // without s use.
    if (Children(xfs, "xf").empty()) {
        pugi::xml_node plain = xfs.append_child(st.n("xf").c_str());
        for (const char *a : {"numFmtId", "fontId", "fillId", "borderId"})
            plain.append_attribute(a) = 0;
    }
    pugi::xml_node xf = xfs.append_child(st.n("xf").c_str());
    xf.append_attribute("numFmtId") = 0;
    xf.append_attribute("fontId") = font;
    xf.append_attribute("fillId") = 0;
    xf.append_attribute("borderId") = border;
    // xfId is written only when there are cell style formats it could refer to.
    if (Child(st.root(), "cellStyleXfs"))
        xf.append_attribute("xfId") = 0;
    if (font != 0)
        xf.append_attribute("applyFont") = 1;
    if (border != 0)
        xf.append_attribute("applyBorder") = 1;
    // Alignment is written only when it differs from general and bottom.
    if (format.horizontal != XlsxFormat::HGeneral || format.vertical != XlsxFormat::VBottom) {
        xf.append_attribute("applyAlignment") = 1;
        pugi::xml_node al = xf.append_child(st.n("alignment").c_str());
        // The enum values index these arrays, so their order follows XlsxFormat's.
        static const char *const horizontal[] = {"general", "left", "center", "right"};
        static const char *const vertical[] = {"bottom", "top", "center", "distributed"};
        if (format.horizontal != XlsxFormat::HGeneral)
            al.append_attribute("horizontal") = horizontal[format.horizontal];
        if (format.vertical != XlsxFormat::VBottom)
            al.append_attribute("vertical") = vertical[format.vertical];
    }
    // An identical format already in cellXfs is reused and the new one removed.
    const int index = KeepUnique(xfs, "xf");
    d->formats.push_back({format, index});
    st.dirty = true;
    return index;
}

bool XlsxWorkbook::save(const QString &path, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString shown = QDir::toNativeSeparators(path);
    // A package needs at least one sheet.
    if (d->sheets.empty())
        return fail(QStringLiteral("工作簿中没有工作表"));
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        return fail(QStringLiteral("“%1”是一个文件夹").arg(shown));
    // The rename below would replace a file whatever its permissions say.
    if (target.exists() && !(target.permissions() & QFile::WriteOwner))
        return fail(QStringLiteral("工作簿“%1”是只读文件").arg(shown));

    // Parts that must change. The calculation chain names the cells holding
    // formulas; when some of them were cleared it is dropped, and the
    // spreadsheet application builds it again.
    QString calcChain;
    bool formulasDropped = false;
    // One sheet that dropped a formula is enough to remove the chain for the whole workbook.
    for (const Impl::Entry &e : d->sheets)
        if (e.sheet && e.sheet->d->formulasDropped)
            formulasDropped = true;
    if (formulasDropped) {
        const QString dir = DirOf(d->workbookName);
        // The first calcChain relationship and its override go; the part itself is deleted from
        // the zip below.
        for (pugi::xml_node r : Children(d->workbookRels.root(), "Relationship"))
            if (std::strcmp(r.attribute("Type").value(), kCalcChainType) == 0) {
                calcChain = ResolveTarget(dir, FromUtf8(r.attribute("Target").value()));
                d->workbookRels.root().remove_child(r);
                d->workbookRels.dirty = true;
                d->removeOverride(calcChain);
                break;
            }
    }
    // New styles are registered only when something was written to them, so an untouched package
    // gains no part.
    if (d->stylesNew && d->styles.dirty) {
        d->addRelationship(d->workbookRels, kStylesType, d->styles.name.mid(DirOf(d->workbookName).size()));
        d->addOverride(d->styles.name, kStylesContentType);
        d->stylesNew = false;
    }
    // The first window of the workbook is shown, and so is every sheet written to.
    if (pugi::xml_node views = Child(d->workbook.root(), "bookViews"))
        if (pugi::xml_node view = Child(views, "workbookView"))
            if (view.attribute("visibility")) {
                view.remove_attribute("visibility");
                d->workbook.dirty = true;
            }
    // show() changed the sheet elements in workbook.xml, which therefore has to be written.
    for (const Impl::Entry &e : d->sheets)
        if (e.sheet && e.sheet->d->visibilityChanged)
            d->workbook.dirty = true;

    // The new workbook is built in a file beside the target, then renamed over it.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX.tmp"));
    // Every early return deletes the temporary file; this is turned off only after the rename
    // succeeds.
    temp.setAutoRemove(true);
    if (!temp.open())
        return fail(QStringLiteral("无法在“%1”中写入文件：%2")
                        .arg(QDir::toNativeSeparators(target.absolutePath()), temp.errorString()));
    const QString tempPath = temp.fileName();
    const bool existing = d->source != nullptr;
    // An opened workbook is first copied byte for byte, 1 << 20 bytes at a time; libzip then edits
    // that copy.
    if (existing) {
        QFile src(d->sourcePath);
        if (!src.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown, src.errorString()));
        QByteArray chunk;
        while (!(chunk = src.read(1 << 20)).isEmpty())
            if (temp.write(chunk) != chunk.size())
                return fail(QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, temp.errorString()));
        if (src.error() != QFile::NoError)
            return fail(QStringLiteral("无法读取工作簿“%1”：%2").arg(shown, src.errorString()));
    }
    // Flushed so libzip, opening the same path, sees all copied bytes.
    if (!temp.flush())
        return fail(QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, temp.errorString()));

    int code = 0;
    // A copy is opened as it is; for a new workbook the empty temporary file is truncated and used
    // as a fresh archive.
    zip_t *za = zip_open(QFile::encodeName(tempPath).constData(), existing ? 0 : ZIP_TRUNCATE, &code);
    if (!za)
        return fail(QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, ZipErrorText(code)));
    // Discarding the archive leaves the temporary file unfinished; autoremove then deletes it.
    auto zipFail = [&](const QString &what) {
        const QString text = QStringLiteral("无法写入工作簿“%1”：%2").arg(shown, what);
        zip_discard(za);
        return fail(text);
    };

    // A list keeps each string at a fixed address, since zip_source_buffer does not copy and
    // libzip reads the buffers only at zip_close.
    std::list<std::string> buffers;
    // Kept open until zip_close, which is when libzip reads the sheet files.
    std::vector<std::unique_ptr<QTemporaryFile>> sheetFiles;
    // Replaces an entry of the same name, found without case, or adds one; on failure the source
    // is freed because libzip did not take it.
    auto put = [&](const QString &name, zip_source_t *src, int level) -> bool {
        if (!src)
            return false;
        const std::string n = Utf8(name);
        zip_int64_t index = zip_name_locate(za, n.c_str(), ZIP_FL_NOCASE);
        if (index >= 0) {
            if (zip_file_replace(za, zip_uint64_t(index), src, ZIP_FL_ENC_UTF_8) != 0) {
                zip_source_free(src);
                return false;
            }
        } else {
            index = zip_file_add(za, n.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(src);
                return false;
            }
        }
        return zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) == 0;
    };
    auto putXml = [&](XmlPart &part) -> bool {
        // Clean parts stay as they are in the copied package.
        if (!part.dirty)
            return true;
        buffers.push_back(part.text());
        const std::string &b = buffers.back();
        return put(part.name, zip_source_buffer(za, b.data(), b.size(), 0), 6);
    };

    // The package parts first, then each loaded sheet; sheets never loaded stay as copied.
    for (XmlPart *part : {&d->contentTypes, &d->rootRels, &d->workbook, &d->workbookRels, &d->styles})
        if (!putXml(*part))
            return zipFail(QString::fromLocal8Bit(zip_strerror(za)));
    for (Impl::Entry &e : d->sheets) {
        if (!e.sheet)
            continue;
        // Each sheet is streamed to its own temporary file instead of being held in memory.
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open())
            return zipFail(file->errorString());
        if (!e.sheet->d->write(*file) || !file->flush())
            return zipFail(QStringLiteral("工作表“%1”：%2").arg(e.name, file->errorString()));
        if (!put(e.partName, zip_source_file(za, QFile::encodeName(file->fileName()).constData(), 0, 0),
                 kSheetCompression))
            return zipFail(QString::fromLocal8Bit(zip_strerror(za)));
        sheetFiles.push_back(std::move(file));
    }
    if (!calcChain.isEmpty()) {
        // The chain is deleted only when the package has the part.
        const zip_int64_t index = zip_name_locate(za, Utf8(calcChain).c_str(), ZIP_FL_NOCASE);
        if (index >= 0)
            zip_delete(za, zip_uint64_t(index));
    }
    // zip_close writes the whole archive; until then nothing is final.
    if (zip_close(za) != 0)
        return zipFail(QString::fromLocal8Bit(zip_strerror(za)));

    // A new file gets the permissions any new file gets; a rewritten one keeps its own.
    if (existing) {
        QFile::setPermissions(tempPath, QFile::permissions(d->sourcePath));
    } else {
        // umask can only be read by setting it, so it is set and put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(tempPath).constData(), 0666 & ~mask);
    }
    // The rename replaces the target in one step; on failure the old file is still there.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QStringLiteral("无法保存工作簿“%1”：%2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    // The file now lives at the target path and must not be removed with the QTemporaryFile.
    temp.setAutoRemove(false);
    return true;
}
