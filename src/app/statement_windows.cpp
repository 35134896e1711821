/*
 * Registers the owner and employee statement windows; both are built through LoadedWindow, so a
 * window whose loading fails is not opened.
 */
#include "app/register_windows.h"

#include "statements/employee_statement_window.h"
#include "statements/owner_statement_window.h"

void RegisterStatementWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("业主收支统计表"), [] { return LoadedWindow<OwnerStatementWindow>(); });
    main.RegisterChild(QStringLiteral("员工收支统计表"), [] { return LoadedWindow<EmployeeStatementWindow>(); });
}
