/*
 * Two event filters installed on an item view. CellEditorKeys sets m_keyOnView when a key press
 * reaches the focused view and then lets the view move the current cell. currentMoved hands on the
 * new cell only while that flag stands, and releases, focus changes and mouse events clear it.
 * Enter, F2 and arrows at a grid edge are handled here and consumed. SpaceKey calls its callback
 * on Space and lets the event go on.
 */
#include "shell/input/cell_keys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <utility>

namespace {

bool Plain(const QKeyEvent *key)
{
    // The keypad counts as no modifier, so the keypad's Enter acts like Return.
    return key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
}

// Hands the current cell on Space; the view goes on to highlight it.
class SpaceKey final : public QObject
{
public:
    SpaceKey(QAbstractItemView *view, std::function<void(const QModelIndex &)> toggled)
        : QObject(view), m_view(view), m_toggled(std::move(toggled))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress || !m_view->hasFocus())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // It returns false whether or not it called back, so the view still highlights the cell
        // for Space.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && m_view->currentIndex().isValid())
            m_toggled(m_view->currentIndex());
        return false;
    }

private:
    QAbstractItemView *m_view;
    std::function<void(const QModelIndex &)> m_toggled;
};

} // namespace

CellEditorKeys::CellEditorKeys(QAbstractItemView *view, int editColumn,
                               std::function<void(const QModelIndex &)> reached)
    : QObject(view), m_view(view), m_editColumn(editColumn), m_reached(std::move(reached))
{
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { currentMoved(current); });
    view->installEventFilter(this);
    // The viewport needs a filter because mouse events go to it, not to the view, and they must
    // clear the flag.
    view->viewport()->installEventFilter(this);
}

bool CellEditorKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys typed in the editor come up to the view too; they are the editor's.
        if (watched == m_view && m_view->hasFocus())
            return keyPressed(event);
        break;
    // Whatever moves the current cell from here on is not that key's doing.
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        m_keyOnView = false;
        break;
    default:
        break;
    }
    return false;
}

bool CellEditorKeys::keyPressed(QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    const QModelIndex current = m_view->currentIndex();
    // The flag is set before the view handles the key. currentChanged fires during that handling,
    // which runs after this filter returns false.
    m_keyOnView = true;
    if (!current.isValid())
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (Plain(key) && (enter || key->key() == Qt::Key_F2)) {
        const QModelIndex cell = current.siblingAtColumn(m_editColumn);
        // The flag is cleared before setCurrentIndex so that currentMoved does not hand the same
        // cell a second time.
        m_keyOnView = false;
        m_view->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        m_reached(cell);
        event->accept();
        return true;
    }
    // A key that would move off the grid moves nothing, so no cell is made current.
    const bool atTop = key->key() == Qt::Key_Up && current.row() == 0;
    // With three rows, Down on row 2 gives 2 == 3 - 1, so atBottom is true.
    const bool atBottom =
        key->key() == Qt::Key_Down && current.row() == m_view->model()->rowCount(current.parent()) - 1;
    if (Plain(key) && current.column() == m_editColumn && (atTop || atBottom)) {
        m_keyOnView = false;
        m_reached(current);
        event->accept();
        return true;
    }
    return false;
}

void CellEditorKeys::currentMoved(const QModelIndex &current)
{
    // The view must also still have the focus. A move made while the editor is open does not
    // count.
    if (m_keyOnView && current.isValid() && m_view->hasFocus())
        m_reached(current);
}

void ToggleOnSpace(QAbstractItemView *view, std::function<void(const QModelIndex &)> toggled)
{
    new SpaceKey(view, std::move(toggled));
}
