#include "app/register_windows.h"
#include "common/db_connection.h"
#include "common/prompts.h"
#include "shell/login_window.h"
#include "shell/qt_translations.h"
#include "shell/startup.h"
#include "shell/widget_prompts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallQtChineseTranslations(&app);
    UseChineseLocale();
    WidgetPrompts widgetPrompts;
    setPrompts(&widgetPrompts);
    MainWindow::SetWindowRegistrar(RegisterAllWindows);
    int rc = 0;
    {
        // The login window owns the main window: both go while the application exists.
        const auto login = StartProgram(app.arguments().mid(1));
        rc = QApplication::exec();
    }
    // Qt's SQL module must still be there when the connection is released.
    DbConnection::close();
    setPrompts(nullptr);
    return rc;
}
