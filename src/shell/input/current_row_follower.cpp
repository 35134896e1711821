#include "shell/input/current_row_follower.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTreeWidget>
#include <utility>

namespace {

bool SameRow(const QModelIndex &a, const QModelIndex &b)
{
    return a.isValid() && b.isValid() && a.row() == b.row() && a.parent() == b.parent();
}

// Reaches the view's handling of its viewport's events, which its scroll area's own
// filter on the viewport calls.
struct ViewportAccess : QAbstractItemView
{
    using QAbstractItemView::viewportEvent;
};

// The first or last row on show, for Home or End in a grid that highlights whole
// rows: Qt's own would move along the row, where nothing changes on show. Invalid for
// any other key or view, which the view handles itself.
QModelIndex RowAtEnd(const QAbstractItemView *view, const QKeyEvent *key)
{
    const auto *grid = qobject_cast<const QTableView *>(view);
    const QModelIndex current = view->currentIndex();
    const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
    if (!grid || !plain || !current.isValid() || grid->selectionBehavior() != QAbstractItemView::SelectRows
        || (key->key() != Qt::Key_Home && key->key() != Qt::Key_End))
        return {};
    const QHeaderView *rows = grid->verticalHeader();
    const bool home = key->key() == Qt::Key_Home;
    for (int i = 0; i < rows->count(); ++i) {
        const int row = rows->logicalIndex(home ? i : rows->count() - 1 - i);
        if (!rows->isSectionHidden(row))
            return current.siblingAtRow(row);
    }
    return {};
}

} // namespace

CurrentRowFollower::CurrentRowFollower(QAbstractItemView *view, std::function<void(const QModelIndex &)> chosen,
                                       Moves moves, Enter enter)
    : QObject(view), m_view(view), m_chosen(std::move(chosen)), m_follow(moves == Moves::Follow),
      m_enterChooses(enter == Enter::Chooses)
{
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_press.waiting)
            return;
        if (m_inView > 0)
            m_press.moved = true;
        else
            ownChange();
    });
    QAbstractItemModel *model = view->model();
    const auto rowsChanged = [this] {
        if (m_inView == 0)
            ownChange();
    };
    connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    // The view clicks when press and release fall on the same cell, and not on a
    // tree's expand sign.
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_releasing)
            m_clicked = index;
    });
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool CurrentRowFollower::eventFilter(QObject *watched, QEvent *event)
{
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
        case QEvent::MouseMove:
            handle(watched, event); // a drag's moves are the view's own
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

void CurrentRowFollower::handle(QObject *watched, QEvent *event)
{
    // Taken from here on as handled: whether it goes on to the parents is up to the
    // view, by accepting it or not, as when nothing watches it.
    const QScopedValueRollback<int> inView(m_inView, m_inView + 1);
    if (watched == m_view)
        static_cast<QObject *>(m_view)->event(event);
    else
        (m_view->*&ViewportAccess::viewportEvent)(event);
}

bool CurrentRowFollower::rowSelected(const QModelIndex &index) const
{
    return index.isValid() && m_view->selectionModel()->isSelected(index);
}

void CurrentRowFollower::keepHighlight(const QModelIndex &before, bool wasSelected)
{
    // In a list of several choices a click or Space on a chosen line takes it off.
    if (m_view->selectionMode() != QAbstractItemView::SingleSelection)
        return;
    if (!wasSelected || !SameRow(m_view->currentIndex(), before) || rowSelected(m_view->currentIndex()))
        return;
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
        command |= QItemSelectionModel::Rows;
    m_view->selectionModel()->select(m_view->currentIndex(), command);
}

void CurrentRowFollower::ownChange()
{
    if (m_press.waiting)
        m_press.void_ = true;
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
    const QPersistentModelIndex before = current;
    const bool wasSelected = rowSelected(current);
    if (const QModelIndex end = RowAtEnd(m_view, static_cast<QKeyEvent *>(event)); end.isValid()) {
        // In the column the current cell is in, as Up and Down keep it.
        const QScopedValueRollback<int> inView(m_inView, m_inView + 1);
        QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        if (m_view->selectionMode() == QAbstractItemView::NoSelection)
            command = QItemSelectionModel::NoUpdate;
        m_view->selectionModel()->setCurrentIndex(end, command);
        m_view->scrollTo(end);
        event->accept();
    } else {
        handle(m_view, event);
    }
    const QModelIndex moved = m_view->currentIndex();
    if (!moved.isValid() || SameRow(moved, before)) {
        keepHighlight(before, wasSelected);
        return;
    }
    if (m_follow)
        m_chosen(moved);
}

void CurrentRowFollower::focusIn(QEvent *event)
{
    // A view that takes the focus with no current row makes its first row current;
    // nobody chose it, so it goes again.
    const bool hadCurrent = m_view->currentIndex().isValid();
    handle(m_view, event);
    if (!hadCurrent && m_view->currentIndex().isValid())
        m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void CurrentRowFollower::mousePressed(QObject *watched, QEvent *event, bool twice)
{
    m_press = Press{};
    m_press.waiting = true;
    m_press.left = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    m_press.twice = twice;
    m_press.before = m_view->currentIndex();
    m_press.beforeSelected = rowSelected(m_press.before);
    m_press.selectionBefore = m_view->selectionModel()->selection();
    handle(watched, event);
}

void CurrentRowFollower::mouseReleased(QObject *watched, QEvent *event)
{
    if (!m_press.waiting) {
        handle(watched, event);
        return;
    }
    const Press press = std::exchange(m_press, Press{});
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    m_clicked = QPersistentModelIndex();
    {
        const QScopedValueRollback<bool> releasing(m_releasing, true);
        handle(watched, event);
    }
    const QModelIndex clicked = std::exchange(m_clicked, QPersistentModelIndex());
    // The window's own highlight stands over whatever the press began.
    if (press.void_)
        return;
    const QModelIndex current = m_view->currentIndex();
    if (press.left && clicked.isValid()) {
        keepHighlight(press.before, press.beforeSelected);
        // A double click's second press on the row its first chose chooses it once.
        if (!press.twice || press.moved)
            m_chosen(clicked);
        return;
    }
    // A drag chooses the row under its release when the drag left it highlighted.
    if (press.left && press.moved && SameRow(m_view->indexAt(at), current)) {
        m_chosen(current);
        return;
    }
    // Otherwise the highlight goes back to the row chosen before the press.
    if (current != press.before || m_view->selectionModel()->selection() != press.selectionBefore) {
        m_view->selectionModel()->select(press.selectionBefore, QItemSelectionModel::ClearAndSelect);
        m_view->selectionModel()->setCurrentIndex(press.before, QItemSelectionModel::NoUpdate);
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

CurrentRowFollower *GuardHighlight(QAbstractItemView *view)
{
    return new CurrentRowFollower(view, [](const QModelIndex &) {}, CurrentRowFollower::Moves::Ignore);
}
