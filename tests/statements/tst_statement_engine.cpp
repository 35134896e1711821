/*
 * Checks the statement engine, which turns a StatementRequest (party kind, ticked nodes, a day
 * range, item codes, kinds, an office) into a ReportTable of rows with 合计 subtotals and a closing
 * 总计. Each grid case builds a fresh TestDatabase from demo data plus its own SQL. It then requires
 * the set-based RunStatement, RunStatementLiteral and RunStatement with direct reads off to give
 * the same lines. A seeded random site repeats that agreement over forty requests. Further tests
 * cover long party lists with progress, date reading from bytes, query plans, error propagation,
 * selection checks and tree keys mapped to item codes.
 */
#include "common/db_connection.h"
#include "common/statement_engine.h"
#include "support/statement_plans.h"
#include "support/test_env.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Node texts of the two demo owners; in these cases the grid's party column shows exactly the text
// given with the node, so these strings reappear in the expected lines.
const QString kOwner1 = QStringLiteral("阳光花园1栋 101室 刘伟");
const QString kOwner2 = QStringLiteral("阳光花园1栋 102室 孙芳");

// Builds an owner request over the fourth quarter of 2026 for office 01 with eight item codes;
// nodes and kinds come from the caller, and some cases alter the returned copy.
StatementRequest OwnerRequest(const QVector<StatementPartyNode> &nodes, const QVector<StatementKind> &kinds)
{
    StatementRequest r;
    r.parties = StatementParties::Owners;
    r.nodes = nodes;
    r.firstDay = QDate(2026, 10, 1);
    r.lastDay = QDate(2026, 12, 31);
    r.itemCodes = {"101", "102", "10201", "201", "202", "203", "301", "302"};
    r.kinds = kinds;
    r.officeCode = QStringLiteral("01");
    return r;
}

// Every kind, in the reverse of the order the grid uses: the first case lists 纯收入, 代收, 预收, 代付, 预付,
// so the grid's kind order does not follow the request's list.
const QVector<StatementKind> kAll{StatementKind::AdvancePayments, StatementKind::Payments, StatementKind::Advances,
                                  StatementKind::Collections, StatementKind::Income};

// Two employees of the demo data, a current one and one who has left, every kind.
StatementRequest EmployeesRequest()
{
    StatementRequest r;
    r.parties = StatementParties::Employees;
    // Keys are 工号 with empty node texts, yet the expected rows carry an employee name, so for
    // employees the name is read from the data; only 1004's records appear in the expected grid.
    r.nodes = {{"1004", {}}, {"1003", {}}};
    r.firstDay = QDate(2026, 11, 1);
    r.lastDay = QDate(2026, 12, 31);
    r.itemCodes = {"101", "201", "203"};
    r.kinds = kAll;
    return r;
}

} // namespace

