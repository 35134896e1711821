#include "shell/latest_pick.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

bool LatestPick::pause(int pick, QWidget *window)
{
    const QPointer<QWidget> alive = window;
    const bool painting = window && window->updatesEnabled();
    if (painting)
        window->setUpdatesEnabled(false);
    QCoreApplication::processEvents();
    if (window && !alive)
        return false; // gone, and this object may have gone with it: touch nothing
    if (painting)
        window->setUpdatesEnabled(true);
    return isLatest(pick);
}
