#pragma once

#include "common/department_tree.h"

#include <QColor>

class QTreeWidget;
class QTreeWidgetItem;

// The back colour of the department a user has chosen.
inline const QColor kDepartmentHighlight(0, 192, 192);

// Empties the tree and fills it from arranged nodes: key "$" + code in
// kNodeKeyRole, text code, one blank, name; the closed book on top nodes, the
// open book on the others. Every node starts collapsed.
void FillDepartmentTree(QTreeWidget *tree, const QVector<DepartmentNode> &nodes);

// Gives a node the highlight colour, or the window's background back.
void SetDepartmentHighlighted(QTreeWidgetItem *node, bool highlighted);

// Selects and highlights the node of a department, opening its ancestors so it
// can be seen. Returns the node, or nullptr when the tree does not hold it.
QTreeWidgetItem *SelectDepartment(QTreeWidget *tree, const QString &code);
