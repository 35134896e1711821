#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class QWidget;

// Walks a window by Tab, as a keyboard user does.

// Whether Tab stops at the control where it stands: it takes the focus by Tab, is on
// show and enabled, and hands the focus to no other.
bool IsTabStop(const QWidget *w);
// The stop before the control in its window's focus chain, where Shift+Tab goes, and
// the first stop of the window that holds the control. Tab goes round within a
// window of the main window's work area as within a dialog.
QWidget *TabStopBefore(QWidget *w);
QWidget *FirstTabStop(QWidget *inWindow);
// Gives the control the focus by Tab from the stop before it, as the user does: the
// window then shows the focus as after any key that moved it. False when Tab went
// elsewhere.
bool FocusByTab(QWidget *control);
// A date box passes Tab from part to part; from the day, its last part, Tab goes on.
// Puts the cursor there, so that Tab leaves the box however the box handles Tab.
void LeaveFromLastPart(QWidget *control);
// Presses Tab from the control with the focus, at most `bound` times, until the focus
// is on the control named `until`: the names of the controls it stopped at, in order.
QStringList TabStopsUntil(QWidget *from, const QString &until, int bound);
// Presses Tab from the control with the focus until the focus comes back to a control
// it had already been on, or leaves the window, at most `bound` times: the controls it
// stopped at, in order, the first included. atEachStop runs at each while it has the
// focus.
QList<QWidget *> TabChainFrom(QWidget *first, int bound,
                              const std::function<void(QWidget *)> &atEachStop = {});
// The control's name and class, for a failing check to say where the focus was.
QString ControlName(const QWidget *w);
// What the window shows in its boxes, lists, check boxes and labels, one line each,
// without what lies inside `except`.
QStringList ShownTexts(const QWidget *window, const QWidget *except);
