/*
 * Builds the employee statement window on the shared StatementWindow, with its own layout and
 * policy plus a 显示已离职员工 box. The party tree holds the departments read for CurrentDeptCode, each
 * with its staff as checkable children, and it is rebuilt whenever the box is clicked.
 * tickedParties turns the ticked employee nodes into party nodes through their keys, and
 * completeRequest adds the box's state to the request that the base window's runReport builds and
 * runs.
 */
#include "statements/employee_statement_window.h"

#include "common/db_error.h"
#include "common/department_tree.h"
#include "common/login_globals.h"
#include "shell/department_tree_view.h"
#include "shell/item_tree.h"
#include "statements/statement_trees.h"

#include <QCheckBox>
#include <QSet>
#include <QTreeWidget>

namespace {

// Places this window's frames, title, grid, date pickers, progress bar and buttons; the owner
// window passes a default ReportFrameDesign instead.
ReportFrameDesign EmployeeDesign()
{
    ReportFrameDesign d;
    d.frame1 = {0, 0, 3650, 8685};
    d.frame2 = {4365, 120, 10635, 7125};
    d.frame3 = {3885, 7485, 11190, 1080};
    d.titleName = QStringLiteral("Label1");
    d.title = {4350, 225, 1680, 330};
    d.grid = {75, 645, 10275, 5910};
    d.startLabel = {150, 270, 720, 255};
    d.startPicker = {930, 210, 1605, 375};
    d.endLabel = {2730, 270, 720, 255};
    d.endPicker = {3495, 210, 1605, 375};
    d.progress = {5175, 465, 5325, 240};
    d.runButton = {7770, 420, 825, 345};
    d.exportButton = {8835, 420, 1185, 345};
    d.exitButton = {10245, 420, 825, 345};
    return d;
}

// Differs from the StatementWindowPolicy defaults in the party kind, the party column's header and
// width (1600 rather than 3500 twips), and the places of both trees and of the five kind boxes,
// which the base constructor converts with Twips.
StatementWindowPolicy EmployeePolicy()
{
    StatementWindowPolicy p;
    p.parties = StatementParties::Employees;
    p.partyHeader = QStringLiteral("员工姓名");
    p.partyWidthTwips = 1600;
    p.partyTree = {60, 510, 3495, 4680};
    p.itemTree = {75, 5595, 3495, 2685};
    p.kindBoxes = {QRect{150, 675, 885, 285}, QRect{1230, 675, 675, 285}, QRect{2100, 675, 675, 285},
                   QRect{3045, 675, 675, 285}, QRect{4020, 675, 1035, 285}};
    return p;
}

} // namespace

EmployeeStatementWindow::EmployeeStatementWindow(QWidget *parent)
    : StatementWindow(QStringLiteral("frm员工收支统计表"), QStringLiteral("员工收支统计表"), EmployeeDesign(),
                      EmployeePolicy(), parent)
{
    // A click on the box rebuilds only the party tree, not the item tree; orderTabStops puts the
    // box ahead of the two trees in the Tab order.
    m_resigned = PlaceAt(new QCheckBox(QStringLiteral("显示已离职员工"), selectionPanel()), QStringLiteral("Check1"),
                         {135, 210, 1575, 225});
    connect(m_resigned, &QCheckBox::clicked, this, [this] { loadDepartmentTree(); });
    orderTabStops({m_resigned});
}

bool EmployeeStatementWindow::load()
{
    // The department tree is built first and the item tree last, as loadItemTree asks.
    loadDepartmentTree();
    loadItemTree();
    return true;
}

void EmployeeStatementWindow::loadDepartmentTree()
{
    QTreeWidget *tree = partyTree();
    tree->clear();
    // While the blocker lives, the tree emits no signals, so the many check states set below reach
    // no connected slot as the tree is built.
    const QSignalBlocker quiet(tree);
    // The user's own department alone; a failed read leaves the tree as far as it
    // got, and a run over it asks for an employee.
    QVector<DepartmentNode> departments;
    try {
        departments = ArrangeDepartments(LoadDepartmentRows(false, CurrentDeptCode), DepartmentLayout::Flat);
    } catch (const DbError &) {
        return;
    }
    FillDepartmentTree(tree, departments);
    // Each node FillDepartmentTree made gets an explicit unchecked state, which is also what makes
    // a QTreeWidgetItem show a check box.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    // Employees are hung only under top-level nodes.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *department = tree->topLevelItem(i);
        const QString code = NodeCode(department);
        QVector<DepartmentEmployee> staff;
        try {
            staff = LoadDepartmentEmployees(code, m_resigned->isChecked());
        } catch (const DbError &) {
            // A department whose staff cannot be read stays without children; the remaining
            // departments still get theirs.
            continue;
        }
        QSet<QString> added;
        for (const DepartmentEmployee &person : staff) {
            // For example, department "01" and 工号 "007" give "$01#007"; the set holds one node per
            // key, whatever order the rows come in.
            const QString key = StatementEmployeeKey(code, person.id);
            if (added.contains(key))
                continue; // one node for an employee with several posts there
            added.insert(key);
            auto *node = new QTreeWidgetItem(department, {person.text()});
            node->setData(0, kNodeKeyRole, key);
            node->setIcon(0, OpenBookIcon());
            node->setCheckState(0, Qt::Unchecked);
        }
    }
}

QVector<StatementPartyNode> EmployeeStatementWindow::tickedParties() const
{
    QVector<StatementPartyNode> out;
    int index = 0;
    // index counts every node visited, departments included, so each party carries its position
    // among all the tree's nodes, which is the count runReport sets the progress bar to.
    for (QTreeWidgetItemIterator it(partyTree()); *it; ++it, ++index) {
        const QString key = NodeKey(*it);
        // Ticked department nodes are skipped because their keys hold no '#'; an employee yields
        // its 工号 and an empty label.
        if ((*it)->checkState(0) == Qt::Checked && IsStatementEmployeeKey(key))
            out.push_back({StatementEmployeeOfKey(key), {}, index});
    }
    return out;
}

void EmployeeStatementWindow::completeRequest(StatementRequest &request) const
{
    // The run reads the same staff set, current or resigned, that the box selects for the tree.
    request.resignedStaff = m_resigned->isChecked();
}
