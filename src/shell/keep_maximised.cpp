#include "shell/keep_maximised.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>

KeepMaximised::KeepMaximised(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool KeepMaximised::eventFilter(QObject *watched, QEvent *event)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    if (!sub)
        return false;
    if (watched == m_window && event->type() == QEvent::Show) {
        if (!m_watchingFrame) {
            sub->installEventFilter(this);
            m_watchingFrame = true;
        }
        sub->showMaximized();
    } else if (watched == sub && event->type() == QEvent::WindowActivate && !sub->isMaximized()) {
        // Maximised again whenever it is activated.
        QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
    }
    return false;
}
