/*
 * Helpers for the ledger pages. They create and set up the read-only row grid over a
 * LedgerRowModel, move its current row, size its columns to their text, and place the grid and
 * entry panel on a resized page. Designed widths come from the model's LedgerColumn list in twips.
 * FitColumns measures text with TextWidths in the window's font, and either fits each visible
 * column outright or only widens it.
 */
#include "shell/ledger_grid.h"

#include "shell/input/grid_keys.h"
#include "shell/text_widths.h"
#include "shell/ui_units.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

QTableView *MakeLedgerGrid(QWidget *page, const QString &objectName, LedgerRowModel *model)
{
    auto *grid = TabLeavesGrid(new QTableView(page));
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->move(Twips(45), Twips(45));
    return grid;
}

void InitLedgerGrid(QTableView *grid)
{
    // Precondition: the grid's model is a LedgerRowModel, as MakeLedgerGrid sets it; the
    // static_cast does not check.
    const auto *model = static_cast<const LedgerRowModel *>(grid->model());
    const std::vector<LedgerColumn> &cols = model->columns();
    for (int i = 0; i < int(cols.size()); ++i) {
        grid->setColumnWidth(i, Twips(cols[size_t(i)].widthTwips));
        // The codes and the key stay in the row but are never seen.
        grid->setColumnHidden(i, cols[size_t(i)].hidden());
    }
}

int CurrentGridRow(const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SelectGridRow(QTableView *grid, int row)
{
    // A row of -1 from CurrentGridRow, or a row past the end after removals, leaves the selection
    // as it is.
    if (row < 0 || row >= grid->model()->rowCount())
        return;
    grid->setCurrentIndex(grid->model()->index(row, 0));
    grid->selectRow(row);
}

namespace {

// The widest text of a column in the window's font, plus 90 twips. The texts of a
// ledger's rows come straight from their records, without a model index or QVariant.
int TextWidth(const QTableView *grid, TextWidths &widths, int column, bool withHeader)
{
    const QAbstractItemModel *model = grid->model();
    // When only widening, the header is left out, so a long header alone never widens a column.
    int widest = withHeader ? widths.width(model->headerData(column, Qt::Horizontal).toString()) : 0;
    const int rows = model->rowCount();
    if (const auto *ledger = qobject_cast<const LedgerRowModel *>(model)) {
        const LedgerColumn &col = ledger->columns()[size_t(column)];
        for (int r = 0; r < rows; ++r) {
            const LedgerRow &row = ledger->row(r);
            // A stored text is measured where it lies; otherwise the cell text is built from the
            // column, the row and its number.
            const QString *stored = LedgerStoredCellText(col, row);
            widest = std::max(widest, stored ? widths.width(*stored)
                                             : widths.width(LedgerCellText(col, row, ledger->numberOf(r))));
        }
    } else {
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, widths.width(model->index(r, column).data().toString()));
    }
    return widest + Twips(90);
}

void FitColumns(QTableView *grid, const QWidget *window, bool widenOnly)
{
    TextWidths widths(window ? window->font() : grid->font());
    // The cell's own margins come on top of the text and its 90 twips.
    const int cellMargins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    // A minimum section size of 0 lets a fitted column become narrower than the header's default
    // minimum.
    grid->horizontalHeader()->setMinimumSectionSize(0);
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        // The margins are added on top: a focus-frame margin of 2 pixels adds 2*(2+1)=6 pixels to
        // every measured width.
        const int width = TextWidth(grid, widths, c, !widenOnly) + cellMargins;
        // When only widening, the larger width is kept: a 120-pixel column that measures 90 stays
        // 120, and one that measures 150 becomes 150.
        grid->setColumnWidth(c, widenOnly ? std::max(width, grid->columnWidth(c)) : width);
    }
}

} // namespace

void WidenLedgerColumns(QTableView *grid, const QWidget *window)
{
    FitColumns(grid, window, true);
}

void FitLedgerColumns(QTableView *grid, const QWidget *window)
{
    FitColumns(grid, window, false);
}

void LayOutLedgerPage(QWidget *page, QWidget *grid, QWidget *panel)
{
    const int gridTop = grid->y();
    // The grid gets the page height below its top, minus the panel and a 100-twip margin. On a
    // page too small for that, the result is not positive and nothing moves.
    const int gridHeight = page->height() - gridTop - panel->height() - Twips(100);
    const int gridWidth = page->width() - grid->x() - Twips(100);
    if (gridHeight > 0 && gridWidth > 0) {
        grid->resize(gridWidth, gridHeight);
        panel->move(Twips(195), gridTop + gridHeight);
        // The panel keeps its designed width; only a page too narrow for it makes it narrower.
        panel->resize(std::min(Twips(kLedgerPanelWidthTwips), gridWidth - Twips(150)), panel->height());
    }
}
