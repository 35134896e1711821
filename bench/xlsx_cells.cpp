/*
 * Reads the first worksheet of an xlsx package with libzip and pugixml and flattens it into a list
 * of non-empty cells, each as text, sorted by row and then column. ReadFirstSheetCells pulls the
 * sheet and shared-strings entries out of the zip and resolves shared-string indices. It also
 * rewrites numbers in one spelling and places each cell by parsing its reference.
 * FirstCellDifference walks two such lists in step. Element names are matched by local name, so a
 * namespace prefix on them does not matter.
 */
#include "xlsx_cells.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <zip.h>

namespace {

std::optional<QByteArray> Entry(zip_t *za, const char *name)
{
    // The stat gives the entry's size, which sizes the buffer; a missing entry, an unopenable one
    // or a short read all yield nothing rather than partial bytes.
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) != 0)
        return std::nullopt;
    zip_file_t *f = zip_fopen(za, name, 0);
    if (!f)
        return std::nullopt;
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n != zip_int64_t(st.size))
        return std::nullopt;
    return data;
}

// Every <t> below a node, in order: a plain string or the runs of a rich one.
const char *LocalName(const char *name)
{
    // Drops any namespace prefix, e.g. "x:t" becomes "t"; a name without a colon comes back
    // unchanged.
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

QString Texts(const pugi::xml_node &node)
{
    QString out;
    // Text nodes directly under this node are skipped; only the contents of <t> elements, at any
    // depth, are joined in document order, so the runs of a rich string concatenate.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(LocalName(child.name()), "t") == 0)
            out += QString::fromUtf8(child.text().get());
        else
            out += Texts(child);
    }
    return out;
}

std::pair<int, int> Position(const char *ref)
{
    int column = 0;
    const char *p = ref;
    // Letters build a base-26 column from 1, then the digits give the row, e.g. "AB12": A gives 1,
    // B gives 1*26+2 = 28, so the result is {12, 28} as {row, column}.
    for (; *p >= 'A' && *p <= 'Z'; ++p)
        column = column * 26 + (*p - 'A' + 1);
    return {std::atoi(p), column};
}

} // namespace

std::optional<std::vector<SheetCell>> ReadFirstSheetCells(const QString &path, QString *error)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return std::nullopt;
    }
    const std::optional<QByteArray> sheet = Entry(za, "xl/worksheets/sheet1.xml");
    const std::optional<QByteArray> shared = Entry(za, "xl/sharedStrings.xml");
    // Both entries are already held as byte arrays, so the archive can be closed before any
    // parsing.
    zip_close(za);
    if (!sheet) {
        *error = QStringLiteral("%1 has no first sheet").arg(path);
        return std::nullopt;
    }
    QStringList strings;
    // The shared-strings part is optional; without it any "s" cell resolves to an empty string and
    // is dropped. parse_ws_pcdata keeps whitespace-only text, so a string of spaces survives.
    if (shared) {
        pugi::xml_document doc;
        doc.load_buffer(shared->constData(), size_t(shared->size()), pugi::parse_default | pugi::parse_ws_pcdata);
        for (pugi::xml_node si : doc.document_element().children())
            strings << Texts(si);
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(sheet->constData(), size_t(sheet->size()), pugi::parse_default | pugi::parse_ws_pcdata)) {
        *error = QStringLiteral("%1: the sheet is no XML").arg(path);
        return std::nullopt;
    }
    std::vector<SheetCell> cells;
    pugi::xml_node data;
    // If several sheetData elements exist the last one is used; if none exists, data stays a null
    // node and the loops below yield no cells.
    for (pugi::xml_node n : doc.document_element().children())
        if (std::strcmp(LocalName(n.name()), "sheetData") == 0)
            data = n;
    for (pugi::xml_node row : data.children()) {
        for (pugi::xml_node c : row.children()) {
            const std::string type = c.attribute("t").value();
            QString text;
            if (type == "inlineStr") {
                text = Texts(c);
            } else {
                pugi::xml_node v;
                for (pugi::xml_node child : c.children())
                    if (std::strcmp(LocalName(child.name()), "v") == 0)
                        v = child;
                if (!v)
                    continue; // a blank cell with a format only
                text = QString::fromUtf8(v.text().get());
                if (type == "s") {
                    // The <v> text is an index into the shared strings; an index out of range
                    // gives an empty string, which is dropped below.
                    text = strings.value(text.toInt());
                } else if (type.empty() || type == "n") {
                    // Numbers compare by value: writers spell the same double differently.
                    bool ok = false;
                    const double number = text.toDouble(&ok);
                    // E.g. "1.50" and "1.5" both become "1.5". Text that does not parse, and cells
                    // of other types such as "b" or "str", keep their <v> text as written.
                    if (ok)
                        text = QString::number(number, 'g', QLocale::FloatingPointShortest);
                }
            }
            // Empty text counts as no cell, so an empty string and a missing cell compare alike.
            if (text.isEmpty())
                continue;
            const auto [r, col] = Position(c.attribute("r").value());
            cells.push_back({r, col, text});
        }
    }
    // Sorting makes the order independent of how a writer ordered its row and cell elements.
    std::sort(cells.begin(), cells.end(), [](const SheetCell &a, const SheetCell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return cells;
}

QString FirstCellDifference(const std::vector<SheetCell> &a, const std::vector<SheetCell> &b)
{
    // Cells are compared pairwise up to the shorter list; if that common prefix matches, only the
    // counts are reported, e.g. one cell against two gives "1 cells against 2".
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (!(a[i] == b[i]))
            return QStringLiteral("row %1 column %2 \"%3\" against row %4 column %5 \"%6\"")
                .arg(a[i].row).arg(a[i].column).arg(a[i].text)
                .arg(b[i].row).arg(b[i].column).arg(b[i].text);
    }
    if (a.size() != b.size())
        return QStringLiteral("%1 cells against %2").arg(a.size()).arg(b.size());
    return QString();
}
