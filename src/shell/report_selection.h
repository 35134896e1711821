#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QTreeWidget;
class QWidget;

// The selection controls the report windows share.

// A tree with a check box on every node, as the report windows' selection panels hold.
QTreeWidget *NewCheckTree(QWidget *parent, const QString &name);

// Fills the office list with the offices the user may see (OfficeScope): code, one
// blank, name; no entry chosen. Throws DbError; the entries read so far stay.
void LoadReportOfficeList(QComboBox *combo, const QString &deptCode);

// The item tree of the reports: "Root" 固定收支项目 above the three top categories,
// every node checkable and unticked. Says itself when rows cannot be placed; throws DbError.
void LoadReportItemTree(QTreeWidget *tree);

// Ticking or clearing a node passes the tick on to all its descendants.
void EnableCheckCascade(QTreeWidget *tree);

// Ticks or clears every node of the tree, each set directly.
void SetAllChecked(QTreeWidget *tree, bool checked);
// The select-all box over a tree.
void ConnectSelectAll(QCheckBox *box, QTreeWidget *tree);

// Keys of the ticked nodes, in the order of the tree.
QStringList TickedKeys(const QTreeWidget *tree);
bool AnyTicked(const QTreeWidget *tree);
