#include "shell/input/modal_return.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <QWindow>

namespace {

// Watches every modal window of the application open and close.
class ModalReturn final : public QObject
{
public:
    explicit ModalReturn(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) { focusWindowChanged(now); });
    }

    // The window that the modal windows closed last hand back to, while it waits.
    QWidget *handingBackTo() const { return m_handBack && m_handBack->isVisible() ? m_handBack.data() : nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Once the user acts, a window that loses the keyboard was left by the user.
        if (event->spontaneous() && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
            m_holding.clear();
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !watched->isWidgetType()
            || event->spontaneous())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || !window->isModal())
            return false;
        if (event->type() == QEvent::Show)
            opened(window);
        else
            closed(window);
        return false;
    }

private:
    struct Opened
    {
        QPointer<QWidget> modal;
        QPointer<QWidget> from; // the window the user was in when it opened
    };

    void opened(QWidget *modal)
    {
        forget(modal);
        QWidget *from = WindowInUse();
        if ((!from || from == modal) && modal->parentWidget())
            from = modal->parentWidget()->window();
        m_open.append(Opened{modal, from == modal ? nullptr : from});
    }

    void closed(QWidget *modal)
    {
        QPointer<QWidget> from = forget(modal);
        if (!from && modal->parentWidget()) // opened before the watch began
            from = modal->parentWidget()->window();
        // A box that closes just before its dialog hands back to the dialog; the
        // dialog's closing, which comes later, decides.
        m_handBack = from;
        if (!m_waiting) {
            m_waiting = true;
            QTimer::singleShot(0, this, [this] { handBack(); });
        }
    }

    // Takes the modal window's entry out; gives the window it came from.
    QPointer<QWidget> forget(QWidget *modal)
    {
        QPointer<QWidget> from;
        m_open.removeIf([&](const Opened &o) {
            if (o.modal && o.modal != modal)
                return false;
            if (o.modal)
                from = o.from;
            return true;
        });
        return from;
    }

    void handBack()
    {
        m_waiting = false;
        QWidget *target = QApplication::activeModalWidget();
        if (!target)
            target = handingBackTo();
        m_handBack.clear();
        // A list or calendar the user opened meanwhile keeps the keyboard.
        if (!target || QApplication::activePopupWidget())
            return;
        target = target->window();
        if (QApplication::activeWindow() != target)
            target->activateWindow();
        m_holding = target;
        m_handedBack.start();
    }

    // The window manager may take the keyboard from the window handed back to after
    // the program gave it, when it comes late to the closed window (a busy
    // machine): the window was active with the focus on its button, then no window
    // was. Lost to no window of the program before the user did anything, shortly
    // after the hand-back, the keyboard is asked for once more.
    void focusWindowChanged(QWindow *now)
    {
        if (now)
            return;
        if (!m_holding || !m_holding->isVisible() || QApplication::activeModalWidget()
            || QApplication::activePopupWidget() || m_handedBack.elapsed() > kHoldMs) {
            m_holding.clear();
            return;
        }
        QWidget *window = m_holding;
        m_holding.clear();
        window->activateWindow();
    }

    static constexpr qint64 kHoldMs = 2000;

    QVector<Opened> m_open;
    QPointer<QWidget> m_holding; // handed back to, and held while the window manager catches up
    QElapsedTimer m_handedBack;
    QPointer<QWidget> m_handBack;
    bool m_waiting = false;
};

QPointer<ModalReturn> &installed()
{
    static QPointer<ModalReturn> filter;
    return filter;
}

} // namespace

void ReturnAfterModals()
{
    if (installed() || !qApp)
        return;
    installed() = new ModalReturn(qApp);
    qApp->installEventFilter(installed());
}

QWidget *WindowInUse()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return installed() ? installed()->handingBackTo() : nullptr;
}
