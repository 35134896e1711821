#include "common/prompts.h"
#include "shell/login_window.h"
#include "shell/ui_units.h"
#include "shell/widget_prompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kExeName);
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(CORVANE_VERSION_MAJOR)
                                            .arg(CORVANE_VERSION_MINOR)
                                            .arg(CORVANE_VERSION_PATCH));
    QApplication::setFont(YaHei9());
    QApplication::setQuitOnLastWindowClosed(false);

    WidgetPrompts widgetPrompts;
    setPrompts(&widgetPrompts);

    frmLogin login;
    login.Form_Load(app.arguments().mid(1));
    const int rc = app.exec();
    setPrompts(nullptr);
    return rc;
}
