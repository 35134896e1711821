#include "shell/frame_focus.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

bool CanTakeKeys(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

class FrameFocus final : public QObject
{
public:
    explicit FrameFocus(QMdiSubWindow *frame) : QObject(frame), m_frame(frame)
    {
        frame->installEventFilter(this);
        // Connected after the frame's own handler, which passes the focus on and
        // activates the frame.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
        // Activated with the keys elsewhere (a window over it closed, chosen from the
        // menu), the frame would put them on the control it noted when it was left
        // last; a click that brought it forward since changed no note.
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (focus != m_frame && !m_frame->isAncestorOf(focus)))
                giveBack();
        });
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this] { takeBack(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_frame)
            return false;
        if (event->type() == QEvent::FocusIn && !m_forgetting) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            m_passingOn = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
            // A click on the title bar hands the keys on from the frame as well.
            m_restoring = !m_passingOn;
        } else if (event->type() == QEvent::WindowStateChange
                   && !static_cast<QWindowStateChangeEvent *>(event)->isOverride()) {
            QWidget *focus = QApplication::focusWidget();
            QWidget *window = m_frame->widget();
            m_had = focus && window && window->isAncestorOf(focus) ? focus : nullptr;
        }
        return false;
    }

private:
    void focusChanged(QWidget *now)
    {
        if (m_restoring && now) {
            m_restoring = false;
            if (giveBack())
                return;
        }
        if (now && now != m_frame && m_frame->isAncestorOf(now))
            m_last = now;
        if (!m_passingOn || now == m_frame)
            return;
        m_passingOn = false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        m_forgetting = true;
        QCoreApplication::sendEvent(m_frame, &plain);
        m_forgetting = false;
    }

    // Puts the keys back on the control that had them last; false when it cannot
    // take them (hidden, disabled, gone) or has them.
    bool giveBack()
    {
        QWidget *last = m_last;
        if (!CanTakeKeys(last) || !m_frame->isAncestorOf(last) || last->hasFocus())
            return false;
        last->setFocus(Qt::OtherFocusReason);
        return true;
    }

    void takeBack()
    {
        QPointer<QWidget> had = m_had;
        m_had.clear();
        QWidget *now = QApplication::focusWidget();
        if (had && now != had && (!now || now == m_frame || m_frame->isAncestorOf(now)) && CanTakeKeys(had))
            had->setFocus(Qt::OtherFocusReason);
    }

    QMdiSubWindow *m_frame;
    bool m_passingOn = false;  // took the focus by Tab, to pass it on into the window
    bool m_restoring = false;  // took the focus itself, to hand it on to a control
    bool m_forgetting = false; // its reason for the focus is being reset
    QPointer<QWidget> m_last;  // the control of the window that had the keys last
    QPointer<QWidget> m_had;   // had the focus when the frame's state began to change
};

} // namespace

void KeepKeysInFrame(QMdiSubWindow *frame)
{
    new FrameFocus(frame);
}
