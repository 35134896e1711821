/*
 * Registers the owner ledger window under its menu caption, built without a loading step.
 */
#include "app/register_windows.h"

#include "owner/owner_window.h"

void RegisterOwnerWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("业主收支管理"), [] { return new OwnerLedgerWindow; });
}
