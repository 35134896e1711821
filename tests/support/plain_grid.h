#pragma once

class QLineEdit;
class QStandardItemModel;
class QTableView;
class QWidget;

// A window with a box and, under it, a read-only grid over a model of the given size
// that selects whole rows, one at a time, as the program's grids do: the plain grid
// on which the input behaviours are tried. Shown; the box has the focus.
struct PlainGrid
{
    PlainGrid(int rows, int columns);
    ~PlainGrid();
    PlainGrid(const PlainGrid &) = delete;
    PlainGrid &operator=(const PlainGrid &) = delete;

    QWidget *window;
    QLineEdit *before; // the box before the grid
    QTableView *grid;
    QStandardItemModel *model;
};
