#include "shell/mdi_center.h"

#include "shell/main_window.h"

#include <QMdiSubWindow>

void CenterInMdiClient(QWidget *window)
{
    MainWindow *main = MainWindow::instance();
    if (!window || !main)
        return;
    const QSize client = main->mdiArea()->viewport()->size();
    QWidget *frame = window;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame = sub;
    const QSize own = frame->isWindow() ? frame->frameGeometry().size() : frame->size();
    frame->move((client.width() - own.width()) / 2, (client.height() - own.height()) / 2);
}

void CloseTaskWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}
