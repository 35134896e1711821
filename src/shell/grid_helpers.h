#pragma once

class QTableWidget;
class QTreeWidgetItem;
class QWidget;

// Marks a grid column as hidden: AutoFitGridColumns then gives it width 0 whatever
// it holds. The mark sits on the column's header item (created when missing).
void MarkGridColumnHidden(QTableWidget *grid, int column, bool hidden = true);
bool IsGridColumnHidden(const QTableWidget *grid, int column);

// Fits every column to its widest text, header included, measured in the window's
// font, plus 6 pixels (at least 6); marked columns get width 0 and stay hidden.
// Columns hidden with setColumnHidden stay hidden. A grid without columns stays unchanged.
void AutoFitGridColumns(QTableWidget *grid, QWidget *window);

// Gives every descendant of a node the mark, in pre-order; the node itself keeps
// its own. The tree's itemChanged is held back meanwhile, so a handler that calls
// this from itemChanged is not re-entered once per descendant.
void SetSubtreeChecked(QTreeWidgetItem *node, bool mark);
