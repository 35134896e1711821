/*
 * Checks that department rows arranged as a hierarchy fill a QTreeWidget with one node per code,
 * book icons and "$"-prefixed node keys. It also checks that SelectDepartment makes the found node
 * current, highlights it and expands exactly its ancestors. Every data row uses the same six
 * department rows and changes only the code being searched for.
 */
#include "shell/department_tree_view.h"
#include "shell/item_tree.h"

#include <QTreeWidget>
#include <QtTest>

class TestDepartmentTreeView : public QObject
{
    Q_OBJECT

private slots:
    void fillsAndSelects_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("expanded");
        QTest::newRow("a grandchild opens its ancestors") << "B11" << true << QStringList{"$B", "$B1"};
        QTest::newRow("a top opens nothing") << "A" << true << QStringList{};
        QTest::newRow("a department not in the tree") << "Z" << false << QStringList{};
    }
    void fillsAndSelects()
    {
        QFETCH(QString, select);
        QFETCH(bool, found);
        QFETCH(QStringList, expanded);

        // B11 appears twice with different parents. The earlier row, under B1, decides where it
        // goes, so A is left holding only A1.
        const QVector<DepartmentRow> rows{{"B", "物业", ""}, {"A", "总部", ""}, {"A1", "财务", "A"},
                                          {"B1", "一部", "B"}, {"B11", "一组", "B1"}, {"B11", "一组", "A"}};
        QTreeWidget tree;
        FillDepartmentTree(&tree, ArrangeDepartments(rows, DepartmentLayout::Hierarchy));
        QCOMPARE(tree.topLevelItemCount(), 2);
        QTreeWidgetItem *b = tree.topLevelItem(0);
        QCOMPARE(b->text(0), QStringLiteral("B 物业"));
        QCOMPARE(NodeKey(b), QStringLiteral("$B"));
        QCOMPARE(b->child(0)->child(0)->text(0), QStringLiteral("B11 一组"));
        QCOMPARE(tree.topLevelItem(1)->childCount(), 1); // B11 is placed once, under B1
        // Icons are compared by cacheKey, because QIcon has no equality operator.
        QCOMPARE(b->icon(0).cacheKey(), ClosedBookIcon().cacheKey());
        QCOMPARE(b->child(0)->icon(0).cacheKey(), OpenBookIcon().cacheKey());

        QTreeWidgetItem *node = SelectDepartment(&tree, select);
        QCOMPARE(node != nullptr, found);
        QStringList open;
        // The iterator visits nodes in pre-order, so ancestors are listed top-down; for B11 that
        // gives "$B" then "$B1".
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->isExpanded())
                open << NodeKey(*it);
        QCOMPARE(open, expanded);
        if (found) {
            QCOMPARE(tree.currentItem(), node);
            QCOMPARE(node->background(0).color(), kDepartmentHighlight);
            // Removing the highlight must drop the BackgroundRole data entirely, not set a blank
            // colour.
            SetDepartmentHighlighted(node, false);
            QVERIFY(!node->data(0, Qt::BackgroundRole).isValid());
        } else {
            QVERIFY(!tree.currentItem());
        }
    }
};

QTEST_MAIN(TestDepartmentTreeView)
#include "tst_department_tree_view.moc"
