#pragma once

#include "common/item_categories.h"

#include <QIcon>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The data role that holds a tree node's key ("*XMLX001", "$101", "Root", "G01" ...)
// in column 0. Every tree of the program keeps its keys here.
inline constexpr int kNodeKeyRole = Qt::UserRole;

// The two pictures of the trees' image list: a closed red book for top nodes and
// the report trees' root, an open book for categories (16 by 16).
QIcon ClosedBookIcon();
QIcon OpenBookIcon();

// A node's key, and its code: the key without its first character.
QString NodeKey(const QTreeWidgetItem *node);
QString NodeCode(const QTreeWidgetItem *node);
// The node with a key, or nullptr.
QTreeWidgetItem *FindNodeByKey(QTreeWidget *tree, const QString &key);

// Gives every descendant of a node the mark, in pre-order; the node itself keeps
// its own. The tree's itemChanged is held back meanwhile, so a handler that calls
// this from itemChanged is not re-entered once per descendant.
void SetSubtreeChecked(QTreeWidgetItem *node, bool mark);

enum class ItemTreeChecks { None, Checkable };

// Empties the tree and fills it from a plan: each node the last child of its parent,
// its key in kNodeKeyRole, its picture by kind. Checkable trees start unticked.
void FillItemTree(QTreeWidget *tree, const ItemTreePlan &plan, ItemTreeChecks checks = ItemTreeChecks::None);

// Reads the categories for the options, fills the tree and, when some rows could not
// be placed, says so once in a box titled "系统提示". Database errors reach the
// caller as DbError, with the tree left empty.
ItemTreePlan LoadItemTree(QTreeWidget *tree, const ItemTreeOptions &options,
                          ItemTreeChecks checks = ItemTreeChecks::None);
