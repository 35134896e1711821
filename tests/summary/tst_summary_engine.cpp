/*
 * Checks the summary engine on a small fixed fixture and on random data. SummaryItemCodes turns
 * ticked tree keys into item codes. RunSummary and RunSummaryOneByOne must build the same grid of
 * rows from a SummarySelection of tab, date range, groups and item codes. The progress callback of
 * RunSummary steps once per group-tree node, statement plans stay free of skip scans under
 * large-site statistics, and a failing read surfaces as DbError. Each slot builds its own
 * TestDatabase, and rowTexts flattens a result so that whole grids compare as string lists.
 */
#include "common/db_connection.h"
#include "summary/summary_engine.h"
#include "support/statement_plans.h"
#include "support/test_env.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Codes stored as bytes (a BLOB: the category D1 and a receipt's A1) equal no code
// asked for: they count nowhere.
const char *kFixture =
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
    "('A1', '物业费', 'XMLX001', 1, '收入'), ('A11', '住宅物业费', 'A1', 2, '收入'),"
    "('B1', '水费', 'XMLX002', 1, '代收代付'), ('C1', '维修', 'XMLX003', 1, '支出'),"
    "(X'4431', '字节类', 'XMLX003', 1, '支出');"
    "INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('E1', '甲', NULL), ('E2', '乙', NULL), ('E3', '丙', '2025-12-31');"
    "INSERT INTO 岗位信息new (岗位代号, 职能部门代号, 工号) VALUES "
    "('P1', 'D1', 'E1'), ('P2', 'D1', 'E1'), ('P3', 'D1', 'E2'), ('P4', 'D2', 'E2'), ('P5', 'D1', 'E3');"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
    "('101', '业主', 'A1', '2026-03-01', 100, 0, 'O1'),"
    "('102', '业主', 'A11', '2026-03-31 18:00:00', 50.5, 0, 'O1'),"
    "('101', '业主', 'A11', '2026-04-01', 999, 0, 'O1'),"
    "('101', '业主', 'A1', '2026-03-05', 777, 1, 'O1'),"
    "('101', '业主', 'B1', '2026-03-05', NULL, 0, 'O1'),"
    "('103', '业主', 'B1', '2026-03-06', 0, 0, 'O2'),"
    "('X', '其他', 'A1', '2026-03-07', 30, 0, 'O1'),"
    "('E1', '员工', 'A1', '2026-03-08', 10, 0, NULL),"
    "('E2', '员工', 'A1', '2026-03-08', 20, 0, NULL),"
    "('E3', '员工', 'A1', '2026-03-08', 40, 0, NULL),"
    "('101', '业主', X'4131', '2026-03-01', 1000, 0, 'O1'),"
    "('101', '业主', 'D1', '2026-03-01', 2000, 0, 'O1');"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 预收支付, SC, 管理处) VALUES "
    "('101', '业主', 'C1', '2026-03-10', 25, 1, 0, 'O1'),"
    "('统一付款', '业主', 'C1', '2026-03-11', 5, 0, 0, 'O1'),"
    "('统一付款', '员工', 'C1', '2026-03-11', 8, 0, 0, 'O1'),"
    "('E1', '员工', 'C1', '2026-03-12', 3, 0, 0, NULL),"
    "('Y', '其他', 'C1', '2026-03-12', 4, 0, 0, 'O2');"
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC, 管理处) VALUES "
    "('101', '业主', '2026-03-02', 20, 0, 'O1'), ('103', '业主', '2026-03-02', -7, 0, 'O2'),"
    "('E1', '员工', '2026-03-02', 6, 0, NULL);";

// Turns a text such as "O1 东区" into a group whose code is the first space-separated word ("O1")
// and whose shown name is the whole text; a text without a space becomes its own code.
QVector<SummaryGroup> groupsOf(const QStringList &texts)
{
    QVector<SummaryGroup> groups;
    for (const QString &text : texts)
        groups.append({text.section(u' ', 0, 0), text});
    return groups;
}

// Flattens each row into index|group|item|income|expenditure|advance, e.g. "1|O1 东区|物业费|100.00||"
// for a receipt sum with no payment or advance; the 合计 row has an empty index.
QStringList rowTexts(const SummaryResult &result)
{
    QStringList out;
    // An empty sum gives an empty cell while a zero sum prints "0.00", so the expected rows can
    // tell the two apart.
    const auto cell = [](const std::optional<Money> &m) { return m ? m->toString() : QString(); };
    for (const SummaryRow &r : result.rows)
        out << QStringList{r.index, r.group, r.item, cell(r.income), cell(r.expenditure), cell(r.advance)}.join(u'|');
    return out;
}

} // namespace

