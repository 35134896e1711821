#pragma once

// An open drop-down list of a list box that has nothing chosen yet (a window's office
// list before the first pick) shows no line highlighted, and the first Down takes its
// first line, as in every grid and list. Qt's list makes its first line current,
// unseen, when it takes the focus on opening, so that Down went to the second.
// Installed once for the whole program, by the first task window or dialog made
// (WindowKeys).
void FirstDownInOpenLists();
