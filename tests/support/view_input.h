#pragma once

#include <QModelIndex>

class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;

// Drives a grid or tree with the mouse as a user does: presses and releases on the
// middle of a cell or node, scrolled into view first.
void ClickIndex(QAbstractItemView *view, const QModelIndex &index);
void ClickNodeOf(QTreeWidget *tree, QTreeWidgetItem *node);
// Presses on one cell, moves over the others with the button held, releases on the last.
void DragOver(QAbstractItemView *view, const QList<QModelIndex> &cells);
