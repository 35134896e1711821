#pragma once

#include "shell/party_navigator.h"

class QTreeWidgetItem;

// The employee window's way to an employee: the department tree (every department
// with the right 物业管理, else the user's own), the employees of the clicked
// department in Combo1, and Check1 for the staff who have left.
class EmployeeNavigator : public PartyNavigator
{
    Q_OBJECT

public:
    using PartyNavigator::PartyNavigator;

    void attach(const Controls &controls) override;
    void load() override;
    // The month is taken at the department click, not at the choice of an employee.
    bool partyTakesPeriod() const override { return false; }

    bool canSeeAllDepartments() const { return m_canSeeAll; }
    // The highlighted department's code; empty when none is.
    QString departmentCode() const { return m_department; }

    // Handlers.
    void departmentClicked(QTreeWidgetItem *node);
    // An entry of the employee list was picked.
    void employeeChosen();

signals:
    // A leaf other than the user's own department was clicked: the tabs close.
    void departmentRefused();
    // A department was accepted: the window forgets the employee it showed (not the
    // grids) and takes the period. listsEmployees is false for a department with
    // sub-departments, which lists nobody.
    void departmentAccepted(bool listsEmployees);

private:
    Controls m_controls;
    bool m_canSeeAll = false;
    QString m_department; // TreeView1.Tag
};
