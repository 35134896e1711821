#pragma once

#include "shell/main_window.h"

// The application layer: the only place that knows every subsystem. Each subsystem
// folder has one function that registers its task windows with the main window
// under the captions of the menu items that open them; RegisterAllWindows calls them
// all and is what main() installs as the main window's registrar.
void RegisterShellWindows(MainWindow &main);
void RegisterSettingsWindows(MainWindow &main);
void RegisterOwnerWindows(MainWindow &main);
void RegisterEmployeeWindows(MainWindow &main);
void RegisterOtherWindows(MainWindow &main);
void RegisterSummaryWindows(MainWindow &main);
void RegisterStatementWindows(MainWindow &main);
void RegisterAllWindows(MainWindow &main);

// Builds a window and runs its loading; nullptr when that failed (the window said why).
template <typename Window>
QWidget *LoadedWindow()
{
    auto *window = new Window;
    if (!window->load()) {
        delete window;
        return nullptr;
    }
    return window;
}
