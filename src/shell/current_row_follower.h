#pragma once

#include <QObject>
#include <QScopedValueRollback>
#include <functional>

class QAbstractItemView;
class QEvent;

// Handles a grid's current row as a click on it however the highlight got there
// (mouse, arrow keys, Page Up/Down, Home/End, with or without Ctrl), so that what a
// panel shows and what its buttons act on is always the highlighted row. A click on
// the row already current is handled too, and a click that moves the highlight only
// once. The window's own moves (loads, saves, voids that pick a row) are made under
// ownMove() and are not handled again.
class CurrentRowFollower : public QObject
{
public:
    CurrentRowFollower(QAbstractItemView *view, std::function<void()> clicked);

    // While the returned guard lives, moves of the current row are the window's own.
    [[nodiscard]] QScopedValueRollback<bool> ownMove() { return QScopedValueRollback<bool>(m_ownMove, true); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view = nullptr;
    std::function<void()> m_clicked;
    bool m_ownMove = false;
    bool m_pressing = false;   // a mouse press on the grid waits for its click
    bool m_pressMoved = false; // that press moved the current row, already handled
};
