#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QTableView;

// Reads and drives any grid (a QTableView over any model) as a test does: texts and
// roles of cells, the row count, the current row. A negative column counts from the
// last one.
int GridRows(const QTableView *grid);
int GridColumns(const QTableView *grid);
QString GridText(const QTableView *grid, int row, int column);
QVariant GridData(const QTableView *grid, int row, int column, int role);
QString GridHeader(const QTableView *grid, int column);
int GridCurrentRow(const QTableView *grid);
// Makes a cell current, selecting as a click would.
void SetGridCurrent(QTableView *grid, int row, int column);

// The entries of a list box, in order.
QStringList ComboTexts(const QComboBox *combo);
