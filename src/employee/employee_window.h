#pragma once

#include "shell/party_ledger_window.h"

class EmployeeNavigator;

// The employee income and expense window: month, department tree and employee list
// on the left; the employee's receipts, advance receipts and payments on the tabs.
// The frame is the party ledger window's; the employee adds its navigator, its
// policies and its payment dialogs. The window keeps its close box at all times.
class EmployeeLedgerWindow : public PartyLedgerWindow
{
    Q_OBJECT

public:
    // dialogs: what the payments tab opens; the employee's own when null.
    explicit EmployeeLedgerWindow(PaymentDialogFactory *dialogs = nullptr, QWidget *parent = nullptr);

    EmployeeNavigator *DepartmentNavigator() const;
    // The chosen employee: 工号 (empty while none is chosen) and 姓名.
    QString EmployeeId() const { return Party().key; }
    QString EmployeeName() const { return Party().name; }

private:
    void departmentRefused();
    void departmentAccepted(bool listsEmployees);
};
