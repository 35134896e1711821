#pragma once

#include <QList>

class QStatusBar;
class QWidget;

// The status bar the ledger and report windows share ("StatusBar1", no size grip).
QStatusBar *MakeLoginStatusBar(QWidget *window);

// Fills the bar with the login's panels: captions and the operator's, department's and
// post's names, then today and the time, which a timer on the bar keeps current.
// minimumWidthsTwips: the least width of each of the first panels; 0 or none leaves one free.
void FillLoginStatusBar(QStatusBar *bar, const QList<int> &minimumWidthsTwips = {});
