#include "shell/frame_focus.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

class FrameFocus final : public QObject
{
public:
    explicit FrameFocus(QMdiSubWindow *frame) : QObject(frame), m_frame(frame)
    {
        frame->installEventFilter(this);
        // Connected after the frame's own handler, which passes the focus on.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!m_passingOn || now == m_frame)
                return;
            m_passingOn = false;
            QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(m_frame, &plain);
        });
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this] { takeBack(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_frame)
            return false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            m_passingOn = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        } else if (event->type() == QEvent::WindowStateChange
                   && !static_cast<QWindowStateChangeEvent *>(event)->isOverride()) {
            QWidget *focus = QApplication::focusWidget();
            QWidget *window = m_frame->widget();
            m_had = focus && window && window->isAncestorOf(focus) ? focus : nullptr;
        }
        return false;
    }

private:
    void takeBack()
    {
        QPointer<QWidget> had = m_had;
        m_had.clear();
        QWidget *now = QApplication::focusWidget();
        if (had && now != had && (!now || now == m_frame || m_frame->isAncestorOf(now)) && had->isVisible()
            && had->isEnabled() && had->focusPolicy() != Qt::NoFocus)
            had->setFocus(Qt::OtherFocusReason);
    }

    QMdiSubWindow *m_frame;
    bool m_passingOn = false; // took the focus by Tab, to pass it on into the window
    QPointer<QWidget> m_had;  // had the focus when the frame's state began to change
};

} // namespace

void KeepKeysInFrame(QMdiSubWindow *frame)
{
    new FrameFocus(frame);
}
