/*
 * On each focus change, clears the current line that Qt gives the drop-down view of a list box
 * with nothing chosen, so that the first Down lands on its first line.
 */
#include "shell/input/list_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>

void FirstDownInOpenLists()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *before, QWidget *now) {
        auto *view = qobject_cast<QAbstractItemView *>(now);
        // A focus move within the open list is no opening, so it keeps its current line.
        if (!view || !view->window()->parentWidget() || (before && before->window() == view->window()))
            return;
        // The open list is a pop-up window of its list box.
        auto *list = qobject_cast<QComboBox *>(view->window()->parentWidget());
        if (list && list->view() == view && list->currentIndex() < 0 && view->currentIndex().isValid())
            view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
}
