#include "shell/input/tab_order.h"

#include <QWidget>

void SetTabOrder(const QList<QWidget *> &readingOrder)
{
    for (qsizetype i = 1; i < readingOrder.size(); ++i)
        QWidget::setTabOrder(readingOrder[i - 1], readingOrder[i]);
}
