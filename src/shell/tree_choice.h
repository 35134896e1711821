#pragma once

#include <QObject>
#include <QScopedValueRollback>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// Hands the node a user chooses in a tree to the window: a node clicked, Enter on
// the highlighted node, and, where the window shows what the highlight is on, a
// move of the highlight by keys (arrows, Page Up/Down, Home/End), so that the node
// the window acts on is always the highlighted one. A mouse press that moves the
// highlight and the click that ends it are handled once; a click on the node
// already highlighted is handled as the click it is.
class TreeChoice : public QObject
{
public:
    enum class Moves { Follow, Ignore };
    TreeChoice(QTreeWidget *tree, Moves moves, std::function<void(QTreeWidgetItem *)> chosen);

    // While the guard lives, moves of the highlight are the window's own and are
    // not handed on.
    [[nodiscard]] QScopedValueRollback<bool> quiet() { return QScopedValueRollback<bool>(m_quiet, true); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_tree;
    std::function<void(QTreeWidgetItem *)> m_chosen;
    bool m_quiet = false;
    bool m_movedSincePress = false; // the last move was handled already; its click is not
};
