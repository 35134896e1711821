/*
 * Reads a QTableView only through its model: cell data by role, counts, headers and the current
 * row. A shared helper resolves negative columns. Also lists a combo box's entries.
 */
#include "support/grid_probe.h"

#include <QComboBox>
#include <QTableView>

namespace {

// With 5 columns, column -1 gives 4. An out-of-range cell gives an invalid index, whose data is an
// empty QVariant.
QModelIndex Cell(const QTableView *grid, int row, int column)
{
    const QAbstractItemModel *model = grid->model();
    return model->index(row, column < 0 ? model->columnCount() + column : column);
}

} // namespace

int GridRows(const QTableView *grid)
{
    return grid->model()->rowCount();
}

int GridColumns(const QTableView *grid)
{
    return grid->model()->columnCount();
}

QString GridText(const QTableView *grid, int row, int column)
{
    return Cell(grid, row, column).data(Qt::DisplayRole).toString();
}

QVariant GridData(const QTableView *grid, int row, int column, int role)
{
    return Cell(grid, row, column).data(role);
}

QString GridHeader(const QTableView *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

int GridCurrentRow(const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    // Gives -1 when the view has no current cell.
    return current.isValid() ? current.row() : -1;
}

void SetGridCurrent(QTableView *grid, int row, int column)
{
    grid->setCurrentIndex(Cell(grid, row, column));
}

QStringList ComboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}
