#pragma once

#include <QList>

class QWidget;

// Tab goes through the controls in the order given, which is the order in which
// the window reads: row by row, left to right, then along its buttons as they
// stand. Qt's own order is the order in which the controls were made, which a
// window built in parts (a button added beside a box later, a subclass's
// controls) does not read in. Shift+Tab goes the same way back. A control that is
// hidden or disabled is passed over, so a list may name every page of a tab
// widget in turn.
void SetTabOrder(const QList<QWidget *> &readingOrder);

// The same for the whole of a window, which also opens with the focus on the first
// control of the order. Left to Qt, a window opens on the first control of its focus
// chain, the oldest one, which in a window built in parts is not where it begins to
// read: a report opened on its grid, made by the frame before the report's selection.
void SetWindowTabOrder(const QList<QWidget *> &readingOrder);
