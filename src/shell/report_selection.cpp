/*
 * Builds the check-box trees and the office list that the report windows select with, and reads
 * back what was ticked. A tree from NewCheckTree is filled by LoadReportItemTree, then wired with
 * EnableCheckCascade and ConnectSelectAll. TickedKeys and AnyTicked read the ticks.
 */
#include "shell/report_selection.h"

#include "common/login_globals.h"
#include "common/office_scope.h"
#include "shell/input/current_row_follower.h"
#include "shell/item_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

QTreeWidget *NewCheckTree(QWidget *parent, const QString &name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setUniformRowHeights(true);
    GuardHighlight(tree);
    return tree;
}

void LoadReportOfficeList(QComboBox *combo, const QString &deptCode)
{
    combo->clear();
    const OfficeScopeRead read = ReadOfficeScope(deptCode, CurrentUserId);
    QStringList texts;
    texts.reserve(read.offices.size());
    for (const OfficeEntry &office : read.offices)
        texts << office.text();
    {
        // With the combo's signals blocked, neither the added entries nor clearing the choice
        // emits a selection change.
        const QSignalBlocker quiet(combo);
        combo->addItems(texts);
        combo->setCurrentIndex(-1);
    }
    // The offices read before the failure are already in the list when the error is thrown.
    if (read.error)
        throw *read.error;
}

void LoadReportItemTree(QTreeWidget *tree)
{
    ItemTreeOptions options;
    options.rootNode = true;
    LoadItemTree(tree, options, ItemTreeChecks::Checkable);
    tree->collapseAll();
}

void EnableCheckCascade(QTreeWidget *tree)
{
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [](QTreeWidgetItem *node, int column) {
        // Only checkable nodes cascade, and only on column 0, the tree's single column.
        if (column == 0 && (node->flags() & Qt::ItemIsUserCheckable))
            SetSubtreeChecked(node, node->checkState(0) == Qt::Checked);
    });
}

void SetAllChecked(QTreeWidget *tree, bool checked)
{
    // Each node is set directly; the cascade has nothing to add.
    const QSignalBlocker quiet(tree);
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, state);
    tree->viewport()->update();
}

void ConnectSelectAll(QCheckBox *box, QTreeWidget *tree)
{
    // The lambda runs on a user's click, not on setChecked, and gives every node the box's new
    // state.
    QObject::connect(box, &QCheckBox::clicked, tree, [box, tree] { SetAllChecked(tree, box->isChecked()); });
}

QStringList TickedKeys(const QTreeWidget *tree)
{
    QStringList keys;
    // The iterator wants a non-const tree; it only reads the check states here.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            keys << NodeKey(*it);
    return keys;
}

bool AnyTicked(const QTreeWidget *tree)
{
    // Stops at the first ticked node; an empty tree gives false.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            return true;
    return false;
}
