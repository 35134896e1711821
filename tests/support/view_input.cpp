/*
 * Mouse helpers for item views that press and release at the centre of a cell's visual rectangle,
 * in viewport coordinates, after scrolling the cell into view, so input lands where a user's click
 * would.
 */
#include "support/view_input.h"

#include <QAbstractItemView>
#include <QTest>
#include <QTreeWidget>

namespace {

QPoint Middle(QAbstractItemView *view, const QModelIndex &index)
{
    // Scrolling first matters: the rectangle of a cell outside the viewport gives a point the
    // mouse would miss.
    view->scrollTo(index);
    return view->visualRect(index).center();
}

} // namespace

void ClickIndex(QAbstractItemView *view, const QModelIndex &index)
{
    QVERIFY(index.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Middle(view, index));
}

void ClickNodeOf(QTreeWidget *tree, QTreeWidgetItem *node)
{
    QVERIFY(node);
    ClickIndex(tree, tree->indexFromItem(node));
}

void DragOver(QAbstractItemView *view, const QList<QModelIndex> &cells)
{
    QVERIFY(cells.size() >= 2);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, Middle(view, cells.first()));
    for (qsizetype i = 1; i < cells.size(); ++i)
        QTest::mouseMove(view->viewport(), Middle(view, cells[i]));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, Middle(view, cells.last()));
}
