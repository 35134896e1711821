/*
 * Probes how controls react to the mouse wheel when they do not have the focus. TurnWheel builds a
 * spontaneous wheel event at a widget's centre and sends it to the top-level QWindow, so Qt routes
 * it as it routes platform input. WheelReaches checks that nothing else covers that centre, and
 * WheelValue reads what a combo box, spin box or tab bar shows. WheelChangesUnfocused ties these
 * together: it gathers the wheel-stepping controls of one window, brings each into view, takes the
 * focus off it, turns it both ways and reports any change of value or focus.
 */
#include "support/wheel_probe.h"

#include "shell/input/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace {

QString nameOf(const QWidget *w)
{
    // A widget without an object name is named by its class, prefixed by its parent's path, and
    // this repeats up to the nearest named ancestor. For example, an unnamed QComboBox under a
    // widget named "form" becomes "form/QComboBox".
    QString path = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const QWidget *p = w->parentWidget(); p && w->objectName().isEmpty())
        path = nameOf(p) + u'/' + path;
    return path;
}

// Makes current the tab page that holds the control, and every page above it.
void showPagesOf(QWidget *control)
{
    // Walks up from the control, and each widget that is a page in a QTabWidget's stack is made
    // current, so nested tab pages all open.
    for (QWidget *w = control; w; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->currentWidget() != w)
            tabs->setCurrentWidget(w);
    }
    // Lets the page switches be handled before any scroll area is asked where the control lies.
    QApplication::processEvents();
    // Every enclosing scroll area scrolls, with zero margins, not only the nearest one.
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(control, 0, 0);
    QApplication::processEvents();
}

} // namespace

void TurnWheel(QWidget *over, int notches)
{
    QWidget *window = over->window();
    const QPoint at = over->rect().center();
    // One notch is an angle delta of 120, which follows Qt's wheel convention. The position is in
    // window coordinates because the event goes to the window, not to the control.
    QWheelEvent wheel(over->mapTo(window, QPointF(at)), over->mapToGlobal(QPointF(at)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As QTest sends its key events: spontaneous, straight through the application.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Sent to the QWindow, so Qt's window dispatch chooses the widget under the point, as it does
    // for real input.
    qApp->notify(window->windowHandle(), &wheel);
}

bool WheelReaches(QWidget *over)
{
    QWidget *window = over->window();
    // childAt gives the deepest child at the point. A sibling or overlay lying over the centre
    // makes the hit neither the control nor one of its descendants.
    const QWidget *hit = window->childAt(over->mapTo(window, over->rect().center()));
    return hit && (hit == over || over->isAncestorOf(hit));
}

QString WheelValue(const QWidget *control)
{
    // The index and the text together, so two entries with the same text still read as different.
    if (auto *list = qobject_cast<const QComboBox *>(control))
        return QString::number(list->currentIndex()) + u' ' + list->currentText();
    if (auto *box = qobject_cast<const QAbstractSpinBox *>(control))
        return box->text();
    if (auto *strip = qobject_cast<const QTabBar *>(control))
        return QString::number(strip->currentIndex());
    // Any other widget gives an empty string, so it can never report a changed value.
    return {};
}

QStringList WheelChangesUnfocused(QWidget *window, int *wheeled)
{
    QStringList changes;
    int turned = 0;
    // A wheel that does change something may rebuild what the window holds.
    QList<QPointer<QWidget>> controls;
    // Comparing top-level windows leaves out children of separate windows such as popups. It also
    // allows window to be any widget inside the window.
    for (QWidget *control : window->findChildren<QWidget *>())
        if (TakesWheelSteps(control) && control->window() == window->window())
            controls << control;
    // Guarded pointers: a control destroyed by an earlier turn's effect becomes null and is
    // skipped.
    for (const QPointer<QWidget> &control : controls) {
        if (!control)
            continue;
        showPagesOf(control);
        // A hidden or covered control is reported, but it is not turned and not counted in
        // wheeled.
        if (!control->isVisible() || !WheelReaches(control)) {
            changes << nameOf(control) + QStringLiteral(": out of reach");
            continue;
        }
        QPointer<QWidget> focus = QApplication::focusWidget();
        // The focus is moved off the control and its descendants, so the wheel meets it unfocused.
        // The focus widget is then read again, since clearing moves it.
        if (focus && (focus == control || control->isAncestorOf(focus) || control->hasFocus())) {
            control->clearFocus();
            focus = QApplication::focusWidget();
        }
        // One notch towards the user first, then one away. The loop stops at the first turn that
        // changes the value or the focus, so each control gives at most one line.
        for (int notches : {-1, 1}) {
            const QString before = WheelValue(control);
            TurnWheel(control, notches);
            QApplication::processEvents();
            // The turn may have destroyed the control, and then there is nothing to compare.
            if (!control)
                break;
            if (WheelValue(control) != before)
                changes << nameOf(control) + QStringLiteral(": ") + before + QStringLiteral(" -> ") + WheelValue(control);
            else if (QApplication::focusWidget() != focus)
                changes << nameOf(control) + QStringLiteral(": took the focus");
            else
                continue;
            break;
        }
        // Counted once turned, whether or not anything changed.
        ++turned;
    }
    if (wheeled)
        *wheeled = turned;
    return changes;
}
