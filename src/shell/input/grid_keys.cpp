#include "shell/input/grid_keys.h"

#include <QTableView>

QTableView *TabLeavesGrid(QTableView *grid)
{
    // Without its own Tab navigation the view hands Tab to QWidget, which moves the
    // focus along the window's chain as for any control.
    grid->setTabKeyNavigation(false);
    return grid;
}
