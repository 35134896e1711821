/*
 * Tests how category rows become a tree plan. The plan has nodes in order, each with key, parent
 * key, depth, kind and text, plus orphans, the rows that could not be placed. Each test seeds a
 * schema-only test database with rows, sets ItemTreeOptions (tops to include, the key that orders
 * siblings, an optional root node) and compares the plan. It checks the result through the
 * Describe and OrphanCodes helpers and OrphanCategoriesMessage. PlanItemCategoryTree is called on
 * an in-memory row vector for the repeated-code case, which the table itself cannot hold.
 */
#include "common/item_categories.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// "key>parent@depth" per node, in plan order: shows order, placement and depth at once.
QStringList Describe(const ItemTreePlan &plan)
{
    QStringList out;
    for (const ItemTreeNode &n : plan.nodes)
        out << QStringLiteral("%1>%2@%3").arg(n.key, n.parentKey).arg(n.depth);
    return out;
}

// Codes of the orphaned rows in plan order; an empty list means every row was placed.
QStringList OrphanCodes(const ItemTreePlan &plan)
{
    QStringList out;
    for (const ItemCategory &c : plan.orphans)
        out << c.code;
    return out;
}

// Five rows under one top across three levels, with B2 listed before A1 and named so that code
// order and name order of A1 and B2 disagree, plus one row under each of two other tops.
const char *kRows =
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
    "('B2', '丙', 'XMLX001', 1, '收入'),"
    "('A1', '乙', 'XMLX001', 1, '收入'),"
    "('A1X', '甲', 'A1', 2, '收入'),"
    "('A1Y', '甲', 'A1', 2, '收入'),"
    "('A1X1', '深', 'A1X', 3, '收入'),"
    "('P1', '水费', 'XMLX002', 1, '代收代付'),"
    "('Z1', '维修', 'XMLX003', 1, '支出');";

} // namespace

