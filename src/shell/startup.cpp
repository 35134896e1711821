#include "shell/startup.h"

#include "common/prompts.h"
#include "shell/input/focus_frame.h"
#include "shell/input/locked_boxes.h"
#include "shell/input/modal_return.h"
#include "shell/login_window.h"
#include "shell/ui_units.h"

#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

// The tests of the built program name a menu command of the main window to run once
// the event loop starts (CORVANE_TEST_MENU_COMMAND=退出); nobody sets it by accident.
void RunTestMenuCommand()
{
    const QString command = qEnvironmentVariable("CORVANE_TEST_MENU_COMMAND");
    if (command.isEmpty())
        return;
    QTimer::singleShot(0, qApp, [command] {
        if (MainWindow *main = MainWindow::instance())
            if (auto *action = main->findChild<QAction *>(command))
                action->trigger();
    });
}

} // namespace

std::unique_ptr<LoginWindow> StartProgram(const QStringList &arguments)
{
    QApplication::setApplicationName(kExeName);
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(CORVANE_VERSION_MAJOR)
                                            .arg(CORVANE_VERSION_MINOR)
                                            .arg(CORVANE_VERSION_PATCH));
    QApplication::setFont(YaHei9());
    // The program ends by 退出, the main window's close or the login's cancel, never by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    // From the login on, every window shows where the focus is.
    AlwaysShowFocus();
    // A box that takes no keys takes no text from an input method either.
    LockedBoxesTakeNoInputMethods();
    // A closed dialog or message box gives the keyboard back to the window it came from.
    ReturnAfterModals();
    auto login = std::make_unique<LoginWindow>();
    login->load(arguments);
    RunTestMenuCommand();
    return login;
}
