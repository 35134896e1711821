/*
 * Connects the department tree and the employee list to this navigator, fills the tree on load,
 * and turns each department click into a refusal, an accepted department with sub-departments and
 * an empty list, or an accepted leaf whose employees fill the list. Choosing a list entry splits
 * its text into the two parts of the chosen party. attach must run before load or any handler,
 * since they all work on the stored controls.
 */
#include "employee/employee_navigator.h"

#include "common/db_error.h"
#include "common/department_tree.h"
#include "common/login_globals.h"
#include "common/prompts.h"
#include "shell/department_tree_view.h"
#include "shell/input/current_row_follower.h"
#include "shell/item_tree.h"
#include "shell/party_ledger_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

void EmployeeNavigator::attach(const Controls &controls)
{
    m_controls = controls;
    // A department is chosen by a click or by Enter on the highlighted one; the arrow
    // keys only move the highlight, since a department of another branch is refused
    // with a message.
    ChooseTreeNodes(controls.tree, CurrentRowFollower::Moves::Ignore,
                    [this](QTreeWidgetItem *node) { departmentClicked(node); });
    connect(controls.list, &QComboBox::activated, this, [this] { employeeChosen(); });
    // Check1 is read at the next department click.
}

void EmployeeNavigator::load()
{
    // The list and the department code are reset first; on a database error the tree is emptied as
    // well, so nothing is highlighted and nobody is listed.
    m_controls.list->clear();
    m_controls.list->setCurrentIndex(-1);
    m_department.clear();
    try {
        const QVector<DepartmentNode> nodes = LoadDepartmentTreeFor(CurrentDeptCode, CurrentPostCode, &m_canSeeAll);
        FillDepartmentTree(m_controls.tree, nodes);
    } catch (const DbError &e) {
        m_controls.tree->clear();
        PartyLedgerWindow::ShowError(e);
        return;
    }
    // The user's own department becomes current when the tree holds it; otherwise no node is
    // current and m_department stays empty.
    if (SelectDepartment(m_controls.tree, CurrentDeptCode))
        m_department = CurrentDeptCode;
    else
        m_controls.tree->setCurrentItem(nullptr);
}

void EmployeeNavigator::departmentClicked(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The highlight moves to the clicked node, also when the click is refused.
    SetDepartmentHighlighted(FindNodeByKey(m_controls.tree, DepartmentKey(m_department)), false);
    // The old highlight is looked up by the previous code, so the new code may only be stored
    // after that lookup; it is stored even when the click is then refused.
    m_department = NodeCode(node);
    m_controls.tree->setCurrentItem(node);
    SetDepartmentHighlighted(node, true);

    const bool hasChildren = node->childCount() > 0;
    if (IsDepartmentRefused(hasChildren, DepartmentCodeOfText(node->text(0)), CurrentDeptCode)) {
        showInfo(QStringLiteral("您不能选择其他部门!"));
        m_controls.list->clear();
        emit departmentRefused();
        return;
    }
    // Emitted before the list is refilled, so the window has forgotten its shown party before
    // employeeChosen reports the first employee.
    emit departmentAccepted(!hasChildren);
    if (hasChildren) {
        m_controls.list->clear();
        m_controls.list->setCurrentIndex(-1);
        return;
    }
    QVector<DepartmentEmployee> staff;
    try {
        // On a database error the list still holds the previous department's entries.
        staff = LoadDepartmentEmployees(m_department, m_controls.showFormer->isChecked());
    } catch (const DbError &e) {
        PartyLedgerWindow::ShowError(e);
        return;
    }
    m_controls.list->clear();
    for (const DepartmentEmployee &e : staff)
        m_controls.list->addItem(e.text(), e.id);
    if (staff.isEmpty()) {
        m_controls.list->setCurrentIndex(-1);
        return;
    }
    // setCurrentIndex does not emit activated, so the first employee is reported here directly.
    m_controls.list->setCurrentIndex(0);
    employeeChosen();
}

void EmployeeNavigator::employeeChosen()
{
    // The text is split at its first space: "1001 Wang Li" gives "1001" and "Wang Li"; a text
    // without a space is taken whole as the first part, with an empty second part.
    const int index = m_controls.list->currentIndex();
    if (index < 0)
        return;
    const QString text = m_controls.list->itemText(index);
    const qsizetype blank = text.indexOf(u' ');
    emit partyChosen({blank < 0 ? text : text.left(blank), blank < 0 ? QString() : text.mid(blank + 1)});
}
