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
//    Home/End, with or without Ctrl), where the window follows the highlight; in a
//    grid that highlights whole rows Home and End go to the first and last row
//    (Qt's move along the row, where nothing changes on show), in the current
//    cell's column;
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
    // Hands each key, focus and mouse event of the view to the view itself, once,
    // and looks at what it did afterwards. Event filters installed on the view
    // after this one see the event first; the application's filters see it once.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The view's own handling of an event, on the view or on its viewport.
    void handle(QObject *watched, QEvent *event);
    void keyPressed(QEvent *event);
    void focusIn(QEvent *event);
    void mousePressed(QObject *watched, QEvent *event, bool twice);
    void mouseReleased(QObject *watched, QEvent *event);
    // A gesture that left the highlighted row where it was does not take its
    // highlight away (Ctrl+Space, Ctrl+click): what is highlighted is what the
    // window's buttons act on. Only where one row is chosen at a time.
    void keepHighlight(const QModelIndex &before, bool wasSelected);
    bool rowSelected(const QModelIndex &index) const;
    // The window moved the highlight or reloaded the rows while a press waited
    // for its release: the release neither chooses nor puts anything back.
    void ownChange();

    struct Press
    {
        bool waiting = false; // a press waits for its release
        bool left = false;
        bool twice = false;   // the press is a double click's second
        bool moved = false;   // the press or its drag moved the highlight
        bool void_ = false;   // the window changed the rows or the highlight meanwhile
        QPersistentModelIndex before; // the highlight before the press
        bool beforeSelected = false;
        QItemSelection selectionBefore;
    };

    QAbstractItemView *m_view = nullptr;
    std::function<void(const QModelIndex &)> m_chosen;
    bool m_follow = true;
    bool m_enterChooses = false;
    int m_inView = 0;                // the view is handling an event of ours
    bool m_releasing = false;        // a release is on its way through the view
    QPersistentModelIndex m_clicked; // the view's click during that release
    Press m_press;
};

// The same for a tree's nodes, Enter included.
CurrentRowFollower *ChooseTreeNodes(QTreeWidget *tree, CurrentRowFollower::Moves moves,
                                    std::function<void(QTreeWidgetItem *)> chosen);

// The same rule for a view whose window hands nothing on but reads the highlight when
// a button is pressed (a list of payments, a report's trees and lists, the login's
// posts): no line stands current unchosen when the view takes the focus, so that the
// first Down takes the first line, and the chosen line keeps its highlight.
CurrentRowFollower *GuardHighlight(QAbstractItemView *view);
