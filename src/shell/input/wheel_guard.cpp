#include "shell/input/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTabBar>
#include <QWidget>

namespace {

// On a control: drops a wheel unless the control has the focus. The ignored wheel
// goes on to the parents, as one that the control did not want.
class ControlGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        event->ignore();
        return true;
    }
};

// On a window: guards its controls again whenever it is shown.
class WindowGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

struct Guards
{
    ControlGuard *control;
    WindowGuard *window;
};

Guards guards()
{
    // They live as long as the application; a filter that is gone leaves its widgets.
    static QPointer<ControlGuard> control;
    static QPointer<WindowGuard> window;
    if (!control) {
        control = new ControlGuard(QCoreApplication::instance());
        window = new WindowGuard(QCoreApplication::instance());
    }
    return {control, window};
}

void guardControls(QWidget *window)
{
    ControlGuard *guard = guards().control;
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!TakesWheelSteps(w))
            continue;
        // Qt gives a wheel's target the focus before it sees the wheel, and a
        // control with the focus keeps its wheel: so the wheel takes no focus.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(guard); // once only, however often it is installed
    }
}

bool WindowGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show)
        guardControls(static_cast<QWidget *>(watched));
    return false;
}

} // namespace

bool TakesWheelSteps(const QWidget *control)
{
    return qobject_cast<const QComboBox *>(control) || qobject_cast<const QAbstractSpinBox *>(control)
           || qobject_cast<const QTabBar *>(control);
}

void GuardWheel(QWidget *window)
{
    guardControls(window);
    window->installEventFilter(guards().window);
}
