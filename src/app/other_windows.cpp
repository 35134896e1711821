/*
 * Registers the other-party ledger window under its menu caption, built without a loading step.
 */
#include "app/register_windows.h"

#include "other/other_ledger_window.h"

void RegisterOtherWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("其他收支管理"), [] { return new OtherLedgerWindow; });
}