class TestItemCategories : public QObject
{
    Q_OBJECT

private slots:
    void plan_data()
    {
        QTest::addColumn<QStringList>("tops");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("orphans");

        const QStringList all = {"收入", "代收代付", "支出"};
        // Nodes go out depth by depth (all tops, then every level-1 row, then level 2, then level
        // 3), with siblings by code. Tops carry a "*" key and an empty parent; categories carry a
        // "$" key.
        QTest::newRow("all tops by code")
            << all << false << false
            << QStringList{"*XMLX001>@0", "*XMLX002>@0", "*XMLX003>@0", "$A1>*XMLX001@1", "$B2>*XMLX001@1",
                           "$P1>*XMLX002@1", "$Z1>*XMLX003@1", "$A1X>$A1@2", "$A1Y>$A1@2", "$A1X1>$A1X@3"}
            << QStringList{};
        // The tops come out as *XMLX001 then *XMLX002 although options.tops lists them the other
        // way round, so the order of that list does not set the order of the top nodes; by name,
        // B2 (丙) precedes A1 (乙).
        QTest::newRow("income and collect-to-pay by name")
            << QStringList{"代收代付", "收入"} << true << false
            << QStringList{"*XMLX001>@0", "*XMLX002>@0", "$B2>*XMLX001@1", "$A1>*XMLX001@1",
                           "$P1>*XMLX002@1", "$A1X>$A1@2", "$A1Y>$A1@2", "$A1X1>$A1X@3"}
            << QStringList{};
        QTest::newRow("expense only")
            << QStringList{"支出"} << false << false << QStringList{"*XMLX003>@0", "$Z1>*XMLX003@1"}
            << QStringList{};
        // rootNode adds "Root" at depth 0, hangs every top under it and pushes each category one
        // level deeper, so A1X1 sits at depth 4.
        QTest::newRow("report tree with root")
            << all << false << true
            << QStringList{"Root>@0", "*XMLX001>Root@1", "*XMLX002>Root@1", "*XMLX003>Root@1",
                           "$A1>*XMLX001@2", "$B2>*XMLX001@2", "$P1>*XMLX002@2", "$Z1>*XMLX003@2",
                           "$A1X>$A1@3", "$A1Y>$A1@3", "$A1X1>$A1X@4"}
            << QStringList{};
    }
    void plan()
    {
        QFETCH(QStringList, tops);
        QFETCH(bool, byName);
        QFETCH(bool, root);
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, orphans);
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        ItemTreeOptions options;
        options.tops = tops;
        // Only the order of siblings changes with the key; the depth-by-depth layout stays the
        // same.
        options.order = byName ? ItemTreeOptions::SecondKey::Name : ItemTreeOptions::SecondKey::Code;
        options.rootNode = root;
        const ItemTreePlan plan = LoadItemCategoryTree(options);
        QCOMPARE(Describe(plan), nodes);
        QCOMPARE(OrphanCodes(plan), orphans);
    }

    void nameOrderPutsSiblingsByName()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        ItemTreeOptions options;
        // options.tops is left unset, yet children of *XMLX001 still appear, which the filter
        // below relies on.
        options.order = ItemTreeOptions::SecondKey::Name;
        QStringList texts;
        for (const ItemTreeNode &n : LoadItemCategoryTree(options).nodes)
            if (n.parentKey == "*XMLX001")
                texts << n.text;
        // 丙 (B2) sorts before 乙 (A1) by name, whatever their codes.
        QCOMPARE(texts, (QStringList{"丙", "乙"}));
    }

    void orphans_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("placed");
        QTest::addColumn<QStringList>("orphans");
        // B names a parent that no row has, so only B is reported; A and D (depth 1) come before C
        // (depth 2) in the placed list.
        QTest::newRow("missing parent, siblings still load")
            << "('A', '甲', 'XMLX001', 1, '收入'),('B', '乙', 'GONE', 2, '收入'),('C', '丙', 'A', 2, '收入'),"
               "('D', '丁', 'XMLX003', 1, '支出')"
            << QStringList{"$A", "$D", "$C"} << QStringList{"B"};
        // A cannot be placed, so A1, hanging under A, has no way to a top either and is reported
        // as well.
        QTest::newRow("child of an orphan is an orphan too")
            << "('A', '甲', 'GONE', 2, '收入'),('A1', '乙', 'A', 3, '收入'),('Z', '丙', 'XMLX002', 1, '代收代付')"
            << QStringList{"$Z"} << QStringList{"A", "A1"};
        // The stored level does not decide placement: P (level 3) under Q and C (level 2) under P
        // are placed by following the parent codes.
        QTest::newRow("level lower than its parent's is still placed")
            << "('Q', '甲', 'XMLX001', 1, '收入'),('P', '乙', 'Q', 3, '收入'),('C', '丙', 'P', 2, '收入')"
            << QStringList{"$Q", "$P", "$C"}
            << QStringList{};
        // A level-1 row whose parent is not one of the tops is an orphan, even though its level
        // says it belongs at the top.
        QTest::newRow("level 1 naming an unknown top")
            << "('X', '甲', 'XMLX009', 1, '收入'),('Y', '乙', 'XMLX001', 1, '收入')" << QStringList{"$Y"}
            << QStringList{"X"};
        // A two-row cycle never reaches a top: both rows end as orphans instead of the load
        // looping.
        QTest::newRow("two rows naming each other")
            << "('M', '甲', 'N', 2, '收入'),('N', '乙', 'M', 2, '收入')" << QStringList{}
            << QStringList{"M", "N"};
    }
    void orphans()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, placed);
        QFETCH(QStringList, orphans);
        TestDatabase db(TestDatabase::SchemaOnly,
                        "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES " + rows + ";");
        const ItemTreePlan plan = LoadItemCategoryTree(ItemTreeOptions::All());
        QStringList keys;
        for (const ItemTreeNode &n : plan.nodes)
            if (n.kind == ItemTreeNode::Kind::Category)
                keys << n.key;
        QCOMPARE(keys, placed);
        QCOMPARE(OrphanCodes(plan), orphans);
        const QString message = OrphanCategoriesMessage(plan);
        // The message is empty exactly when nothing is orphaned, and it names every orphaned code.
        QCOMPARE(message.isEmpty(), orphans.isEmpty());
        for (const QString &code : orphans)
            QVERIFY(message.contains(code));
    }

    void repeatedKeyIsReportedNotDoubled()
    {
        // The table enforces unique codes; a plan from rows read elsewhere must cope all the same.
        const QVector<ItemCategory> rows = {{"A", "甲", "XMLX001", 1, "收入"}, {"A", "乙", "XMLX003", 1, "支出"}};
        // Nodes come to 4, that is the three tops plus one A; the second row with code A (named 乙)
        // is kept out of the tree and reported as the one orphan.
        const ItemTreePlan plan = PlanItemCategoryTree(rows, ItemTreeOptions::All());
        QCOMPARE(plan.nodes.size(), 4);
        QCOMPARE(plan.orphans.size(), 1);
        QCOMPARE(plan.orphans.first().name, QString("乙"));
    }

    void emptyTableGivesTheTopsOnly()
    {
        // With no rows the plan still holds the three tops and nothing else, and no message is
        // produced.
        TestDatabase db(TestDatabase::SchemaOnly);
        const ItemTreePlan plan = LoadItemCategoryTree(ItemTreeOptions::All());
        QCOMPARE(Describe(plan), (QStringList{"*XMLX001>@0", "*XMLX002>@0", "*XMLX003>@0"}));
        QVERIFY(OrphanCategoriesMessage(plan).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestItemCategories)
#include "tst_item_categories.moc"
