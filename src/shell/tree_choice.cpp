/*
 * Connects a tree's signals and filters its events so that each choice reaches the callback once.
 * Under Follow, each highlight move made while not quiet is handed on at once and marks the click
 * that may end it as handled. A mouse press on the viewport clears that mark, so a click that
 * moved nothing is handed on. Enter on the highlighted node is handed on and consumed.
 */
#include "shell/tree_choice.h"

#include <QKeyEvent>
#include <QTreeWidget>

TreeChoice::TreeChoice(QTreeWidget *tree, Moves moves, std::function<void(QTreeWidgetItem *)> chosen)
    : QObject(tree), m_tree(tree), m_chosen(std::move(chosen))
{
    if (moves == Moves::Follow) {
        connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
            if (m_quiet || !current)
                return;
            m_movedSincePress = true;
            m_chosen(current);
        });
    }
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        // A press that moved the highlight already handed the node on; its click only resets the
        // mark.
        const bool handled = m_movedSincePress;
        m_movedSincePress = false;
        if (!handled)
            m_chosen(node);
    });
    // Key presses reach the tree itself and mouse presses its viewport, so both are watched.
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

bool TreeChoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_movedSincePress = false;
    } else if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_tree->currentItem()) {
            m_chosen(m_tree->currentItem());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
