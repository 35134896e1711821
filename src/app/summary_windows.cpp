/*
 * Registers the other-party statement and summary windows; each is opened only when its loading
 * succeeds.
 */
#include "app/register_windows.h"

#include "summary/other_statement_window.h"
#include "summary/summary_window.h"

void RegisterSummaryWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("其他收支统计表"), [] { return LoadedWindow<OtherStatementWindow>(); });
    main.RegisterChild(QStringLiteral("汇总统计"), [] { return LoadedWindow<SummaryWindow>(); });
}
