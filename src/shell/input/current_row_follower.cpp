#include "shell/input/current_row_follower.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <utility>

namespace {

bool SameRow(const QModelIndex &a, const QModelIndex &b)
{
    return a.isValid() && b.isValid() && a.row() == b.row() && a.parent() == b.parent();
}

} // namespace

CurrentRowFollower::CurrentRowFollower(QAbstractItemView *view, std::function<void(const QModelIndex &)> chosen,
                                       Moves moves, Enter enter)
    : QObject(view), m_view(view), m_chosen(std::move(chosen)), m_follow(moves == Moves::Follow),
      m_enterChooses(enter == Enter::Chooses)
{
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_keyOnView)
                    m_keyMovedTo = current;
                if (m_pressing)
                    m_pressMoved = true;
            });
    // The view clicks when press and release fall on the same cell, and not on a
    // tree's expand sign.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_delivering)
            m_clicked = index;
    });
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool CurrentRowFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (m_delivering)
        return false;
    if (watched == m_view) {
        switch (event->type()) {
        case QEvent::KeyPress:
            keyPressed(event);
            return true;
        case QEvent::FocusIn:
            focusIn(event);
            return true;
        default:
            return false;
        }
    }
    if (watched == m_view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressed(watched, event, false);
            return true;
        case QEvent::MouseButtonDblClick:
            mousePressed(watched, event, true);
            return true;
        case QEvent::MouseButtonRelease:
            mouseReleased(watched, event);
            return true;
        default:
            return false;
        }
    }
    return false;
}

void CurrentRowFollower::deliver(QObject *watched, QEvent *event)
{
    const QScopedValueRollback<bool> delivering(m_delivering, true);
    QCoreApplication::sendEvent(watched, event);
    // It went its whole way, to the parents too where the view left it: the delivery
    // this filter interrupted ends here.
    event->accept();
}

void CurrentRowFollower::keyPressed(QEvent *event)
{
    const int key = static_cast<QKeyEvent *>(event)->key();
    const QModelIndex current = m_view->currentIndex();
    if (m_enterChooses && (key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
        // Taken here, so that it does not go on to a dialog's buttons.
        event->accept();
        m_chosen(current);
        return;
    }
    m_keyMovedTo = QPersistentModelIndex();
    {
        const QScopedValueRollback<bool> keyOnView(m_keyOnView, true);
        deliver(m_view, event);
    }
    const QModelIndex moved = std::exchange(m_keyMovedTo, QPersistentModelIndex());
    if (m_follow && moved.isValid() && moved == m_view->currentIndex())
        m_chosen(moved);
}

void CurrentRowFollower::focusIn(QEvent *event)
{
    // A view that takes the focus with no current row makes its first row current;
    // nobody chose it, so it goes again.
    const bool hadCurrent = m_view->currentIndex().isValid();
    deliver(m_view, event);
    if (!hadCurrent && m_view->currentIndex().isValid())
        m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CurrentRowFollower::mousePressed(QObject *watched, QEvent *event, bool twice)
{
    m_beforePress = m_view->currentIndex();
    m_selectionBeforePress = m_view->selectionModel()->selection();
    m_leftPress = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    m_secondClick = twice;
    m_pressMoved = false;
    m_pressing = true;
    deliver(watched, event);
}

void CurrentRowFollower::mouseReleased(QObject *watched, QEvent *event)
{
    if (!m_pressing) {
        deliver(watched, event);
        return;
    }
    m_pressing = false;
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    m_clicked = QPersistentModelIndex();
    deliver(watched, event);
    const QModelIndex clicked = std::exchange(m_clicked, QPersistentModelIndex());
    const QModelIndex current = m_view->currentIndex();
    if (m_leftPress && clicked.isValid()) {
        // A double click's second press on the row its first chose chooses it once.
        if (!m_secondClick || m_pressMoved)
            m_chosen(clicked);
        return;
    }
    // A drag chooses the row under its release when the drag left it highlighted.
    if (m_leftPress && m_pressMoved && SameRow(m_view->indexAt(at), current)) {
        m_chosen(current);
        return;
    }
    // Otherwise the highlight goes back to the row chosen before the press.
    if (current != m_beforePress || m_view->selectionModel()->selection() != m_selectionBeforePress) {
        m_view->selectionModel()->select(m_selectionBeforePress, QItemSelectionModel::ClearAndSelect);
        m_view->selectionModel()->setCurrentIndex(m_beforePress, QItemSelectionModel::NoUpdate);
    }
}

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
