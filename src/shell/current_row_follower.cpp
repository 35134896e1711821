#include "shell/current_row_follower.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <utility>

CurrentRowFollower::CurrentRowFollower(QAbstractItemView *view, std::function<void()> clicked)
    : QObject(view), m_view(view), m_clicked(std::move(clicked))
{
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_ownMove || !current.isValid())
            return;
        m_pressMoved = m_pressing;
        m_clicked();
    });
    // A mouse press moves the current row before the click that ends it: that click
    // was handled with the move. A click on the row already current moves nothing.
    connect(view, &QAbstractItemView::clicked, this, [this] {
        m_pressing = false;
        if (!std::exchange(m_pressMoved, false))
            m_clicked();
    });
    view->viewport()->installEventFilter(this);
}

bool CurrentRowFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_pressing = true;
        m_pressMoved = false;
    }
    return QObject::eventFilter(watched, event);
}
