#pragma once

#include <QObject>
#include <QScopedValueRollback>
#include <functional>

class QAbstractItemView;
class QEvent;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

// Hands the row a user chooses in a grid or tree to the window: a row clicked, and,
// where the window shows what the highlight is on, a move of the highlight however
// it got there (mouse, arrow keys, Page Up/Down, Home/End, with or without Ctrl), so
// that what a panel shows and what its buttons act on is always the highlighted row.
// A click on the row already current is handled too, and a click that moves the
// highlight only once. The window's own moves (loads, saves, voids that pick a row)
// are made under ownMove() and are not handed on.
class CurrentRowFollower : public QObject
{
public:
    enum class Moves { Follow, Ignore }; // Ignore: the keys only move the highlight
    enum class Enter { Chooses, Passes }; // Chooses: Enter chooses the highlighted row

    CurrentRowFollower(QAbstractItemView *view, std::function<void(const QModelIndex &)> chosen,
                       Moves moves = Moves::Follow, Enter enter = Enter::Passes);

    // While the returned guard lives, moves of the current row are the window's own.
    [[nodiscard]] QScopedValueRollback<bool> ownMove() { return QScopedValueRollback<bool>(m_ownMove, true); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view = nullptr;
    std::function<void(const QModelIndex &)> m_chosen;
    bool m_enterChooses = false;
    bool m_ownMove = false;
    bool m_pressing = false;   // a mouse press on the view waits for its click
    bool m_pressMoved = false; // that press moved the current row, already handled
};

// The same for a tree's nodes, Enter included.
CurrentRowFollower *ChooseTreeNodes(QTreeWidget *tree, CurrentRowFollower::Moves moves,
                                    std::function<void(QTreeWidgetItem *)> chosen);
