/*
 * Writes a worksheet part to a file by serialising the document with a marker comment inside
 * sheetData and streaming the rows in at the marker. Before serialising, write detaches orphaned
 * shared formulas, rebuilds cols and mergeCells and refreshes the dimension. It then walks the
 * rows of kept cells, new cells and row styles together with the streamed block's rows in
 * ascending order, and calls writeRow for each. writeRow interleaves kept cell XML, new cells and
 * block cells by column, and SheetOutput sends the buffer to the file in chunks. Afterwards the
 * marker, cols and mergeCells are removed so the tree is ready for another save.
 */
#include "xlsx/xlsx_sheet_impl.h"

#include <climits>
#include <cstring>
#include <set>

using namespace xlsx::detail;

// The sheet part is written around its rows: the XML before and after
// sheetData comes from the document, the rows are streamed in between.

bool XlsxSheet::Impl::write(QFile &file)
{
    // Runs before any XML is produced, so kept cells whose shared formula lost its first cell have
    // their own formula before they are copied out.
    detachOrphanedSharedFormulas();
    pugi::xml_node sheetData = Child(part.root(), "sheetData");
    rebuildColumns(sheetData);
    rebuildMerges(sheetData);
    // dimension is updated only when the part has one; it gets the bounds of all cells, or A1 for
    // an empty sheet.
    if (pugi::xml_node dim = Child(part.root(), "dimension")) {
        const XlsxRange b = bounds();
        pugi::xml_attribute ref = dim.attribute("ref");
        if (!ref)
            ref = dim.append_attribute("ref");
        ref.set_value(b.isEmpty() ? "A1" : RangeRef(b).c_str());
    }
    static const char *const kMarker = "corvane-sheet-rows";
    // The marker stands where the rows go: the serialised text before it ends inside sheetData,
    // and the text after it begins with sheetData's end tag.
    sheetData.append_child(pugi::node_comment).set_value(kMarker);
    const std::string text = part.text();
    const size_t at = text.find(std::string("<!--") + kMarker + "-->");
    // Nothing reaches the file when the marker cannot be found in the text.
    if (at == std::string::npos)
        return false;

    SheetOutput out(file);
    out.buf().append(text, 0, at);

    std::vector<std::string> blockRefs;
    // The block's column letters are worked out once and reused for every block row.
    for (int c = block.firstColumn; c <= block.lastColumn() && !block.isEmpty(); ++c)
        blockRefs.push_back(ColumnLettersAscii(c));

    // Rows with kept cells, new cells or a row style, in ascending order and without duplicates.
    std::set<int> sparse;
    for (const auto &[r, row] : kept)
        sparse.insert(r);
    for (const auto &[r, row] : cells)
        sparse.insert(r);
    for (const auto &[r, s] : rowStyles)
        sparse.insert(r);
    auto next = sparse.begin();
    // Block rows are counted from firstRow to blockLast without being put in the set; INT_MAX
    // marks a source with no rows left.
    int blockRow = block.isEmpty() ? INT_MAX : block.firstRow;
    const int blockLast = block.isEmpty() ? 0 : block.lastRow();
    for (;;) {
        const int nextSparse = next == sparse.end() ? INT_MAX : *next;
        const int nextBlock = blockRow <= blockLast ? blockRow : INT_MAX;
        // Each pass writes the lowest pending row. Sparse rows 1 and 5 with a block over rows 3 to
        // 4 give the order 1, 3, 4, 5, and a row in both sources is written once and advances
        // both.
        const int r = std::min(nextSparse, nextBlock);
        if (r == INT_MAX)
            break;
        writeRow(out, r, blockRefs);
        // The buffer is written out once it holds kChunk bytes or more, so memory stays bounded
        // however many rows there are.
        out.maybeFlush();
        if (r == nextSparse)
            ++next;
        if (r == nextBlock)
            ++blockRow;
    }
    // Seven is the length of the comment delimiters around the marker, four for the opening and
    // three for the closing, so the copy resumes just past the comment.
    out.buf().append(text, at + std::strlen(kMarker) + 7, std::string::npos);
    out.flush();
    // The part is written; the marker must not stay for a second save.
    sheetData.remove_child(sheetData.last_child());
    // cols and mergeCells go too, because the next save rebuilds them from keptCols, keptMerges
    // and newMerges.
    if (pugi::xml_node cols = Child(part.root(), "cols"))
        part.root().remove_child(cols);
    if (pugi::xml_node merges = Child(part.root(), "mergeCells"))
        part.root().remove_child(merges);
    // A short write on any flush makes the save fail.
    return !out.failed();
}

void XlsxSheet::Impl::writeRow(SheetOutput &out, int row, const std::vector<std::string> &blockRefs)
{
    std::string &b = out.buf();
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
            // A row style replaces the kept style attributes, so the row does not carry two s
            // attributes.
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
    // A row with no cells from any source is self-closed and still keeps its attributes and style.
    if (!anyCells) {
        b += "/>";
        return;
    }
    b += '>';

    auto writeNew = [&](const std::string &letters, const XlsxCell &cell) {
        // A style of -1 takes the block's style. Style 0 is left out, since it is the default
        // index.
        const int s = cell.style < 0 ? blockStyle : cell.style;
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
        if (cell.kind == XlsxCell::Number) {
            b += "><";
            b += p;
            b += "v>";
            b += ShortestNumberText(cell.number);
            b += "</";
            b += p;
            b += "v></";
            b += p;
            b += "c>";
            return;
        }
        const QString &text = cell.text;
        // Empty cells and empty texts are written as a bare cell that carries only its style.
        if (cell.kind == XlsxCell::Empty || text.isEmpty()) {
            b += "/>";
            return;
        }
        // Texts are written inline, with xml:space set to preserve when NeedsPreserve asks for it.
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
    // When the block covers this row and nothing else is in it, the block's cells are written
    // straight across. Without a callback each one is an empty cell in the block style.
    if (inBlock && !nr && (!kr || kr->cells.empty())) {
        for (int i = 0; i < block.columns; ++i)
            writeNew(blockRefs[size_t(i)], blockValue ? blockValue(rowOffset, i) : XlsxCell());
    } else {
        auto k = kr ? kr->cells.begin() : std::map<int, KeptCell>::const_iterator();
        const auto kEnd = kr ? kr->cells.end() : std::map<int, KeptCell>::const_iterator();
        auto n = nr ? nr->begin() : std::map<int, NewCell>::const_iterator();
        const auto nEnd = nr ? nr->end() : std::map<int, NewCell>::const_iterator();
        // Otherwise kept cells, new cells and block columns are merged by column, and INT_MAX
        // marks a source with no columns left.
        int bc = inBlock ? block.firstColumn : INT_MAX;
        const int bLast = inBlock ? block.lastColumn() : 0;
        for (;;) {
            const int kc = (kr && k != kEnd) ? k->first : INT_MAX;
            const int nc = (nr && n != nEnd) ? n->first : INT_MAX;
            const int bcol = bc <= bLast ? bc : INT_MAX;
            const int c = std::min({kc, nc, bcol});
            if (c == INT_MAX)
                break;
            // At a shared column a new cell wins over the block, and the block wins over a kept
            // cell. Every source at that column then moves on, so the losing cells are skipped.
            if (c == nc)
                writeNew(ColumnLettersAscii(c), n->second);
            else if (c == bcol)
                writeNew(blockRefs[size_t(c - block.firstColumn)],
                         blockValue ? blockValue(rowOffset, c - block.firstColumn) : XlsxCell());
            else
                b += k->second.xml;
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
