/*
 * Sets the check mark on every descendant of a node by walking the subtree with its own stack.
 * While that runs, a blocker scoped to the call silences the tree's signals.
 */
#include "shell/grid_helpers.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <optional>

void SetSubtreeChecked(QTreeWidgetItem *node, bool mark)
{
    // With a null node or a leaf it returns before any blocker exists, so nothing changes.
    if (!node || node->childCount() == 0)
        return;
    std::optional<QSignalBlocker> quiet;
    if (QTreeWidget *tree = node->treeWidget())
        quiet.emplace(tree);
    const Qt::CheckState state = mark ? Qt::Checked : Qt::Unchecked;
    // Pre-order with an explicit stack: a node before its children, siblings first to last.
    QVector<QTreeWidgetItem *> stack;
    // Children are pushed last to first so that takeLast pops the first child first. Children A,
    // B, C are pushed as C, B, A, and A comes off first.
    for (int i = node->childCount() - 1; i >= 0; --i)
        stack.push_back(node->child(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *current = stack.takeLast();
        current->setCheckState(0, state);
        for (int i = current->childCount() - 1; i >= 0; --i)
            stack.push_back(current->child(i));
    }
}