class TestSummaryEngine : public QObject
{
    Q_OBJECT

private slots:
    // Tree keys: "$" marks a category, "*" a top category and "Root" the root; only "$" keys yield
    // codes, in ticked order and without the prefix.
    void itemCodes_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("parent and child categories both count")
            << QStringList{"Root", "*XMLX001", "$A1", "$A11", "*XMLX002"} << QStringList{"A1", "A11"};
        QTest::newRow("a parent without its children") << QStringList{"$A1"} << QStringList{"A1"};
        QTest::newRow("only the root and top categories give nothing")
            << QStringList{"Root", "*XMLX001", "*XMLX002", "*XMLX003"} << QStringList{};
    }
    void itemCodes()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, codes);
        QCOMPARE(SummaryItemCodes(ticked), codes);
    }

    void rows_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("rows");
        // D1 is asked for, but the fixture stores that category's code as bytes, so the receipt of
        // 2000 under the text code 'D1' shows nowhere.
        const QStringList all{"A1", "A11", "B1", "C1", "D1"};
        const QDate march31(2026, 3, 31);
        // O1 receipts: 100 on the first day and 50.5 at 18:00 on the last day count; 999 on the
        // day after, 777 with SC 1 and the BLOB-coded 1000 do not. B1's NULL leaves an empty row
        // that C1 writes over. O1's payments of 30 are the 25 marked 预收支付 plus the owner 统一付款 of
        // 5. O2's zero B1 sum keeps its row, its empty 维修 row stays before 预收, and 预收 totals 20 +
        // (-7) = 13.
        QTest::newRow("owners: empty sums written over, zero kept, advances, both range ends")
            << 0 << QStringList{"O1 东区", "O2 西区"} << all << march31
            << QStringList{"1|O1 东区|物业费|100.00||", "2|O1 东区|住宅物业费|50.50||", "3|O1 东区|维修||30.00|",
                           "4|O1 东区|预收|||20.00", "5|O2 西区|水费|0.00||", "6|O2 西区|维修|||",
                           "7|O2 西区|预收|||-7.00", "|合计||150.50|30.00|13.00"};
        // Only A1 is asked for: A11's 50.5 is not folded into its parent.
        QTest::newRow("owners: a parent category counts its own records")
            << 0 << QStringList{"O1 东区"} << QStringList{"A1"} << march31
            << QStringList{"1|O1 东区|物业费|100.00||", "2|O1 东区|预收|||20.00", "|合计||100.00|0.00|20.00"};
        // E1 holds two D1 posts but its 10 counts once (10 + 20 = 30); E3 has a leaving date and
        // its 40 is left out; of the payments only E1's 3 counts, not the employee 统一付款 of 8.
        QTest::newRow("employees: once per department, current staff only")
            << 1 << QStringList{"D1 财务部"} << all << march31
            << QStringList{"1|D1 财务部|物业费|30.00||", "2|D1 财务部|维修||3.00|", "3|D1 财务部|预收|||6.00",
                           "|合计||30.00|3.00|6.00"};
        // E2 also holds D2's post P4, so D2 shows E2's receipt of 20.
        QTest::newRow("employees: a second department counts its staff too")
            << 1 << QStringList{"D2 工程部"} << all << march31
            << QStringList{"1|D2 工程部|物业费|20.00||", "|合计||20.00|0.00|0.00"};
        // O1's 其他 receipt of 30 leaves O1's later categories empty; O2's rows write over that
        // trailing empty row and end with party Y's payment of 4.
        QTest::newRow("other parties: the next office writes over an empty row")
            << 2 << QStringList{"O1 东区", "O2 西区"} << all << march31
            << QStringList{"1|O1 东区|物业费|30.00||", "2|O2 西区|维修||4.00|", "|合计||30.00|4.00|0.00"};
        // A last day before the first day matches no record, so only a zero 合计 row remains.
        QTest::newRow("a reversed range leaves the 合计 row alone")
            << 0 << QStringList{"O1 东区", "O2 西区"} << all << QDate(2026, 2, 28)
            << QStringList{"|合计||0.00|0.00|0.00"};
    }
    void rows()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, items);
        QFETCH(QDate, last);
        QFETCH(QStringList, rows);
        // A fresh schema filled with kFixture for each data row.
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        const SummarySelection selection{SummaryTab(tab), QDate(2026, 3, 1), last, groupsOf(groups), items};
        // The grouped run and the one-query-per-sum run must both give the expected rows.
        QCOMPARE(rowTexts(RunSummary(selection)), rows);
        QCOMPARE(rowTexts(RunSummaryOneByOne(selection)), rows);
    }

    // One step per node of the group tree, ticked or not; groups without a place
    // step once each.
    void progressPerNode_data()
    {
        QTest::addColumn<QList<int>>("places");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QList<int>>("steps");
        // With node 0 and no node count, the two groups step 1 and 2 out of a total of 2.
        QTest::newRow("groups without places") << QList<int>{0, 0} << 0 << QList<int>{1, 2};
        // With 6 nodes the callback reports every node from 1 to 6, not only the groups' places 2
        // and 5.
        QTest::newRow("the 2nd and 5th of 6 nodes") << QList<int>{2, 5} << 6 << QList<int>{1, 2, 3, 4, 5, 6};
    }
    void progressPerNode()
    {
        QFETCH(QList<int>, places);
        QFETCH(int, nodes);
        QFETCH(QList<int>, steps);
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        // The last initializer is the number of nodes in the group tree.
        SummarySelection selection{SummaryTab::ByOwner, QDate(2026, 3, 1), QDate(2026, 3, 31), groupsOf({"O1 a", "O2 b"}),
                                   {"A1"}, nodes};
        selection.groups[0].node = places[0];
        selection.groups[1].node = places[1];
        QList<int> seen;
        // Without a node count, each callback's total is the number of groups.
        const int count = nodes > 0 ? nodes : 2;
        const SummaryResult result = RunSummary(selection, [&](int i, int n) {
            QCOMPARE(n, count);
            seen << i;
        });
        QCOMPARE(seen, steps);
        // The places change the steps only, never the rows.
        QCOMPARE(rowTexts(result), rowTexts(RunSummary({SummaryTab::ByOwner, QDate(2026, 3, 1), QDate(2026, 3, 31),
                                                        groupsOf({"O1 a", "O2 b"}), {"A1"}})));
    }

    // The statements of every tab are planned alike with and without statistics:
    // those of a large site never make SQLite skip through the kinds and names of
    // a party index to reach the dates.
    void plansDoNotTurnOnStatistics()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        // Installed before the runs, so their statements are planned under large-site statistics.
        UseLargeSiteStatistics();
        // Created before the runs; FirstSkipScan afterwards returns the first skip-scan plan it
        // finds in them, or an empty string, and sets the number of reads.
        const StatementTexts texts;
        for (SummaryTab tab : {SummaryTab::ByOwner, SummaryTab::ByEmployee, SummaryTab::ByOther}) {
            // The employee tab groups by department codes, the other two tabs by office codes.
            const QStringList groups = tab == SummaryTab::ByEmployee ? QStringList{"D1 a", "D2 b"}
                                                                     : QStringList{"O1 a", "O2 b"};
            RunSummary({tab, QDate(2026, 3, 1), QDate(2026, 3, 31), groupsOf(groups), {"A1", "B1"}});
        }
        int reads = 0;
        const QString skipScan = FirstSkipScan(texts, &reads);
        QVERIFY2(skipScan.isEmpty(), qPrintable(skipScan));
        QVERIFY(reads >= 9); // three tables for each of three tabs
    }

    void databaseErrorReachesCaller()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        // With the advance table gone, one of the run's reads fails, and the run must throw
        // DbError instead of returning rows.
        db.exec("DROP TABLE DSDF预收记录");
        const SummarySelection selection{SummaryTab::ByOwner, QDate(2026, 3, 1), QDate(2026, 3, 31),
                                         groupsOf({"O1 a"}), {"A1"}};
        QVERIFY_THROWS_EXCEPTION(DbError, RunSummary(selection));
    }

    // Random records, groups and items: the grouped form gives the grid of the
    // one-query-per-sum form, row for row, read straight from SQLite and through
    // QSqlQuery (as on SQL Server) alike.
    void groupedEqualsOneByOne()
    {
        // Built without SchemaOnly or a fixture; every record used here is inserted below.
        TestDatabase db;
        // A fixed seed gives every run the same data and selections, so a failure repeats.
        QRandomGenerator rng(20261214);
        const DbConnection &c = DbConnection::current();
        const QStringList offices{"O1", "O2", "O3", "O4", "O5"};
        const QStringList depts{"D1", "D2", "D3"};
        const QStringList kinds{"业主", "员工", "其他"};
        QStringList items;
        // All inserts share one transaction, committed before the comparisons start.
        DbTransaction tx(c);
        for (int i = 0; i < 12; ++i) {
            const QString code = QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0'));
            items << code;
            // Items whose index leaves 2 mod 3 are level-2 children of the item before them (I02
            // under I01, I05 under I04); the rest are level 1 under XMLX001 to XMLX003.
            const bool child = i % 3 == 2;
            c.execute("INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES (?, ?, ?, ?, ?)",
                      {code, i == 5 ? QVariant() : QVariant(QStringLiteral("项目%1").arg(i)),
                       child ? items[i - 1] : QStringLiteral("XMLX00%1").arg(i % 3 + 1), child ? 2 : 1, "收入"});
        }
        QStringList staff;
        for (int i = 0; i < 10; ++i) {
            const QString id = QStringLiteral("E%1").arg(i);
            staff << id;
            // About one employee in four has a leaving date earlier than any record date.
            c.execute("INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES (?, ?, ?)",
                      {id, id, rng.bounded(4) == 0 ? QVariant("2025-01-01") : QVariant()});
            // One to three posts each, in random departments, so one person can hold two posts in
            // one department.
            for (int p = 0, n = int(rng.bounded(3)) + 1; p < n; ++p)
                c.execute("INSERT INTO 岗位信息new (岗位代号, 职能部门代号, 工号) VALUES (?, ?, ?)",
                          {QStringLiteral("P%1_%2").arg(i).arg(p), depts[rng.bounded(depts.size())], id});
        }
        // One amount in ten is NULL; the rest lie between -100 and 100 in steps of 0.0001, finer
        // than cents, so the rounding of shown sums is exercised.
        const auto amount = [&rng]() -> QVariant {
            if (rng.bounded(10) == 0)
                return QVariant();
            return double(qint64(rng.bounded(2000001)) - 1000000) / 10000.0;
        };
        // Days run from 2026-02-20 to 2026-04-05 (0 to 44 days on), half of them with a time of
        // day, so records fall before, inside and after the selected ranges.
        const auto day = [&rng]() {
            return QDate(2026, 2, 20).addDays(rng.bounded(45)).toString("yyyy-MM-dd")
                + (rng.bounded(2) ? QStringLiteral(" 13:45:00") : QString());
        };
        for (int i = 0; i < 1500; ++i) {
            const QString kind = kinds[rng.bounded(3)];
            // Only employee records name a staff member; owner and other records all use the name
            // "P".
            const QVariant name = kind == "员工" ? QVariant(staff[rng.bounded(staff.size())]) : QVariant("P");
            // Half the employee records have no office; owner and other records always have one.
            const QVariant office = kind == "员工" && rng.bounded(2) ? QVariant() : QVariant(offices[rng.bounded(5)]);
            // One record in twenty uses "NONE", a code with no category.
            const QVariant item = rng.bounded(20) == 0 ? QVariant("NONE") : QVariant(items[rng.bounded(items.size())]);
            // One record in eight has SC 1.
            const int sc = rng.bounded(8) == 0 ? 1 : 0;
            switch (rng.bounded(3)) {
            case 0:
                c.execute("INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)", {name, kind, item, day(), amount(), sc, office});
                break;
            case 1:
                c.execute("INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC, 管理处) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)", {name, kind, item, day(), amount(), sc, office});
                break;
            default:
                c.execute("INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC, 管理处) "
                          "VALUES (?, ?, ?, ?, ?, ?)", {name, kind, day(), amount(), sc, office});
            }
        }
        tx.commit();
        qsizetype amountRows = 0;
        for (int round = 0; round < 30; ++round) {
            SummarySelection s;
            // The rounds cycle through the three tabs.
            s.tab = SummaryTab(round % 3);
            const QStringList &pool = s.tab == SummaryTab::ByEmployee ? depts : offices;
            for (const QString &g : pool) {
                // Each group is kept with a chance of two in three, so a round may have no group
                // at all.
                if (rng.bounded(3) != 0)
                    s.groups.append({g, g + QStringLiteral(" 名")});
            }
            for (const QString &item : items) {
                if (rng.bounded(2))
                    s.itemCodes << item;
            }
            // Sometimes "NONE" is asked for as well; both forms must match nothing for it.
            if (rng.bounded(4) == 0)
                s.itemCodes << QStringLiteral("NONE");
            // First days range from 2026-02-24 to 2026-03-05, and last days from three days before
            // to 36 days after, so some ranges are reversed or one day long.
            s.firstDay = QDate(2026, 3, 1).addDays(rng.bounded(10) - 5);
            s.lastDay = s.firstDay.addDays(rng.bounded(40) - 3);
            const SummaryResult grouped = RunSummary(s);
            const SummaryResult oneByOne = RunSummaryOneByOne(s);
            QCOMPARE(rowTexts(grouped), rowTexts(oneByOne));
            // The totals must match exactly, not only their shown text.
            QCOMPARE(grouped.totals, oneByOne.totals);
            // Turns direct reads off so that the same run goes through QSqlQuery, then turns them
            // back on for the next round.
            DbConnection::current().setDirectReads(false);
            const SummaryResult throughQueries = RunSummary(s);
            DbConnection::current().setDirectReads(true);
            QCOMPARE(rowTexts(throughQueries), rowTexts(grouped));
            QCOMPARE(throughQueries.totals, grouped.totals);
            // Minus one for the 合计 row.
            amountRows += grouped.rows.size() - 1;
        }
        // The rounds must have produced real amount rows, not only empty grids that would agree
        // anyway.
        QVERIFY(amountRows > 150);
    }
};

// The engine needs no widgets, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestSummaryEngine)
#include "tst_summary_engine.moc"
