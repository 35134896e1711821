/*
 * Moves keyboard focus through a window as Tab does and reports what it finds. StopsAround
 * rebuilds a window's stops from Qt's focus chain, and TabStopBefore and FirstTabStop use it.
 * FocusByTab, TabStopsUntil and TabChainFrom press real Tab keys and read QApplication's focus
 * widget after each press, calling LeaveFromLastPart first so that a date box lets the key
 * through. ShownTexts and ControlName turn widgets into text for failure messages.
 */
#include "support/tab_walk.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>

bool IsTabStop(const QWidget *w)
{
    // A widget with a focus proxy passes its focus on, so the proxy is the stop, not the widget.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

namespace {

// The stops of the window that holds the control, in the order of its focus chain.
QList<QWidget *> StopsAround(QWidget *w)
{
    QWidget *area = w->window();
    // The last sub-window met on the way up is the outermost one under the top-level window, so
    // Tab cycles within it rather than through the whole main window.
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(p))
            area = p;
    QList<QWidget *> stops;
    // The chain is a ring through the top-level window's widgets. The walk goes once round from
    // the area back to it and keeps only stops inside the area, so the area itself never enters
    // the list.
    for (QWidget *p = area->nextInFocusChain(); p != area; p = p->nextInFocusChain())
        if (IsTabStop(p) && area->isAncestorOf(p))
            stops << p;
    return stops;
}

} // namespace

QWidget *TabStopBefore(QWidget *w)
{
    const QList<QWidget *> stops = StopsAround(w);
    const qsizetype at = stops.indexOf(w);
    // Wraps from the first stop to the last: with four stops and the control at 0, (0 + 4 - 1) % 4
    // = 3.
    return at < 0 || stops.size() < 2 ? nullptr : stops.at((at + stops.size() - 1) % stops.size());
}

QWidget *FirstTabStop(QWidget *inWindow)
{
    const QList<QWidget *> stops = StopsAround(inWindow);
    return stops.isEmpty() ? nullptr : stops.first();
}

bool FocusByTab(QWidget *control)
{
    QWidget *before = TabStopBefore(control);
    if (!before)
        return false;
    before->setFocus(Qt::TabFocusReason);
    // Without this, Tab on a date box that stands before the control would only move to the box's
    // next part.
    LeaveFromLastPart(before);
    QTest::keyClick(before, Qt::Key_Tab);
    return QApplication::focusWidget() == control;
}

void LeaveFromLastPart(QWidget *control)
{
    if (auto *date = qobject_cast<QDateTimeEdit *>(control))
        date->setCurrentSectionIndex(date->sectionCount() - 1);
}

QStringList TabStopsUntil(QWidget *from, const QString &until, int bound)
{
    QStringList stops;
    QWidget *focus = from;
    // Stops after bound presses, on the named control, or when nothing has the focus; in that last
    // case "(nothing)" is the final name.
    for (int i = 0; i < bound && focus && focus->objectName() != until; ++i) {
        LeaveFromLastPart(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        stops << (focus ? focus->objectName() : QStringLiteral("(nothing)"));
    }
    return stops;
}

QList<QWidget *> TabChainFrom(QWidget *first, int bound, const std::function<void(QWidget *)> &atEachStop)
{
    QList<QWidget *> chain{first};
    QWidget *focus = first;
    for (int i = 0; i < bound; ++i) {
        if (atEachStop)
            atEachStop(focus);
        LeaveFromLastPart(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        // The control that ends the walk, whether a repeat or one in another window, is left out
        // of the chain.
        if (!focus || chain.contains(focus) || focus->window() != first->window())
            break;
        chain << focus;
    }
    return chain;
}

QStringList ShownTexts(const QWidget *window, const QWidget *except)
{
    QStringList shown;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (except && (w == except || except->isAncestorOf(w)))
            continue;
        QString value;
        // The casts are tried in this order, so a date box counts as a spin box and a check box as
        // a button, with its checked state shown as [x].
        if (auto *box = qobject_cast<const QLineEdit *>(w))
            value = box->text();
        else if (auto *list = qobject_cast<const QComboBox *>(w))
            value = list->currentText();
        else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
            value = spin->text();
        else if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
            value = text->toPlainText();
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            value = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (auto *label = qobject_cast<const QLabel *>(w))
            value = label->text();
        else
            continue;
        shown << w->objectName() + u'=' + value + (w->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return shown;
}

QString ControlName(const QWidget *w)
{
    return w ? w->objectName() + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className()) + u')'
             : QStringLiteral("nothing");
}
