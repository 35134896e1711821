/*
 * Turns clicks, highlight moves and Enter on an item view into calls of one chosen callback. The
 * follower is parented to the view and watches the viewport for mouse presses, and the view itself
 * for Enter when that is enabled. m_pressing and m_pressMoved pair each press with its click, so a
 * click whose press already moved the current row is handled once. m_ownMove, set through
 * ownMove(), silences the window's own moves.
 */
#include "shell/current_row_follower.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTreeWidget>
#include <utility>

CurrentRowFollower::CurrentRowFollower(QAbstractItemView *view, std::function<void(const QModelIndex &)> chosen,
                                       Moves moves, Enter enter)
    : QObject(view), m_view(view), m_chosen(std::move(chosen)), m_enterChooses(enter == Enter::Chooses)
{
    // Row changes are handed on only with Moves::Follow; with Ignore, only clicks and Enter
    // choose.
    if (moves == Moves::Follow) {
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    if (m_ownMove || !current.isValid())
                        return;
                    // Records whether this move came from a mouse press, so that the click ending
                    // that press does not choose again.
                    m_pressMoved = m_pressing;
                    m_chosen(current);
                });
    }
    // A mouse press moves the current row before the click that ends it: that click
    // was handled with the move. A click on the row already current moves nothing.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        m_pressing = false;
        // std::exchange also resets the flag, so the next click starts clean.
        if (!std::exchange(m_pressMoved, false))
            m_chosen(index);
    });
    // Mouse presses reach the viewport, not the view; key events are watched on the view only when
    // Enter chooses.
    view->viewport()->installEventFilter(this);
    if (m_enterChooses)
        view->installEventFilter(this);
}

bool CurrentRowFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_pressing = true;
        m_pressMoved = false;
    } else if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With no valid current row, Enter passes on to the default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
            // Taken here, so that it does not go on to a dialog's default button.
            m_chosen(m_view->currentIndex());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Maps each index to its tree item; an index with no item chooses nothing.
CurrentRowFollower *ChooseTreeNodes(QTreeWidget *tree, CurrentRowFollower::Moves moves,
                                    std::function<void(QTreeWidgetItem *)> chosen)
{
    return new CurrentRowFollower(
        tree,
        [tree, chosen = std::move(chosen)](const QModelIndex &index) {
            if (QTreeWidgetItem *node = tree->itemFromIndex(index))
                chosen(node);
        },
        moves, CurrentRowFollower::Enter::Chooses);
}
