/*
 * Builds and queries the shell's item trees: two cached book icons, node lookup by the key kept in
 * kNodeKeyRole, bulk checking of a subtree, and filling a QTreeWidget from an ItemTreePlan.
 * LoadItemTree ties these together: it reads a plan, fills the tree through FillItemTree, shows
 * OrphanCategoriesMessage's text when it is not empty, and hands the plan back to the caller.
 */
#include "shell/item_tree.h"

#include "common/prompts.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <optional>

namespace {

// Draws a small book: a coloured cover with a spine, or two open pages.
QPixmap BookPixmap(bool open)
{
    // Filling with transparent first means only the drawn book shows against the tree's
    // background.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!open) {
        p.setPen(QColor(110, 0, 0));
        p.setBrush(QColor(200, 20, 20));
        p.drawRect(3, 1, 10, 13);
        p.setBrush(QColor(130, 0, 0));
        p.drawRect(3, 1, 2, 13);
        p.setPen(QColor(250, 240, 220));
        p.drawLine(7, 5, 11, 5);
        p.drawLine(7, 7, 11, 7);
    } else {
        p.setPen(QColor(60, 60, 120));
        p.setBrush(QColor(250, 250, 240));
        p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(7, 4), QPoint(7, 14), QPoint(1, 13)}));
        p.drawPolygon(QPolygon({QPoint(14, 3), QPoint(8, 4), QPoint(8, 14), QPoint(14, 13)}));
        p.setPen(QColor(120, 120, 170));
        for (int y = 6; y <= 11; y += 2) {
            p.drawLine(2, y, 6, y + 1);
            p.drawLine(9, y + 1, 13, y);
        }
    }
    return pm;
}

} // namespace

QIcon ClosedBookIcon()
{
    // The icon is drawn on the first call only; every later call returns the same one.
    static const QIcon icon(BookPixmap(false));
    return icon;
}

QIcon OpenBookIcon()
{
    static const QIcon icon(BookPixmap(true));
    return icon;
}

QString NodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kNodeKeyRole).toString() : QString();
}

QString NodeCode(const QTreeWidgetItem *node)
{
    // mid(1) drops the first character: "$101" gives "101". An empty key or a null node gives an
    // empty string.
    return NodeKey(node).mid(1);
}

QTreeWidgetItem *FindNodeByKey(QTreeWidget *tree, const QString &key)
{
    if (!tree)
        return nullptr;
    // This is a linear pre-order walk over every item, so when keys repeat the first match in that
    // order wins.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (NodeKey(*it) == key)
            return *it;
    return nullptr;
}

void SetSubtreeChecked(QTreeWidgetItem *node, bool mark)
{
    if (!node || node->childCount() == 0)
        return;
    // The blocker exists only for a node attached to a tree, and it unblocks the tree's signals
    // when the function returns.
    std::optional<QSignalBlocker> quiet;
    if (QTreeWidget *tree = node->treeWidget())
        quiet.emplace(tree);
    const Qt::CheckState state = mark ? Qt::Checked : Qt::Unchecked;
    // Pre-order with an explicit stack: a node before its children, siblings first to last.
    QVector<QTreeWidgetItem *> stack;
    // Children are pushed last to first so that takeLast pops the first child first.
    for (int i = node->childCount() - 1; i >= 0; --i)
        stack.push_back(node->child(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *current = stack.takeLast();
        current->setCheckState(0, state);
        for (int i = current->childCount() - 1; i >= 0; --i)
            stack.push_back(current->child(i));
    }
}

void FillItemTree(QTreeWidget *tree, const ItemTreePlan &plan, ItemTreeChecks checks)
{
    tree->clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    for (const ItemTreeNode &n : plan.nodes) {
        QTreeWidgetItem *item = nullptr;
        if (n.parentKey.isEmpty()) {
            item = new QTreeWidgetItem(tree);
        } else {
            // byKey holds only nodes already placed. A parent listed after its child gives
            // nullptr, so the child is skipped, and its own children with it. A repeated key hangs
            // later children under the most recent node with that key.
            QTreeWidgetItem *parent = byKey.value(n.parentKey);
            if (!parent)
                continue; // a plan always lists parents first; nothing to hang this on
            item = new QTreeWidgetItem(parent);
        }
        item->setText(0, n.text);
        item->setData(0, kNodeKeyRole, n.key);
        item->setIcon(0, n.kind == ItemTreeNode::Kind::Category ? OpenBookIcon() : ClosedBookIcon());
        if (checks == ItemTreeChecks::Checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        byKey.insert(n.key, item);
    }
}

ItemTreePlan LoadItemTree(QTreeWidget *tree, const ItemTreeOptions &options, ItemTreeChecks checks)
{
    tree->clear();
    ItemTreePlan plan = LoadItemCategoryTree(options);
    FillItemTree(tree, plan, checks);
    const QString orphans = OrphanCategoriesMessage(plan);
    if (!orphans.isEmpty())
        showInfo(orphans);
    return plan;
}
