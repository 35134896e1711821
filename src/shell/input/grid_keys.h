#pragma once

class QTableView;

// Keys of a grid as in any other control: Tab and Shift+Tab move the focus on to the
// next or previous control and leave the highlight where it is; the arrow keys, Page
// Up/Down and Home/End move inside the grid. (A grid's own Tab goes from cell to cell
// and wraps round for ever, so that the keyboard user never gets out, and where the
// window follows the rows each wrap would choose one.) Every grid maker calls it on
// the grid it makes, which it returns.
QTableView *TabLeavesGrid(QTableView *grid);
