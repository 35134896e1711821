/*
 * Fills a department tree from nodes whose parent is the index of an earlier node, and marks the
 * chosen department with a background colour. Once any node is highlighted, a delegate is set on
 * the tree; it drops the selected state from nodes that have a background, so the colour stays
 * visible while the node is selected. SelectDepartment finds a node by key, opens its ancestors
 * and highlights it.
 */
#include "shell/department_tree_view.h"

#include "shell/item_tree.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

void FillDepartmentTree(QTreeWidget *tree, const QVector<DepartmentNode> &nodes)
{
    tree->clear();
    QVector<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    QList<QTreeWidgetItem *> tops;
    for (const DepartmentNode &n : nodes) {
        // A parent index that is negative, out of range or not yet seen makes a top node: for
        // parents [-1, 0, 5], the first node is a top, the second sits under it, and the third is
        // a top.
        QTreeWidgetItem *parent = n.parent >= 0 && n.parent < items.size() ? items[n.parent] : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
        item->setText(0, n.text());
        item->setData(0, kNodeKeyRole, n.key());
        item->setIcon(0, parent ? OpenBookIcon() : ClosedBookIcon());
        if (!parent)
            tops.push_back(item);
        items.push_back(item);
    }
    // Top nodes are added in one call after their children have been attached.
    tree->addTopLevelItems(tops);
    tree->collapseAll();
}

namespace {

// The chosen department is the tree's selected node too: its highlight colour
// shows through the selection, or it would never be seen.
class HighlightOverSelection final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only nodes that carry a background lose the selected state; other nodes draw their
        // selection as usual.
        if (index.data(Qt::BackgroundRole).isValid())
            option->state &= ~QStyle::State_Selected;
    }
};

} // namespace

void SetDepartmentHighlighted(QTreeWidgetItem *node, bool highlighted)
{
    if (!node)
        return;
    QTreeWidget *tree = node->treeWidget();
    // The delegate is installed once per tree; the cast check stops a second install.
    if (tree && !dynamic_cast<HighlightOverSelection *>(tree->itemDelegate()))
        tree->setItemDelegate(new HighlightOverSelection(tree));
    if (highlighted)
        node->setBackground(0, kDepartmentHighlight);
    else
        node->setData(0, Qt::BackgroundRole, QVariant());
}

QTreeWidgetItem *SelectDepartment(QTreeWidget *tree, const QString &code)
{
    QTreeWidgetItem *node = FindNodeByKey(tree, DepartmentKey(code));
    if (!node)
        return nullptr;
    // Opens every ancestor up to the top, so the node can be seen.
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->setCurrentItem(node);
    SetDepartmentHighlighted(node, true);
    return node;
}
