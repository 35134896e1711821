#pragma once

class QMenuBar;

// A menu bar that has the keys shows which menu they open. After Alt alone, or
// Escape out of an open menu, the bar takes Left, Right and Down, and the title they
// act on (the first after Alt, the one whose menu was closed after Escape) is drawn
// highlighted, as the title of an open menu is. Qt's Fusion style, the one used here
// under X and offscreen, highlights a title only while its menu is open, so that a
// keyboard user saw no title marked. A title the mouse merely passes over stays as
// the style draws it. The bar keeps this look for its whole life.
void ShowMenuBarFocus(QMenuBar *bar);
