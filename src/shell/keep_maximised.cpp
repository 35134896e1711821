#include "shell/keep_maximised.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>

KeepMaximised::KeepMaximised(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void KeepMaximised::maximiseLater(QMdiSubWindow *sub)
{
    QTimer::singleShot(0, sub, [sub] {
        if (!sub->isMaximized() && !sub->isMinimized())
            sub->showMaximized();
    });
}

bool KeepMaximised::eventFilter(QObject *watched, QEvent *event)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    if (!sub)
        return false;
    if (watched == m_window && event->type() == QEvent::Show) {
        if (!m_watchingFrame) {
            // Opens maximised.
            sub->installEventFilter(this);
            m_watchingFrame = true;
            sub->showMaximized();
        } else {
            // Shown again by its frame, restored from its minimised state: the
            // frame is still changing its state and size, and maximising it in
            // the middle left the window at its old size with its controls heaped
            // in a corner.
            maximiseLater(sub);
        }
    } else if (watched == sub && event->type() == QEvent::WindowActivate) {
        // Maximised again whenever it is activated.
        maximiseLater(sub);
    }
    return false;
}
