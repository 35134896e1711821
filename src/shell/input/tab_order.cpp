#include "shell/input/tab_order.h"

#include <QWidget>

void SetTabOrder(const QList<QWidget *> &readingOrder)
{
    for (qsizetype i = 1; i < readingOrder.size(); ++i)
        QWidget::setTabOrder(readingOrder[i - 1], readingOrder[i]);
}

void SetWindowTabOrder(const QList<QWidget *> &readingOrder)
{
    SetTabOrder(readingOrder);
    // Before the window shows, this makes the control the one its window gives the
    // focus to when it is activated.
    if (!readingOrder.isEmpty())
        readingOrder.first()->setFocus(Qt::OtherFocusReason);
}
