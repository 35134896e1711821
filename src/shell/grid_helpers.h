#pragma once

class QTreeWidgetItem;

// Gives every descendant of a node the mark, in pre-order; the node itself keeps
// its own. The tree's itemChanged is held back meanwhile, so a handler that calls
// this from itemChanged is not re-entered once per descendant.
void SetSubtreeChecked(QTreeWidgetItem *node, bool mark);
