#include "shell/input/focus_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace {

// Lies over the whole view, above its viewport, headers and scroll bars, and lets
// every click through to them.
class FocusFrame final : public QWidget
{
public:
    explicit FocusFrame(QWidget *view) : QWidget(view)
    {
        setObjectName(QStringLiteral("FocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(QWidget *view)
    {
        if (m_view == view)
            return;
        if (m_view)
            m_view->removeEventFilter(this);
        m_view = view;
        if (!view) {
            hide();
            return;
        }
        setParent(view);
        view->installEventFilter(this);
        setGeometry(view->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view) {
            if (event->type() == QEvent::Resize)
                setGeometry(m_view->rect());
            else if (event->type() == QEvent::ChildAdded)
                raise();
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        constexpr int kWidth = 2;
        QPainter painter(this);
        const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
        const QRect r = rect();
        painter.fillRect(r.x(), r.y(), r.width(), kWidth, colour);
        painter.fillRect(r.x(), r.bottom() - kWidth + 1, r.width(), kWidth, colour);
        painter.fillRect(r.x(), r.y(), kWidth, r.height(), colour);
        painter.fillRect(r.right() - kWidth + 1, r.y(), kWidth, r.height(), colour);
    }

private:
    QPointer<QWidget> m_view;
};

// The controls that show no focus of their own: a view draws it on its current cell
// alone, a multi-line box only by its caret, a tool button (the folder button beside
// a path) not at all.
QWidget *Framed(QWidget *focus)
{
    if (!qobject_cast<QAbstractItemView *>(focus) && !qobject_cast<QPlainTextEdit *>(focus)
        && !qobject_cast<QToolButton *>(focus))
        return nullptr;
    return focus->window()->windowType() == Qt::Popup ? nullptr : focus;
}

} // namespace

void AlwaysShowFocus()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    // Lives in the view it frames, and goes with it; the next view makes a new one.
    static QPointer<FocusFrame> frame;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        // The styles draw the focus in a window that has this, as after Tab.
        if (now)
            now->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        QWidget *view = Framed(now);
        if (!frame) {
            if (!view)
                return;
            frame = new FocusFrame(view);
        }
        frame->follow(view);
    });
}
