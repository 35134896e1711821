#pragma once

#include <QItemSelection>
#include <QObject>
#include <QPersistentModelIndex>
#include <functional>

class QAbstractItemView;
class QEvent;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

// Hands the row a user chooses in a grid or tree to the window, so that what a panel
// shows and what its buttons act on is the row the user chose. A row is chosen when
//  - a left click ends on it (press and release on the same row, the row already
//    current too), or a drag with the button held ends on the row it left highlighted;
//  - a key pressed on the view moves the highlight onto it (arrows, Page Up/Down,
//    Home/End, with or without Ctrl), where the window follows the highlight;
//  - Enter is pressed on it, where Enter chooses.
// Nothing else chooses: not the view's own move when it takes the focus (which this
// class undoes, so that no row stands highlighted unchosen), not a drag's passing
// over rows, not a right click (whose move of the highlight is undone too), and not
// the window's own moves of the highlight (loads, saves, voids), which it makes
// freely.
class CurrentRowFollower : public QObject
{
public:
    enum class Moves { Follow, Ignore }; // Ignore: the keys only move the highlight
    enum class Enter { Chooses, Passes }; // Chooses: Enter chooses the highlighted row

    CurrentRowFollower(QAbstractItemView *view, std::function<void(const QModelIndex &)> chosen,
                       Moves moves = Moves::Follow, Enter enter = Enter::Passes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Lets the view handle the event at once, so that what it did can be looked at.
    void deliver(QObject *watched, QEvent *event);
    void keyPressed(QEvent *event);
    void focusIn(QEvent *event);
    void mousePressed(QObject *watched, QEvent *event, bool twice);
    void mouseReleased(QObject *watched, QEvent *event);

    QAbstractItemView *m_view = nullptr;
    std::function<void(const QModelIndex &)> m_chosen;
    bool m_follow = true;
    bool m_enterChooses = false;
    bool m_delivering = false;        // the event is on its way through the view
    bool m_keyOnView = false;         // a key press is on its way through the view
    QPersistentModelIndex m_keyMovedTo; // where that key moved the highlight
    QPersistentModelIndex m_clicked;  // the view's click during a release
    bool m_pressing = false;          // a press waits for its release
    bool m_leftPress = false;
    bool m_pressMoved = false;        // the press or its drag moved the highlight
    bool m_secondClick = false;       // the press is a double click's second
    QPersistentModelIndex m_beforePress; // the highlight before the press
    QItemSelection m_selectionBeforePress;
};

// The same for a tree's nodes, Enter included.
CurrentRowFollower *ChooseTreeNodes(QTreeWidget *tree, CurrentRowFollower::Moves moves,
                                    std::function<void(QTreeWidgetItem *)> chosen);
