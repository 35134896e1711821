#pragma once

class QTableView;
class QWidget;

// Keys of a grid as in any other control: Tab and Shift+Tab move the focus on to the
// next or previous control and leave the highlight where it is; the arrow keys, Page
// Up/Down and Home/End move inside the grid. (A grid's own Tab goes from cell to cell
// and wraps round for ever, so that the keyboard user never gets out, and where the
// window follows the rows each wrap would choose one.) Every grid maker calls it on
// the grid it makes, which it returns.
QTableView *TabLeavesGrid(QTableView *grid);

// The control before the grid, where Shift+Tab from the grid goes: for an editor laid
// over the grid's cells that is left backwards out of the grid. Null when there is
// none.
QWidget *ControlBeforeGrid(QTableView *grid);
