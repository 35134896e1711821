/*
 * Loads a worksheet part and records every edit made to it until the part is written. Loading
 * turns each existing cell into a kept XML fragment keyed by row and column, and lifts the column
 * specs and merges out of the tree, so the document holds only what surrounds the rows. The
 * setters drop the kept cells they cover and record new cells, row styles, widths, merges and one
 * streamed block in the shared Impl. bounds combines all three cell sources, and rebuildColumns
 * and rebuildMerges put cols and mergeCells back into the tree just before writing.
 */
#include "xlsx/xlsx_sheet_impl.h"

#include <climits>
#include <cstring>
#include <sstream>

using namespace xlsx::detail;

// Impl starts empty; XlsxWorkbook fills in its book, names and part, then calls load.
XlsxSheet::XlsxSheet() : d(std::make_unique<Impl>()) {}
XlsxSheet::~XlsxSheet() = default;

QString XlsxSheet::name() const
{
    return d->name;
}

bool XlsxSheet::Impl::load(const QByteArray &data)
{
    // A part that fails to parse, or whose root is not a worksheet, is refused.
    if (!part.parse(data) || !IsNamed(part.root(), "worksheet"))
        return false;
    pugi::xml_node sheetData = Child(part.root(), "sheetData");
    if (!sheetData) {
        // Every sheet has one; make a bare one where a producer left it out.
        pugi::xml_node before = Child(part.root(), "sheetCalcPr");
        // The new sheetData goes before the first of sheetCalcPr and these later elements that
        // exists, so the element order stays as the schema lists it. When none of them exists it
        // is appended at the end.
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

    int rowNumber = 0;
    for (pugi::xml_node row : Children(sheetData, "row")) {
        int r = row.attribute("r").as_int(0);
        // A row without a positive r follows the row before it: r values 3, missing and 7 give
        // rows 3, 4 and 7.
        rowNumber = r > 0 ? r : rowNumber + 1;
        // Two row elements with the same number share one KeptRow.
        KeptRow &kr = kept[rowNumber];
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
            // r is written fresh from the map key on save, and spans is left out because the row's
            // cells may change.
            if (std::strcmp(a.name(), "r") == 0 || std::strcmp(a.name(), "spans") == 0)
                continue;
            kr.attrs.push_back({a.name(), a.value()});
        }
        int column = 0;
        for (pugi::xml_node c : Children(row, "c")) {
            int cr = 0, cc = 0;
            // Only the column of the reference is used; the row always comes from the enclosing
            // row. A cell without a readable reference takes the column after the previous cell.
            if (ParseCellRef(c.attribute("r").value(), &cr, &cc))
                column = cc;
            else
                ++column;
            // Each kept cell's r is rewritten in normal form, and added first when missing, so its
            // stored XML matches the place it will be written.
            const std::string ref = ColumnLettersAscii(column) + std::to_string(rowNumber);
            pugi::xml_attribute ra = c.attribute("r");
            if (!ra)
                ra = c.prepend_attribute("r");
            ra.set_value(ref.c_str());
            const pugi::xml_node f = Child(c, "f");
            KeptCell &kc = kr.cells[column];
            // The formula flag lets a later drop of this cell set formulasDropped.
            kc.formula = bool(f);
            if (f)
                noteSharedFormula(f, rowNumber, column, kc);
            std::ostringstream xml;
            // The cell is stored as raw XML and copied unchanged into its row on save.
            c.print(xml, "", pugi::format_raw);
            kc.xml = xml.str();
        }
    }
    // sheetData is emptied because write streams the rows into it from kept and the new cells.
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());

    if (pugi::xml_node cols = Child(part.root(), "cols")) {
        for (pugi::xml_node col : Children(cols, "col")) {
            ColSpec colSpec;
            colSpec.min = col.attribute("min").as_int(0);
            colSpec.max = col.attribute("max").as_int(0);
            // Specs with a missing, non-positive or reversed range are discarded.
            if (colSpec.min <= 0 || colSpec.max < colSpec.min)
                continue;
            for (pugi::xml_attribute a = col.first_attribute(); a; a = a.next_attribute())
                if (std::strcmp(a.name(), "min") != 0 && std::strcmp(a.name(), "max") != 0)
                    colSpec.attrs.push_back({a.name(), a.value()});
            keptCols.push_back(colSpec);
        }
        // The original cols element is taken out; rebuildColumns recreates it from keptCols on
        // each save, as rebuildMerges does for mergeCells.
        part.root().remove_child(cols);
    }
    if (pugi::xml_node merges = Child(part.root(), "mergeCells")) {
        for (pugi::xml_node m : Children(merges, "mergeCell")) {
            XlsxRange r;
            // A merge whose ref cannot be parsed is dropped.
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

// Takes the lowest and highest row and column over kept cells, new cells and both corners of the
// streamed block; row styles and widths do not count. Cells at (2,3) and (5,1) give first row 2,
// first column 1, four rows and three columns. r2 stays 0 when nothing was taken, which gives the
// empty range.
XlsxRange XlsxSheet::Impl::bounds() const
{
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
    // Losing a kept formula is recorded in formulasDropped; new cells are not touched here.
    if (c->second.formula)
        formulasDropped = true;
    r->second.cells.erase(c);
}

void XlsxSheet::Impl::dropKeptCells(const XlsxRange &block)
{
    // lower_bound skips the rows before the block, and the loop stops past the block's last row.
    // Cells are erased while iterating, taking the next iterator from erase.
    for (auto r = kept.lower_bound(block.firstRow); r != kept.end() && r->first <= block.lastRow(); ++r) {
        auto &rowCells = r->second.cells;
        for (auto c = rowCells.lower_bound(block.firstColumn); c != rowCells.end() && c->first <= block.lastColumn();) {
            if (c->second.formula)
                formulasDropped = true;
            c = rowCells.erase(c);
        }
    }
}

void XlsxSheet::clear(const XlsxRange &block)
{
    // An empty block does nothing. Otherwise the kept and new cells inside it are removed, and
    // every kept or new merge that intersects it is dropped, even one that reaches outside it.
    if (block.isEmpty())
        return;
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
    // The kept cell at this place is forgotten first so that only the new value is written; a kept
    // formula here also sets formulasDropped.
    d->dropKeptCell(row, column);
    d->cells[row][column] = XlsxCell::fromText(text, style);
}

void XlsxSheet::setNumber(int row, int column, double number, int style)
{
    d->dropKeptCell(row, column);
    d->cells[row][column] = XlsxCell::fromNumber(number, style);
}

void XlsxSheet::setStyle(int row, int column, int style)
{
    // An empty text becomes an Empty cell, so only the style is written.
    setText(row, column, QString(), style);
}

void XlsxSheet::setRowStyle(int row, int style)
{
    // On save a row style replaces any s and customFormat the kept row carried.
    d->rowStyles[row] = style;
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    // Negative widths are clamped to 0, which rebuildColumns writes as a hidden column.
    d->widths[column] = std::max(0.0, width);
}

void XlsxSheet::merge(const XlsxRange &block)
{
    // Empty and single-cell blocks are ignored. Every earlier merge that overlaps the new one is
    // removed first, so the new merge overlaps none of those that remain.
    if (block.isEmpty() || (block.rows == 1 && block.columns == 1))
        return;
    auto touches = [&](const XlsxRange &m) { return m.intersects(block); };
    d->keptMerges.erase(std::remove_if(d->keptMerges.begin(), d->keptMerges.end(), touches), d->keptMerges.end());
    d->newMerges.erase(std::remove_if(d->newMerges.begin(), d->newMerges.end(), touches), d->newMerges.end());
    d->newMerges.push_back(block);
}

void XlsxSheet::setStreamedBlock(const XlsxRange &block, int style, CellValue value)
{
    // A later call replaces the earlier block, its style and its callback. An empty block is
    // stored but drops nothing; a non-empty one drops the kept cells it covers, since the block's
    // cells are written in their place.
    d->block = block;
    d->blockStyle = style;
    d->blockValue = std::move(value);
    if (block.isEmpty())
        return;
    d->dropKeptCells(block);
}

// Starts from the specs read at load. For each column with a set width, the spec covering it is
// split into the part before, the column itself and the part after, and all three keep the
// original attributes. A kept spec 2 to 6 with a width for column 4 becomes 2 to 3, 4 and 5 to 6
// after sorting by min. A column that no spec covers gets a spec with no other attributes.
void XlsxSheet::Impl::rebuildColumns(pugi::xml_node sheetData)
{
    std::vector<ColSpec> specs = keptCols;
    for (const auto &[column, width] : widths) {
        ColSpec one;
        auto it = std::find_if(specs.begin(), specs.end(),
                               [column = column](const ColSpec &s) { return s.min <= column && column <= s.max; });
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
        // customWidth is always set. A zero width also sets hidden, and any other width clears a
        // hidden the spec carried.
        one.set("width", NumberText(width));
        one.set("customWidth", "1");
        if (width == 0)
            one.set("hidden", "1");
        else
            one.remove("hidden");
        specs.push_back(one);
    }
    if (specs.empty())
        return;
    std::sort(specs.begin(), specs.end(), [](const ColSpec &a, const ColSpec &b) { return a.min < b.min; });
    // cols is placed right before sheetData, where the schema orders it; nothing is written when
    // there are no specs.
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
        // Rows are found by lower_bound from the merge's first row, and each cell's column is then
        // checked against the merge's columns.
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
    // The new merges follow the surviving kept merges; merge has already removed any kept or new
    // merge that overlaps them.
    all.insert(all.end(), newMerges.begin(), newMerges.end());
    if (all.empty())
        return;
    // mergeCells goes after the last of these elements that follows sheetData, or right after
    // sheetData when there is none, which keeps the schema order.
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

void XlsxSheet::show()
{
    // The sheet changes only when its workbook element carries a state attribute, and
    // visibilityChanged records that change.
    if (d->sheetElement && d->sheetElement.attribute("state")) {
        d->sheetElement.remove_attribute("state");
        d->visibilityChanged = true;
    }
}
