#include "xlsx/xlsx_formula.h"
#include "xlsx/xlsx_sheet_impl.h"

#include <cstring>
#include <set>
#include <sstream>

using namespace xlsx::detail;

// A shared formula keeps its text in the group's first cell only; the others
// name the group by its index. When the export clears or writes over that first
// cell, the others would name a group without a text, which a spreadsheet repairs
// by dropping their formulas: each gets the text, moved by its offset from the
// first cell, as a formula of its own.

void XlsxSheet::Impl::noteSharedFormula(const pugi::xml_node &f, int row, int column, KeptCell &cell)
{
    if (std::strcmp(f.attribute("t").value(), "shared") != 0)
        return;
    const int si = f.attribute("si").as_int(-1);
    if (si < 0)
        return;
    cell.sharedIndex = si;
    if (f.attribute("ref") && *f.child_value())
        sharedFormulas[si] = {row, column, f.child_value()};
}

void XlsxSheet::Impl::detachOrphanedSharedFormulas()
{
    std::set<int> orphaned;
    for (const auto &[si, shared] : sharedFormulas) {
        const auto row = kept.find(shared.row);
        const auto cell = row == kept.end() ? std::map<int, KeptCell>::const_iterator() : row->second.cells.find(shared.column);
        if (row == kept.end() || cell == row->second.cells.end() || cell->second.sharedIndex != si)
            orphaned.insert(si);
    }
    if (orphaned.empty())
        return;
    for (auto &[row, keptRow] : kept) {
        for (auto &[column, cell] : keptRow.cells) {
            if (cell.sharedIndex < 0 || !orphaned.count(cell.sharedIndex))
                continue;
            const SharedFormula &shared = sharedFormulas[cell.sharedIndex];
            pugi::xml_document doc;
            if (!doc.load_buffer(cell.xml.data(), cell.xml.size(), kParseFlags, pugi::encoding_utf8))
                continue;
            pugi::xml_node f = Child(doc.document_element(), "f");
            if (!f)
                continue;
            const QString moved = MoveFormula(FromUtf8(shared.text.c_str()), row - shared.row, column - shared.column);
            for (const char *attribute : {"t", "si", "ref"})
                f.remove_attribute(attribute);
            while (f.first_child())
                f.remove_child(f.first_child());
            f.append_child(pugi::node_pcdata).set_value(Utf8(moved).c_str());
            std::ostringstream xml;
            doc.document_element().print(xml, "", pugi::format_raw);
            cell.xml = xml.str();
            cell.sharedIndex = -1;
        }
    }
    for (int si : orphaned)
        sharedFormulas.erase(si);
}
