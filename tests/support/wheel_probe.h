#pragma once

#include <QStringList>

class QWidget;

// Turns the mouse wheel over a shown control as the platform does: a spontaneous
// wheel event to the control's window, which Qt hands to the widget under the point
// (the control's centre), first giving the focus to a widget that takes it by wheel.
// A positive number of notches turns the wheel away from the user.
void TurnWheel(QWidget *over, int notches);

// Whether the wheel over the control's centre reaches the control: the point lies on
// it, or on one of its own parts, in the window.
bool WheelReaches(QWidget *over);

// What a date box, a list or a tab strip shows: its date, its entry or its tab.
QString WheelValue(const QWidget *control);

// Every date box, list and tab strip of a shown window (not those of its popups), each
// brought into view (its tab page made current, its scroll area scrolled to it) and
// turned a notch towards the user and one away while something else has the focus.
// Returns what the wheel changed, one line per control: its value or the focus; a
// control that cannot be brought into view is named too. wheeled: how many were turned.
QStringList WheelChangesUnfocused(QWidget *window, int *wheeled = nullptr);
