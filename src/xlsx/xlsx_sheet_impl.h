#pragma once

// The state of one worksheet between opening and saving; shared by the sheet's
// editing and writing code.

#include "xlsx/xlsx_sheet.h"
#include "xlsx/xlsx_xml.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace xlsx::detail {

// Buffered output into a file.
class SheetOutput
{
public:
    explicit SheetOutput(QFile &file) : m_file(file) { m_buf.reserve(kChunk + 4096); }
    std::string &buf() { return m_buf; }
    void maybeFlush()
    {
        if (m_buf.size() >= kChunk)
            flush();
    }
    void flush()
    {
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

struct ColSpec
{
    int min = 0;
    int max = 0;
    std::vector<Attr> attrs;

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

struct KeptCell
{
    std::string xml;
    bool formula = false;
    int sharedIndex = -1; // the shared formula the cell takes part in (its si)
};

// The cell that holds the text of a shared formula; the group's other cells
// hold only the group's index and take the text moved by their offset.
struct SharedFormula
{
    int row = 0;
    int column = 0;
    std::string text;
};

struct KeptRow
{
    std::vector<Attr> attrs;
    std::map<int, KeptCell> cells;
};

// A cell written by the program; its style is always set.
using NewCell = XlsxCell;

} // namespace xlsx::detail

struct XlsxSheet::Impl
{
    XlsxWorkbook *book = nullptr;
    QString name;
    QString partName;
    bool added = false;
    pugi::xml_node sheetElement; // in workbook.xml

    xlsx::detail::XmlPart part;
    std::map<int, xlsx::detail::KeptRow> kept;
    std::map<int, std::map<int, xlsx::detail::NewCell>> cells;
    std::map<int, int> rowStyles;
    std::map<int, double> widths;
    std::vector<xlsx::detail::ColSpec> keptCols;
    std::vector<XlsxRange> keptMerges;
    std::vector<XlsxRange> newMerges;
    XlsxRange block;
    int blockStyle = 0;
    CellValue blockValue;
    std::map<int, xlsx::detail::SharedFormula> sharedFormulas; // by si
    bool formulasDropped = false;
    bool visibilityChanged = false;

    bool load(const QByteArray &data);
    void dropKeptCell(int row, int column);
    // Forgets the workbook's own cells inside a block; dropping a formula means the
    // calculation chain must go too.
    void dropKeptCells(const XlsxRange &block);
    // Notes a kept cell's shared formula; the group's first cell gives its text.
    void noteSharedFormula(const pugi::xml_node &f, int row, int column, xlsx::detail::KeptCell &cell);
    // Gives every kept cell of a shared formula whose first cell is gone a
    // formula of its own.
    void detachOrphanedSharedFormulas();
    bool write(QFile &file);
    void writeRow(xlsx::detail::SheetOutput &out, int row, const std::vector<std::string> &blockRefs);
    void rebuildColumns(pugi::xml_node sheetData);
    void rebuildMerges(pugi::xml_node sheetData);
    XlsxRange bounds() const;
};
