#pragma once

class QAbstractButton;
class QWidget;

// A control that its button shows and hides over the others of its window, as the
// item trees that open at their item box. The window places, shows and hides it;
// this adds the keys:
// - opened from its button (a click, Space, or Enter where WindowKeys or DialogKeys
//   presses it), it takes the focus, so that the arrows move in it, as in an open
//   list;
// - Escape in its window, while it shows, hides it and gives the focus back to its
//   button (WindowKeys and DialogKeys call HideOpenPopUp).
void MakePopUp(QWidget *popUp, QAbstractButton *opener);

// Hides the window's pop-up that shows, if any, and gives the focus back to its
// button; false when none showed.
bool HideOpenPopUp(QWidget *window);
