#include "common/db_connection.h"
#include "common/department_tree.h"
#include "support/read_cut.h"
#include "support/test_env.h"

#include <memory>

#include <QtTest>

namespace {

// Departments with every kind of link: A and B are tops (B through a link without
// a parent), E is ended, L's only link is ended, M has two live links, O hangs
// under a missing department, C1 and C2 form a cycle, S links to itself only, T
// and R are tops with a self link and a link back from their own child.
const QString kDepartments = QStringLiteral(
    "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 终止日期) VALUES "
    " ('A', '总部', NULL), ('A1', '财务', NULL), ('A2', '人事', NULL), ('B', '物业', NULL),"
    " ('B1', '一部', NULL), ('B11', '一组', NULL), ('E', '撤销', '2020-01-01'), ('L', '旧部', NULL),"
    " ('M', '双属', NULL), ('O', '孤立', NULL), ('C1', '环一', NULL), ('C2', '环二', NULL),"
    " ('S', '自指', NULL), ('T', '自顶', NULL), ('R', '回指', NULL), ('R1', '回指下', NULL);"
    "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 终止日期) VALUES "
    " ('A1', 'A', NULL), ('A2', 'A', NULL), ('A2', 'B', '2021-01-01'), ('B', NULL, NULL),"
    " ('B1', 'B', NULL), ('B11', 'B1', NULL), ('E', 'A', NULL), ('L', 'A', '2019-05-01'),"
    " ('M', 'B', NULL), ('M', 'A', NULL), ('O', 'X', NULL), ('C1', 'C2', NULL), ('C2', 'C1', NULL),"
    " ('S', 'S', NULL), ('T', 'T', NULL), ('T', NULL, NULL), ('R1', 'R', NULL), ('R', 'R1', NULL), ('R', NULL, NULL);"
    "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('物业管理', 'B', 'P1'), ('项目管理', 'A', 'P1');");

// The tree in the order it is built, each node as parent>code (a top as >code).
QStringList shape(const QVector<DepartmentNode> &nodes)
{
    QStringList out;
    for (const DepartmentNode &n : nodes)
        out << (n.parent >= 0 ? nodes[n.parent].code : QString()) + u'>' + n.code;
    return out;
}

} // namespace

class TestDepartmentTree : public QObject
{
    Q_OBJECT

private slots:
    void tree_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("post");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("expected");

