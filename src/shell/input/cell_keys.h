#pragma once

#include <QObject>
#include <functional>

class QAbstractItemView;
class QEvent;
class QModelIndex;

// Opens a grid's in-cell editor by keys, as a click on the cell opens it. A window
// that lays its own editor over the cells of one column opens it where a click
// lands; a user without the mouse needs the same from the keys. While the view itself
// has the focus (not the editor over it):
// - a key that makes another cell current (arrows, Home/End, Page Up/Down, with or
//   without Ctrl) hands that cell to the window, as a click on it would;
// - Up or Down in the editor's column with no row to move to hands the current cell
//   again, so that a grid of one row opens it too;
// - Enter or F2 makes the current row's cell in the editor's column current and hands
//   it; that Enter goes no further, so it presses no button.
// Nothing else hands a cell: not a mouse press or drag (the window takes its clicks
// itself), not the view's own move when it takes the focus, not keys typed in the
// editor, and not the window's own moves of the current cell.
//
// Parented to the view.
class CellEditorKeys : public QObject
{
public:
    CellEditorKeys(QAbstractItemView *view, int editColumn, std::function<void(const QModelIndex &)> reached);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(QEvent *event);
    void currentMoved(const QModelIndex &current);

    QAbstractItemView *m_view;
    int m_editColumn;
    std::function<void(const QModelIndex &)> m_reached;
    bool m_keyOnView = false; // the last thing the view took was a key pressed on it
};

// Space on a grid's current cell does what the window gives it (ticks or unticks a
// column, say), as a click there does; the view then highlights the cell as usual.
// Space with a modifier keeps the view's own meaning.
void ToggleOnSpace(QAbstractItemView *view, std::function<void(const QModelIndex &)> toggled);
