#pragma once

#include "common/ledger_row_model.h"

class QTableView;
class QWidget;

// A ledger grid: a read-only table view over a LedgerRowModel that selects whole
// rows, one at a time, at the top left of its page.
QTableView *MakeLedgerGrid(QWidget *page, const QString &objectName, LedgerRowModel *model);
// Gives the columns their designed widths and hides the codes and the key.
void InitLedgerGrid(QTableView *grid);
// The grid's current row, -1 for none.
int CurrentGridRow(const QTableView *grid);
// Makes a row current and selects it as a whole; out-of-range rows are ignored.
void SelectGridRow(QTableView *grid, int row);
// Widens each visible column to its widest text plus a margin, never narrowing it.
void WidenLedgerColumns(QTableView *grid, const QWidget *window);
// Fits each visible column to its widest text, header included, plus a margin.
void FitLedgerColumns(QTableView *grid, const QWidget *window);
// The designed width of the panels under the ledger grids.
inline constexpr int kLedgerPanelWidthTwips = 11415;
// Lays out a ledger page: the grid takes what the entry panel leaves, the panel
// stays directly under it at its designed width, or the page's width when that is less.
void LayOutLedgerPage(QWidget *page, QWidget *grid, QWidget *panel);
