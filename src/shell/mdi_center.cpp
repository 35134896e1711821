#include "shell/mdi_center.h"

#include "shell/main_window.h"

#include <QMdiSubWindow>

#include <algorithm>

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
    // A window larger than the area starts at its top-left corner instead, so
    // that its caption stays in reach.
    frame->move(std::max(0, (client.width() - own.width()) / 2), std::max(0, (client.height() - own.height()) / 2));
}

void CloseTaskWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}
