/*
 * Registers the about window, and gathers the registration functions of every subsystem into
 * RegisterAllWindows, which calls them one after another on the same main window.
 */
#include "app/register_windows.h"

#include "shell/about_window.h"

void RegisterShellWindows(MainWindow &main)
{
    main.RegisterChild(QStringLiteral("关于软件"), [] { return new AboutWindow; });
}

void RegisterAllWindows(MainWindow &main)
{
    RegisterShellWindows(main);
    RegisterSettingsWindows(main);
    RegisterOwnerWindows(main);
    RegisterEmployeeWindows(main);
    RegisterOtherWindows(main);
    RegisterSummaryWindows(main);
    RegisterStatementWindows(main);
}
