#include "shell/input/grid_keys.h"

#include <QTableView>

QTableView *TabLeavesGrid(QTableView *grid)
{
    // Without its own Tab navigation the view hands Tab to QWidget, which moves the
    // focus along the window's chain as for any control.
    grid->setTabKeyNavigation(false);
    return grid;
}

QWidget *ControlBeforeGrid(QTableView *grid)
{
    // As Qt's own Shift+Tab picks a stop: it takes the focus by Tab, is on show and
    // enabled and hands the focus to no other. The grid's own children are passed over.
    QWidget *window = grid->window();
    for (QWidget *w = grid->previousInFocusChain(); w && w != grid; w = w->previousInFocusChain()) {
        const bool stop = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled()
            && !w->focusProxy();
        if (stop && window->isAncestorOf(w) && !grid->isAncestorOf(w))
            return w;
    }
    return nullptr;
}
