/*
 * Describes the employee window in a spec, builds the window from it with an employee navigator
 * and a payment dialog factory, and routes the navigator's department signals to the window. A
 * refused department only disables the tabs; an accepted one makes the window forget the shown
 * party and take the period, and for a department without sub-departments it also shows the
 * panel's exit.
 */
#include "employee/employee_window.h"

#include "employee/employee_navigator.h"
#include "employee/employee_payment_dialogs.h"

namespace {

PartyWindowSpec EmployeeWindowSpec()
{
    PartyWindowSpec s;
    s.objectName = QStringLiteral("frm员工收支管理");
    s.title = QStringLiteral("员工收支管理");
    s.widthTwips = 17595;
    s.heightTwips = 10650;
    s.navigatorCaption = QStringLiteral("选择员工");
    s.navigatorCaptionLeftTwips = 75;
    s.showFormerCaption = QStringLiteral("显示已离职员工");
    s.exitButton = QStringLiteral("Command18");
    s.tabsHeightTwips = 8595;
    s.receipts = EmployeeReceiptPolicy();
    s.advances = EmployeeAdvancePolicy();
    s.payments = EmployeePaymentParty();
    s.paymentNames = {QStringLiteral("MSFlexGrid3"), QStringLiteral("Picture4"),  QStringLiteral("Command14"),
                      QStringLiteral("Command15"),   QStringLiteral("Command17"), QStringLiteral("Command13"),
                      QStringLiteral("Command12"),   QStringLiteral("Command16"),  true};
    return s;
}

PaymentDialogFactory &EmployeeDialogs()
{
    // One factory, created on first use, is shared by every window built without its own.
    static EmployeePaymentDialogs dialogs;
    return dialogs;
}

} // namespace

EmployeeLedgerWindow::EmployeeLedgerWindow(PaymentDialogFactory *dialogs, QWidget *parent)
    : PartyLedgerWindow(EmployeeWindowSpec(), std::make_unique<EmployeeNavigator>(),
                        dialogs ? *dialogs : EmployeeDialogs(), parent)
{
    EmployeeNavigator *navigator = DepartmentNavigator();
    connect(navigator, &EmployeeNavigator::departmentRefused, this, [this] { departmentRefused(); });
    connect(navigator, &EmployeeNavigator::departmentAccepted, this,
            [this](bool listsEmployees) { departmentAccepted(listsEmployees); });
    load();
}

EmployeeNavigator *EmployeeLedgerWindow::DepartmentNavigator() const
{
    // The cast is sound because the constructor hands the base an EmployeeNavigator.
    return static_cast<EmployeeNavigator *>(Navigator());
}

void EmployeeLedgerWindow::departmentRefused()
{
    // The names, balance, panels and grids stay as they were.
    setTabsEnabled(false);
}

void EmployeeLedgerWindow::departmentAccepted(bool listsEmployees)
{
    forgetShownParty();
    takePeriod();
    if (listsEmployees)
        showPanelExit();
}
