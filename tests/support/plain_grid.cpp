/*
 * Builds the test window of a line edit above a single-row-selecting, read-only table view, whose
 * column 0 shows each row's number. Deleting the window in the destructor frees every part, since
 * all hang under it.
 */
#include "support/plain_grid.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

// The model is a child of the grid, and the grid and box are children of the window.
PlainGrid::PlainGrid(int rows, int columns)
    : window(new QWidget), before(new QLineEdit(window)), grid(new QTableView(window)),
      model(new QStandardItemModel(rows, columns, grid))
{
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(before);
    layout->addWidget(grid);
    for (int r = 0; r < rows; ++r)
        model->setItem(r, 0, new QStandardItem(QString::number(r)));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    window->resize(400, 400);
}

PlainGrid::~PlainGrid()
{
    delete window;
}
