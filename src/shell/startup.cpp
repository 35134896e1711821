#include "shell/startup.h"

#include "common/prompts.h"
#include "shell/login_window.h"
#include "shell/ui_units.h"

#include <QApplication>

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
    auto login = std::make_unique<LoginWindow>();
    login->load(arguments);
    return login;
}
