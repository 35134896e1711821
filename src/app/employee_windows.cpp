/*
 * Registers the employee ledger window under its menu caption, built without a loading step.
 */
#include "app/register_windows.h"

#include "employee/employee_window.h"

void RegisterEmployeeWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("员工收支管理"), [] { return new EmployeeLedgerWindow; });
}
