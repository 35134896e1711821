#pragma once

class QWidget;

// The mouse wheel changes only what the user is working in. A wheel turned over a
// date box, a list or a tab strip that does not have the focus changes nothing and
// does not give it the focus; it goes on to the view around it, which may scroll.
// One with the focus keeps its usual wheel, and so does an open list.
//
// Guards every such control of the window: those it holds now and, since a window's
// subclass or its loading may add more, those it holds whenever it is shown.
void GuardWheel(QWidget *window);

// Whether a control is a date box, a list or a tab strip.
bool TakesWheelSteps(const QWidget *control);