class TestStatementEngine : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function; dropping the database gives the next test a
    // fresh one, and tests that never create one leave it empty.
    void cleanup() { m_db.reset(); }

    // The grid of a run, row by row, from the demo data plus each case's rows.
    void gridOfARun_data()
    {
        // Each row gives SQL run after the demo data, the request, and the expected lines with
        // fields joined by '|': row number, kind, party, item, amount, day, then text columns such
        // as summary, invoice type and method, ending in an empty field.
        QTest::addColumn<QString>("extraRows");
        QTest::addColumn<StatementRequest>("request");
        QTest::addColumn<QStringList>("expected");
        const QString l1 = kOwner1 + u'|';
        // Demo data only: each kind's rows are followed by its 合计, then one 代付 row for 统一付款 and
        // the 总计, 350 + 86.5 + 1200 + 86.5 + 350 + 3300 = 5373.00.
        QTest::newRow("one owner, every kind, in kind order, unified payments, total")
            << QString() << OwnerRequest({{"1", kOwner1}}, kAll)
            << QStringList{"1|纯收入|" + l1 + "物业服务费|350.00|2026-10-08|10月物业费|增值税普通发票|FP1001|现金|PZ001|赵丽|",
                           "2||合计||350.00||||||||",
                           "3|代收|" + l1 + "水费|86.50|2026-10-08|10月水费|收据||现金||赵丽|",
                           "4||合计||86.50||||||||",
                           "5|预收|" + l1 + "预收|1200.00|2026-10-10|预交物业费|收据||现金||赵丽|",
                           "6||合计||1200.00||||||||",
                           "7|代付|" + l1 + "水费|86.50|2026-10-25|代付水费|||银行转账||赵丽|",
                           "8||合计||86.50||||||||",
                           "9|预付|" + l1 + "物业服务费|350.00|2026-11-08|预收抵11月物业费|||现金||赵丽|",
                           "10||合计||350.00||||||||",
                           "11|代付|统一付款||3300.00||||||||",
                           "12||总计||5373.00||||||||"};
        // The inserted 停车费 rows sort by day, 10-02 first, and the two at 10-03 09:00 keep insert
        // order (-100 before 0); the day column drops the time. With the demo row of 420 they sum
        // to 100 - 100 + 0 + 420 = 420.00 under one 合计.
        QTest::newRow("amounts summing to zero get no subtotal; records by date, then key")
            << "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC) VALUES "
               "('2', '业主', '102', '2026-10-03 09:00:00', -100, 0), ('2', '业主', '102', '2026-10-02', 100, 0), "
               "('2', '业主', '102', '2026-10-03 09:00:00', 0, 0)"
            << OwnerRequest({{"2", kOwner2}}, {StatementKind::Income})
            << QStringList{"1|纯收入|" + kOwner2 + "|停车费|100.00|2026-10-02|||||||",
                           "2|纯收入|" + kOwner2 + "|停车费|-100.00|2026-10-03|||||||",
                           "3|纯收入|" + kOwner2 + "|停车费|0.00|2026-10-03|||||||",
                           "4|纯收入|" + kOwner2 + "|物业服务费|420.00|2026-11-05|11月物业费|增值税普通发票|FP1002|银行转账|PZ002||",
                           "5||合计||420.00||||||||", "6||总计||420.00||||||||"};
        // Twenty methods M01 to M20 are made with printf('%02d'), so the record coded M20 shows
        // 方式20 while the one coded M3 matches no code (the table holds M03) and its method cell
        // stays blank; total 5 + 6 + 420 = 431.00.
        QTest::newRow("a code table of many codes names them all")
            << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
               "INSERT INTO DSDF收款方式New (代号, 名称) SELECT printf('M%02d', i), '方式' || i FROM n; "
               "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 收款方式) VALUES "
               "('2', '业主', '102', '2026-10-02', 5, 0, 'M20'), ('2', '业主', '102', '2026-10-03', 6, 0, 'M3')"
            << OwnerRequest({{"2", kOwner2}}, {StatementKind::Income})
            << QStringList{"1|纯收入|" + kOwner2 + "|停车费|5.00|2026-10-02||||方式20|||",
                           "2|纯收入|" + kOwner2 + "|停车费|6.00|2026-10-03|||||||",
                           "3|纯收入|" + kOwner2 + "|物业服务费|420.00|2026-11-05|11月物业费|增值税普通发票|FP1002|银行转账|PZ002||",
                           "4||合计||431.00||||||||", "5||总计||431.00||||||||"};
        // As the database compares them in a join: bytes never equal a text, and
        // equal the same bytes.
        QTest::newRow("codes stored as bytes find only codes stored as the same bytes")
            << "INSERT INTO 员工档案 (工号, 姓名) VALUES (X'39393939', '字节工号'); "
               "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 收款人, 收款方式, 开票类型) VALUES "
               "('2', '业主', '102', '2026-10-02', 5, 0, X'31303034', CAST('01' AS BLOB), CAST('01' AS BLOB)), "
               "('2', '业主', CAST('102' AS BLOB), '2026-10-03', 6, 0, NULL, NULL, NULL), "
               "('2', '业主', '102', '2026-10-04', 7, 0, X'39393939', '01', '01'), "
               "('2', '业主', '102', '2026-10-05', 8, 0, '9999', '01', '01')"
            << OwnerRequest({{"2", kOwner2}}, {StatementKind::Income})
            << QStringList{"1|纯收入|" + kOwner2 + "|停车费|5.00|2026-10-02|||||||",
                           "2|纯收入|" + kOwner2 + "|停车费|7.00|2026-10-04||增值税普通发票||现金||字节工号|",
                           "3|纯收入|" + kOwner2 + "|停车费|8.00|2026-10-05||增值税普通发票||现金|||",
                           "4|纯收入|" + kOwner2 + "|物业服务费|420.00|2026-11-05|11月物业费|增值税普通发票|FP1002|银行转账|PZ002||",
                           "5||合计||440.00||||||||", "6||总计||440.00||||||||"};
        // The payment of 40 with 预收支付 = 1 on item 202 (电费) is listed under 代付 and again under 预付,
        // and the total adds both beside the demo 统一付款 row: 40 + 40 + 3300 = 3380.00.
        QTest::newRow("a payment out of the advance under both kinds counts twice in the total")
            << "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 预收支付, SC, 管理处) VALUES "
               "('2', '业主', '202', '2026-12-09', 40, 1, 0, '01')"
            << OwnerRequest({{"2", kOwner2}}, {StatementKind::Payments, StatementKind::AdvancePayments})
            << QStringList{"1|代付|" + kOwner2 + "|电费|40.00|2026-12-09|||||||", "2||合计||40.00||||||||",
                           "3|预付|" + kOwner2 + "|电费|40.00|2026-12-09|||||||", "4||合计||40.00||||||||",
                           "5|代付|统一付款||3300.00||||||||", "6||总计||3380.00||||||||"};
        // The date alone is that day at 00:00:00, so the key orders the two.
        QTest::newRow("same day: a date without a time and 00:00:00 are one instant, the key decides")
            << "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC) VALUES "
               "('2', '业主', '102', '2026-10-04 00:00:00', 1, 0), ('2', '业主', '102', '2026-10-04', 2, 0), "
               "('2', '业主', '102', '2026-10-04 00:00:01', 3, 0), ('2', '业主', '102', '2026-10-03 23:59:59', 4, 0)"
            << OwnerRequest({{"2", kOwner2}}, {StatementKind::Income})
            << QStringList{"1|纯收入|" + kOwner2 + "|停车费|4.00|2026-10-03|||||||",
                           "2|纯收入|" + kOwner2 + "|停车费|1.00|2026-10-04|||||||",
                           "3|纯收入|" + kOwner2 + "|停车费|2.00|2026-10-04|||||||",
                           "4|纯收入|" + kOwner2 + "|停车费|3.00|2026-10-04|||||||",
                           "5|纯收入|" + kOwner2 + "|物业服务费|420.00|2026-11-05|11月物业费|增值税普通发票|FP1002|银行转账|PZ002||",
                           "6||合计||430.00||||||||", "7||总计||430.00||||||||"};
        // With item codes cleared and only 预收 asked for, the advances still show with their 合计 and
        // total, since they are not listed by item.
        QTest::newRow("top categories alone with advances only: the advances and the total")
            << QString()
            << [] {
                   StatementRequest r = OwnerRequest({{"1", kOwner1}}, {StatementKind::Advances});
                   r.itemCodes.clear();
                   return r;
               }()
            << QStringList{"1|预收|" + l1 + "预收|1200.00|2026-10-10|预交物业费|收据||现金||赵丽|",
                           "2||合计||1200.00||||||||", "3||总计||1200.00||||||||"};
        // Node 2 is ticked before and after node 1: rows follow node order and node 2's advance
        // appears twice, so the total is 600 + 1200 + 600 = 2400.00; without 代付 there is no 统一付款
        // row.
        QTest::newRow("parties in tree order, a party ticked twice listed twice, no payments no unified row")
            << QString() << OwnerRequest({{"2", kOwner2}, {"1", kOwner1}, {"2", kOwner2}}, {StatementKind::Advances})
            << QStringList{"1|预收|" + kOwner2 + "|预收|600.00|2026-11-12|预交|||银行转账|||",
                           "2||合计||600.00||||||||",
                           "3|预收|" + l1 + "预收|1200.00|2026-10-10|预交物业费|收据||现金||赵丽|",
                           "4||合计||1200.00||||||||",
                           "5|预收|" + kOwner2 + "|预收|600.00|2026-11-12|预交|||银行转账|||",
                           "6||合计||600.00||||||||", "7||总计||2400.00||||||||"};
        // Node 0 with text x lists nothing, and 'oot', the code ItemCodesOfTickedKeys gives for
        // Root, names no item, so of all five kinds only the advances, listed by no item, reach
        // the grid.
        QTest::newRow("a room without owner and the 'oot' of Root list nothing but advances")
            << QString()
            << [] {
                   StatementRequest r = OwnerRequest({{"0", "x"}, {"1", kOwner1}}, kAll);
                   r.itemCodes = {"oot"};
                   return r;
               }()
            << QStringList{"1|预收|" + l1 + "预收|1200.00|2026-10-10|预交物业费|收据||现金||赵丽|",
                           "2||合计||1200.00||||||||", "3||总计||1200.00||||||||"};
        const StatementRequest employees = EmployeesRequest();
        // The update makes 1003 the receiver of 1004's receipts, so that name shows as 收款人. Of the
        // employees' 统一付款 rows only 12-10 (70), 12-31 23:59:59 (3) and 11-01T00:00:00 (2) fall in
        // the range, giving 75.00; 2027-01-01 and 10-31 23:59:59 lie outside. Total 100 + 500 +
        // 100 + 200 + 75 = 975.00.
        QTest::newRow("employees: a resigned receiver's name shows for current staff; employees' unified payments")
            << "UPDATE DSDF收款记录New SET 收款人 = '1003' WHERE 名称 = '1004'; "
               "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 预收支付, 管理处) VALUES "
               "('统一付款', '员工', '203', '2026-12-10', 70, 0, '02'), ('统一付款', '员工', '203', '2027-01-01', 5, 0, '02'), "
               "('统一付款', '员工', '203', '2026-12-31 23:59:59', 3, 0, '02'), "
               "('统一付款', '员工', '203', '2026-10-31 23:59:59', 4, 0, '02'), "
               "('统一付款', '员工', '203', '2026-11-01T00:00:00', 2, 0, '02')"
            << employees
            << QStringList{"1|代收|赵丽|装修押金|100.00|2026-11-10|工服押金|||现金||王强|", "2||合计||100.00||||||||",
                           "3|预收|赵丽|预收|500.00|2026-11-01|预支|||现金|||", "4||合计||500.00||||||||",
                           "5|代付|赵丽|装修押金|100.00|2026-12-01|退工服押金|||现金|||", "6||合计||100.00||||||||",
                           "7|预付|赵丽|物业服务费|200.00|2026-12-02|预支抵扣|||现金|||", "8||合计||200.00||||||||",
                           "9|代付|统一付款||75.00||||||||", "10||总计||975.00||||||||"};
    }
    // Every case must come out alike from the set-based run, the literal run and a set-based run
    // reading its cells through queries, and must colour only its subtotal rows.
    void gridOfARun()
    {
        QFETCH(QString, extraRows);
        QFETCH(StatementRequest, request);
        QFETCH(QStringList, expected);
        m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData, extraRows);
        const ReportTable set = RunStatement(request);
        QCOMPARE(set.lines(), expected);
        QCOMPARE(RunStatementLiteral(request).lines(), expected);
        // Cells are then read through QSqlQuery instead of straight from SQLite; direct reads are
        // switched back on right after.
        DbConnection::current().setDirectReads(false);
        QCOMPARE(RunStatement(request).lines(), expected);
        DbConnection::current().setDirectReads(true);
        // Column 2 holds 合计 on subtotal rows (as in '2||合计||350.00') and column 4 their amount;
        // exactly these two cells of those rows are coloured, and column 1 on no row.
        for (int r = 0; r < set.rowCount(); ++r) {
            const bool subtotal = set.text(r, 2) == QStringLiteral("合计");
            QCOMPARE(set.isColoured(r, 2), subtotal);
            QCOMPARE(set.isColoured(r, 4), subtotal);
            QVERIFY(!set.isColoured(r, 1));
        }
    }

    // The fast path and the plain reading agree on random data, row by row; the
    // fast path reads the same with its cells straight from SQLite or through
    // QSqlQuery, as on SQL Server.
    void setBasedEqualsLiteral()
    {
        // Schema only, so FillRandomSite supplies every row; the fixed seed 1717 makes each run
        // draw the same site and the same forty requests, so a failing round repeats.
        m_db = std::make_unique<TestDatabase>(TestDatabase::SchemaOnly);
        QRandomGenerator rng(1717);
        FillRandomSite(rng);
        for (int round = 0; round < 40; ++round) {
            const StatementRequest request = RandomRequest(rng);
            const ReportTable fast = RunStatement(request);
            const ReportTable plain = RunStatementLiteral(request);
            // Rows are compared one by one so a mismatch names its round and 1-based row with both
            // lines; the kind and amount kept beside the text must match too.
            const QStringList a = fast.lines(), b = plain.lines();
            DbConnection::current().setDirectReads(false);
            const QStringList viaQuery = RunStatement(request).lines();
            DbConnection::current().setDirectReads(true);
            QCOMPARE(viaQuery, a);
            QCOMPARE(a.size(), b.size());
            for (int i = 0; i < a.size(); ++i) {
                if (a[i] != b[i])
                    QFAIL(qPrintable(QStringLiteral("round %1 row %2:\n%3\n%4").arg(round).arg(i + 1).arg(a[i], b[i])));
                QCOMPARE(fast.kind(i), plain.kind(i));
                QCOMPARE(fast.amount(i), plain.amount(i));
            }
        }
    }

    // More ticked parties than one statement may carry parameters for.
    void partiesSpanSeveralChunks()
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData);
        const DbConnection &db = DbConnection::current();
        // Owners 1000 to 5400, 4401 of them, all on room 101.
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 5400) "
                                  "INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) SELECT i, 101, '业主' || i, '新进户' FROM n"));
        // Advances every seventh key from 1000; the recursion stops at the first value not below
        // 5400, which is 5403 and has no owner node, so 629 of the 630 keys are listed.
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 7 FROM n WHERE i < 5400) "
                                  "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC) "
                                  "SELECT CAST(i AS TEXT), '业主', '2026-11-02', i, 0 FROM n"));
        StatementRequest r = OwnerRequest({}, {StatementKind::Advances});
        // Every other node of the tree is an owner, as if buildings stood between them.
        for (int i = 1000; i <= 5400; ++i)
            r.nodes << StatementPartyNode{QString::number(i), QStringLiteral("L%1").arg(i), 2 * (i - 1000) + 1};
        // Owner i sits at node position 2*(i - 1000) + 1, so owner 1000 is at 1 and owner 5400 at
        // 8801; the callback records each progress value the run reports.
        QList<int> steps;
        const ReportTable fast = RunStatement(r, [&steps](int walked) { steps << walked; });
        QCOMPARE(fast.lines(), RunStatementLiteral(r).lines());
        // Each listed owner gives an advance row and a 合计, plus one 总计: 2 * 629 + 1 rows.
        QCOMPARE(fast.rowCount(), 2 * 629 + 1);
        // The progress moves forward from the first owner on, in steps no larger than a
        // sixteenth of the tree, and ends at the last owner's node.
        QCOMPARE(steps.first(), 2);
        QVERIFY2(steps.size() >= 16, qPrintable(QString::number(steps.size())));
        QVERIFY(std::is_sorted(steps.begin(), steps.end()) && std::adjacent_find(steps.begin(), steps.end()) == steps.end());
        QCOMPARE(steps.last(), 2 * 4400 + 2);
    }

    // A date read from its stored bytes gives the order and the day text the stored
    // value gives, for well-formed and broken texts alike.
    void dateFromBytesAsFromValue_data()
    {
        // Each row pairs a stored text with the stamp expected from it, the date and time as
        // digits yyyyMMddhhmmss, or 0 when the text is no date: 2026-10-04 09:05:07 gives
        // 20261004090507. Fractional seconds are cut, and a time not written hh:mm:ss (9:05:07,
        // 09:05) is dropped while the day is kept. 2026-02-29, month 13, slashes, no dashes, an
        // empty text and a full-width digit give 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stamp");
        for (const auto &[text, stamp] : std::initializer_list<std::pair<const char *, qint64>>{
                 {"2026-10-04 09:05:07", 20261004090507}, {"2026-10-04T23:59:59.123", 20261004235959},
                 {"2026-10-04", 20261004000000}, {"2026-10-04 9:05:07", 20261004000000},
                 {"2026-10-04 09:05", 20261004000000}, {"2024-02-29 12:00:00", 20240229120000},
                 {"2026-02-29 12:00:00", 0}, {"2026-13-01", 0}, {"2026/10/04", 0}, {"20261004", 0}, {"", 0},
                 {"2026-1０-04", 0}})
            QTest::newRow(text) << QString::fromUtf8(text) << stamp;
    }
    // One text is read three ways: as a QVariant, as UTF-8 bytes filling a DayTexts cache, and as
    // bytes again with that cache already holding the day.
    void dateFromBytesAsFromValue()
    {
        QFETCH(QString, text);
        QFETCH(qint64, stamp);
        // Outputs start at -1 so a call that leaves them untouched cannot pass for a stamp of 0.
        qint64 fromValue = -1, fromBytes = -1, again = -1;
        QString dayFromValue, dayFromBytes, dayAgain;
        StatementRows::DayTexts days;
        StatementRows::ReadDate(QVariant(text), fromValue, dayFromValue);
        const QByteArray bytes = text.toUtf8();
        StatementRows::ReadDate(QByteArrayView(bytes), fromBytes, dayFromBytes, days);
        StatementRows::ReadDate(QByteArrayView(bytes), again, dayAgain, days); // the day's text now shared
        QCOMPARE(fromValue, stamp);
        QCOMPARE(fromBytes, stamp);
        QCOMPARE(again, stamp);
        QCOMPARE(dayFromBytes, dayFromValue);
        QCOMPARE(dayAgain, dayFromValue);
        QCOMPARE(dayFromBytes.isEmpty(), stamp == 0);
    }

    // Days far apart, first and last of years and months, each keep their own text,
    // made once and shared after.
    void dayTextsOfManyYears()
    {
        // One cache serves both passes over the same nine texts.
        StatementRows::DayTexts days;
        const char *texts[] = {"2025-06-15", "0001-01-01", "9999-12-31", "2025-12-31", "2025-01-01",
                               "1800-02-29", "2300-01-31", "1769-12-31", "2281-01-01"};
        std::vector<QString> first;
        for (const char *text : texts) {
            qint64 stamp = 0;
            QString day;
            StatementRows::ReadDate(QByteArrayView(text), stamp, day, days);
            first.push_back(day);
        }
        // Each day text must equal the input's first 10 characters, or be empty when the stamp is
        // 0 as for 1800-02-29 (1800 is no leap year), and share its characters with the first
        // pass's string, so the cache hands back the string it made.
        for (size_t i = 0; i < std::size(texts); ++i) {
            qint64 stamp = 0;
            QString day;
            StatementRows::ReadDate(QByteArrayView(texts[i]), stamp, day, days);
            QCOMPARE(day, QString::fromLatin1(texts[i]).left(stamp ? 10 : 0));
            QCOMPARE(day.constData(), first[i].constData());
        }
    }

    // Owner and employee statements are planned alike with and without statistics:
    // those of a large site never make SQLite skip through the kinds and names of a
    // party index.
    void plansDoNotTurnOnStatistics()
    {
        // texts is made before the two runs and then searched by FirstSkipScan, which yields the
        // first plan that skip-scans (empty if none); reads must reach four, so the check cannot
        // pass having looked at next to nothing.
        m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData);
        UseLargeSiteStatistics();
        const StatementTexts texts;
        RunStatement(OwnerRequest({{"1", kOwner1}, {"2", kOwner2}}, kAll));
        const StatementRequest employees = EmployeesRequest();
        RunStatement(employees);
        int reads = 0;
        const QString skipScan = FirstSkipScan(texts, &reads);
        QVERIFY2(skipScan.isEmpty(), qPrintable(skipScan));
        QVERIFY(reads >= 4);
    }

    void databaseErrorReachesTheCaller()
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData);
        // Dropping the advances table makes a read fail; the failure must leave RunStatement as a
        // DbError rather than a shorter grid.
        DbConnection::current().execute(QStringLiteral("DROP TABLE DSDF预收记录"));
        QVERIFY_THROWS_EXCEPTION(DbError, RunStatement(OwnerRequest({{"1", kOwner1}}, kAll)));
    }

    void selectionChecksInOrder_data()
    {
        // Each row gives a selection, the message of the first failed check (empty when all pass)
        // and the focus as an int, -1 when nothing fails.
        QTest::addColumn<StatementSelection>("selection");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // A passing selection for owners with a party ticked, a one-day range (first day equal to
        // last is allowed), a kind ticked and item $101; each row changes a copy of it through
        // with.
        const StatementSelection ok{StatementParties::Owners, true, QDate(2026, 11, 1), QDate(2026, 11, 1), true,
                                    {"$101"}};
        auto with = [ok](auto change) {
            StatementSelection s = ok;
            change(s);
            return s;
        };
        using F = StatementCheckFailure::Focus;
        QTest::newRow("passes, one-day range") << ok << QString() << -1;
        // Both the party and the range fail here and the party message wins, so the party check
        // runs before the range check.
        QTest::newRow("no owner wins over a reversed range")
            << with([](auto &s) { s.anyPartyTicked = false; s.firstDay = s.lastDay.addDays(1); }) << "请选择业主"
            << int(F::Unchanged);
        QTest::newRow("no employee")
            << with([](auto &s) { s.anyPartyTicked = false; s.parties = StatementParties::Employees; }) << "请选择员工"
            << int(F::Unchanged);
        QTest::newRow("reversed range") << with([](auto &s) { s.firstDay = s.lastDay.addDays(1); })
                                        << "开始日期不能大于截止日期" << int(F::FirstDay);
        QTest::newRow("no kind") << with([](auto &s) { s.anyKindTicked = false; }) << "请选择需要统计的类别"
                                 << int(F::FirstKind);
        QTest::newRow("no item") << with([](auto &s) { s.tickedItemKeys.clear(); }) << "请选择项目类别项目类别"
                                 << int(F::Unchanged);
        // Keys starting with * are top categories and name no item, so with an item-listed kind
        // ticked they fail like no keys at all; with item listing off one passes, but an empty key
        // list still fails.
        QTest::newRow("top categories alone name no item")
            << with([](auto &s) { s.tickedItemKeys = {"*XMLX001", "*XMLX003"}; }) << "请选择项目类别项目类别"
            << int(F::Unchanged);
        QTest::newRow("top categories alone pass when only 预收 is ticked, which lists by no item")
            << with([](auto &s) { s.tickedItemKeys = {"*XMLX001"}; s.itemListingTicked = false; }) << QString() << -1;
        QTest::newRow("no node at all fails also for 预收 alone")
            << with([](auto &s) { s.tickedItemKeys.clear(); s.itemListingTicked = false; })
            << "请选择项目类别项目类别" << int(F::Unchanged);
        // Root counts as naming items, so it passes alone.
        QTest::newRow("Root alone passes") << with([](auto &s) { s.tickedItemKeys = {"Root"}; }) << QString() << -1;
    }
    void selectionChecksInOrder()
    {
        QFETCH(StatementSelection, selection);
        QFETCH(QString, message);
        QFETCH(int, focus);
        // No failure maps to an empty message and focus -1.
        const auto failure = CheckStatementSelection(selection);
        QCOMPARE(failure ? failure->message : QString(), message);
        QCOMPARE(failure ? int(failure->focus) : -1, focus);
    }

    void itemCodesOfTickedKeys()
    {
        // Root becomes 'oot' and each $ key loses its $, while * keys give no code; the order
        // follows the input.
        QCOMPARE(ItemCodesOfTickedKeys({"Root", "*XMLX001", "$101", "*XMLX002", "$201", "*XMLX003"}),
                 (QStringList{"oot", "101", "201"}));
    }