        // Shorter codes first (so M before A1); M under A, whose subtree comes first; the cycles,
        // the orphan and the ended ones are left out, the self links end.
        QTest::newRow("right: every live department under its parent")
            << "B" << "P1" << true
            << QStringList{">A", "A>M", "A>A1", "A>A2", ">B", "B>B1", "B1>B11", ">R", "R>R1", ">T"};
        QTest::newRow("another right type is no right") << "A" << "P1" << false << QStringList{">A"};
        QTest::newRow("no right: own department alone, without children") << "B" << "P2" << false << QStringList{">B"};
        QTest::newRow("no right: two live links give one node") << "M" << "P2" << false << QStringList{">M"};
        QTest::newRow("no right: own department in a cycle") << "C1" << "P2" << false << QStringList{">C1"};
        QTest::newRow("no right: own department links to itself") << "S" << "P2" << false << QStringList{">S"};
        QTest::newRow("no right: only link ended") << "L" << "P2" << false << QStringList{};
        QTest::newRow("no right: department ended") << "E" << "P2" << false << QStringList{};
        QTest::newRow("maintenance login") << "" << "" << false << QStringList{};
    }
    void tree()
    {
        QFETCH(QString, dept);
        QFETCH(QString, post);
        QFETCH(bool, all);
        QFETCH(QStringList, expected);

        TestDatabase db(TestDatabase::SchemaOnly, kDepartments);
        bool canSeeAll = !all;
        const QVector<DepartmentNode> nodes = LoadDepartmentTreeFor(dept, post, &canSeeAll);
        QCOMPARE(canSeeAll, all);
        QCOMPARE(shape(nodes), expected);
        for (const DepartmentNode &n : nodes)
            QCOMPARE(n.text(), n.code + u' ' + n.name);
    }

    void rowsKeepEveryLiveLink()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kDepartments);
        const QVector<DepartmentRow> rows = LoadDepartmentRows(false, QStringLiteral("M"));
        QCOMPARE(rows.size(), 2);
        QStringList parents{rows[0].parentCode, rows[1].parentCode};
        parents.sort();
        QCOMPARE(parents, (QStringList{"A", "B"}));
        QCOMPARE(LoadDepartmentRows(false, QStringLiteral("B")),
                 (QVector<DepartmentRow>{{QStringLiteral("B"), QStringLiteral("物业"), QString()}}));
    }

    // A long chain that closes on itself, hung under a top: every department once,
    // each under the one before, and the building ends without deep recursion.
    void longChainsAndCyclesEnd_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("closed");
        QTest::newRow("open chain") << 50000 << false;
        QTest::newRow("chain closing on its top") << 50000 << true;
    }
    void longChainsAndCyclesEnd()
    {
        QFETCH(int, length);
        QFETCH(bool, closed);
        QVector<DepartmentRow> rows{{QStringLiteral("D0"), QStringLiteral("n"), QString()}};
        for (int i = 1; i < length; ++i)
            rows.push_back({QStringLiteral("D%1").arg(i), QStringLiteral("n"), QStringLiteral("D%1").arg(i - 1)});
        if (closed)
            rows.push_back({QStringLiteral("D0"), QStringLiteral("n"), QStringLiteral("D%1").arg(length - 1)});
        const QVector<DepartmentNode> nodes = ArrangeDepartments(rows, DepartmentLayout::Hierarchy);
        QCOMPARE(nodes.size(), length);
        for (int i = 0; i < length; ++i)
            QCOMPARE(nodes[i].parent, i - 1);
    }

    void refusal_data()
    {
        QTest::addColumn<bool>("hasChildren");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        QTest::newRow("own leaf") << false << "B11" << false;
        QTest::newRow("another leaf") << false << "A1" << true;
        QTest::newRow("another department with children") << true << "A" << false;
        QTest::newRow("own department with children") << true << "B11" << false;
    }
    void refusal()
    {
        QFETCH(bool, hasChildren);
        QFETCH(QString, code);
        QFETCH(bool, refused);
        QCOMPARE(IsDepartmentRefused(hasChildren, code, QStringLiteral("B11")), refused);
        QCOMPARE(DepartmentCodeOfText(code + QStringLiteral(" 名 称")), code);
    }

    void employees_data()
    {
        QTest::addColumn<bool>("resigned");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("current staff, once per post, by 工号")
            << false << QStringList{"E01 张三", "E02 李四", "E02 李四"};
        QTest::newRow("resigned staff") << true << QStringList{"E03 王五"};
    }
    void employees()
    {
        QFETCH(bool, resigned);
        QFETCH(QStringList, expected);
        TestDatabase db(TestDatabase::SchemaOnly,
                        kDepartments
                            + QStringLiteral(
                                "INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('E02', '李四', NULL),"
                                " ('E01', '张三', NULL), ('E03', '王五', '2022-03-01'), ('E04', '赵六', NULL);"
                                "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES"
                                " ('P1', '经理', 'B1', 'E02'), ('P2', '会计', 'B1', 'E01'), ('P3', '出纳', 'B1', 'E02'),"
                                " ('P4', '文员', 'B1', 'E03'), ('P5', '文员', 'A1', 'E04');"));
        QStringList texts;
        for (const DepartmentEmployee &e : LoadDepartmentEmployees(QStringLiteral("B1"), resigned))
            texts << e.text();
        QCOMPARE(texts, expected);
    }

    // A read cut part-way is an error, never a shorter list.
    void readCutPartWayFails_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("departments");
        QTest::newRow("departments") << "FROM 职能部门new LEFT JOIN" << true;
        QTest::newRow("employees") << "INNER JOIN 岗位信息new" << false;
    }
    void readCutPartWayFails()
    {
        QFETCH(QString, marker);
        QFETCH(bool, departments);
        TestDatabase db(TestDatabase::SchemaOnly,
                        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                       "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) SELECT 'D' || i, '部' || i FROM n;"
                                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                       "INSERT INTO 员工档案 (工号, 姓名) SELECT 'E' || i, '员' || i FROM n;"
                                       "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) "
                                       "SELECT 'P' || 工号, '岗', 'D1', 工号 FROM 员工档案;"));
        auto load = [departments] {
            return departments ? LoadDepartmentRows(true, {}).size() : LoadDepartmentEmployees("D1", false).size();
        };
        qsizetype whole = 0;
        const std::unique_ptr<ReadCut> cut(ReadCut::late(marker, [&] { whole = load(); }));
        QCOMPARE(whole, 400);
        // Cut late, while the rows come: the rows before the cut make no list.
        QVERIFY_THROWS_EXCEPTION(DbError, load());
        QCOMPARE(cut->cuts(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDepartmentTree)
#include "tst_department_tree.moc"
