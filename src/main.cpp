#include "app/register_windows.h"
#include "common/prompts.h"
#include "shell/login_window.h"
#include "shell/startup.h"
#include "shell/widget_prompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    WidgetPrompts widgetPrompts;
    setPrompts(&widgetPrompts);
    MainWindow::SetWindowRegistrar(RegisterAllWindows);
    const auto login = StartProgram(app.arguments().mid(1));
    const int rc = QApplication::exec();
    setPrompts(nullptr);
    return rc;
}