private:
    // Fills the empty schema with a small random site that reaches the engine's edge cases: item
    // codes with no category (99) or none, method and invoice codes unknown (09) or null,
    // receivers who are no employee (999) or blank, parties with no owner (0, 13) or employee
    // (108), object type 其他, null amounts and SC set on one row in eight.
    static void FillRandomSite(QRandomGenerator &rng)
    {
        const DbConnection &db = DbConnection::current();
        db.execute(QStringLiteral(
            "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES ('11', '收入甲', 'XMLX001', 1, '收入'), "
            "('12', '收入乙', 'XMLX001', 1, '收入'), ('21', '代收甲', 'XMLX002', 1, '代收代付'), "
            "('2101', '代收子', '21', 2, '代收代付'), ('31', '支出甲', 'XMLX003', 1, '支出')"));
        db.execute(QStringLiteral("INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('01', '现金'), ('02', '转账')"));
        db.execute(QStringLiteral("INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('01', '发票')"));
        // Employees 100 to 107; 100, 103 and 106 have a 离职日期.
        for (int e = 0; e < 8; ++e)
            db.execute(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES (?, ?, ?)"),
                       {QString::number(100 + e), QStringLiteral("员工%1").arg(e),
                        e % 3 == 0 ? QVariant(QStringLiteral("2025-01-01")) : QVariant()});
        // Codes beside the numbers: one of letters, one with a leading zero ("07" is not "7").
        db.execute(QStringLiteral("INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('A7', '员工A7', NULL), "
                                  "('07', '员工07', '2025-01-01'), ('7', '员工7', NULL)"));
        // Owners 1 to 12, each on the room of the same number.
        for (int o = 1; o <= 12; ++o)
            db.execute(QStringLiteral("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES (?, ?, ?, '新进户')"),
                       {o, o, QStringLiteral("业主%1").arg(o)});
        const QStringList items{"11", "12", "21", "2101", "31", "99", ""};
        const QStringList codes{"01", "02", "09", ""};
        // Draws one entry of the list; an empty entry becomes NULL.
        auto pick = [&rng](const QStringList &list) -> QVariant {
            const QString v = list[int(rng.bounded(list.size()))];
            return v.isEmpty() ? QVariant() : QVariant(v);
        };
        const QStringList staff{"100", "101", "102", "103", "104", "105", "106", "107", "999", "", "A7", "07", "7"};
        for (int i = 0; i < 1500; ++i) {
            const bool owner = rng.bounded(3) != 0;
            // Owner keys run 0 to 13 and employee keys 100 to 108, so some records belong to no
            // known party.
            const QString party = owner ? QString::number(rng.bounded(14)) : QString::number(100 + rng.bounded(9));
            // Days fall in the first 120 days of 2026; when a time is added its hour (9 + 0..2) %
            // 11 is 09, 10 or 00, so some rows at 00:00:00 tie with rows holding a bare date.
            const QDate day = QDate(2026, 1, 1).addDays(rng.bounded(120));
            // A date alone, or with a time after a blank or (as some imports store it) a T.
            const QVariant date = rng.bounded(3) == 0 ? day.toString("yyyy-MM-dd")
                                                      : day.toString("yyyy-MM-dd") + (rng.bounded(4) ? u' ' : u'T')
                                                            + QStringLiteral("%1:00:00").arg((9 + rng.bounded(3)) % 11, 2, 10, QLatin1Char('0'));
            // One amount in ten is NULL; the rest run from -125.00 to 374.75 in steps of 0.25.
            const QVariant amount = rng.bounded(10) == 0 ? QVariant() : QVariant(double(int(rng.bounded(2000)) - 500) / 4.0);
            // The shared columns, in the order all three inserts name them: party, object type,
            // day, amount, summary, invoice type, method, receiver, SC.
            const QVariantList common{party, owner ? "业主" : (rng.bounded(10) == 0 ? "其他" : "员工"), date, amount,
                                      QStringLiteral("摘要%1").arg(i), pick(codes), pick(codes), pick(staff),
                                      int(rng.bounded(8) == 0)};
            // Receipts, advances and payments are equally likely; advances get no item, payments
            // add an item, 预收支付 set one time in three, and office 01 or 02.
            switch (rng.bounded(3)) {
            case 0:
                db.execute(QStringLiteral("INSERT INTO DSDF收款记录New (名称, 对象类型, 收款日期, 金额, 摘要, 开票类型, "
                                          "收款方式, 收款人, SC, 项目) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           common + QVariantList{pick(items)});
                break;
            case 1:
                db.execute(QStringLiteral("INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 摘要, 开票类型, "
                                          "收款方式, 收款人, SC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           common);
                break;
            default:
                db.execute(QStringLiteral("INSERT INTO DSDF付款记录New (名称, 对象类型, 付款日期, 金额, 摘要, 开票类型, "
                                          "付款方式, 付款人, SC, 项目, 预收支付, 管理处) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           common + QVariantList{pick(items), int(rng.bounded(3) == 0), pick({"01", "02"})});
            }
        }
        // Thirty 统一付款 rows for owners or employees on items 21, 2101 or 11, with whole amounts
        // from -200 to 599.
        for (int i = 0; i < 30; ++i)
            db.execute(QStringLiteral("INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 管理处) "
                                      "VALUES ('统一付款', ?, ?, ?, ?, ?)"),
                       {rng.bounded(2) ? "业主" : "员工", pick({"21", "2101", "11"}),
                        QDate(2026, 1, 1).addDays(rng.bounded(120)).toString("yyyy-MM-dd"),
                        double(int(rng.bounded(800)) - 200), pick({"01", "02"})});
    }

    // A random request over the same party keys, which may repeat among its one to eight nodes.
    static StatementRequest RandomRequest(QRandomGenerator &rng)
    {
        StatementRequest r;
        r.parties = rng.bounded(2) ? StatementParties::Owners : StatementParties::Employees;
        const int count = 1 + int(rng.bounded(8));
        for (int i = 0; i < count; ++i) {
            const QString key = r.parties == StatementParties::Owners ? QString::number(rng.bounded(14))
                                                                      : QString::number(100 + rng.bounded(9));
            r.nodes << StatementPartyNode{key, QStringLiteral("节点%1").arg(i)};
        }
        // The range starts within 100 days of 2026-01-01 and spans one to sixty days; each item
        // code, 'oot' included, and each kind is kept two times in three, 21 is added when no code
        // was drawn, and the kind list may end up empty.
        r.firstDay = QDate(2026, 1, 1).addDays(rng.bounded(100));
        r.lastDay = r.firstDay.addDays(rng.bounded(60));
        for (const char *code : {"11", "12", "21", "2101", "31", "99", "oot"})
            if (rng.bounded(3))
                r.itemCodes << QString::fromLatin1(code);
        if (r.itemCodes.isEmpty())
            r.itemCodes << QStringLiteral("21");
        for (StatementKind k : kStatementKinds)
            if (rng.bounded(3))
                r.kinds << k;
        r.officeCode = rng.bounded(2) ? QStringLiteral("01") : QStringLiteral("02");
        // Resigned staff are asked for one time in three.
        r.resignedStaff = rng.bounded(3) == 0;
        return r;
    }

    // The running test's database, released in cleanup.
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestStatementEngine)
#include "tst_statement_engine.moc"
