/*
 * Tests the other-income-and-payments statement built by OtherStatement from a schema-only
 * database. Each test fills the database with rows and appends an income block, a payments block
 * or both for a request of offices, a date range and item codes. It then closes the statement with
 * appendGrandTotal and compares the rows as text. Rows are numbered straight through the blocks
 * and their 合计 rows, and the 总计 row sums every block. Most reads run twice, straight from SQLite
 * and through QSqlQuery, and expect the same rows.
 */
#include "common/db_connection.h"
#include "summary/other_statement.h"
#include "support/statement_plans.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// The category D1, its code stored as bytes (a BLOB), is none of the codes asked
// for: its payment is never listed.
const char *kFixture =
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES "
    "('A1', '场地费', 'XMLX001', 1, '收入'), ('B1', '水费', 'XMLX002', 1, '代收代付'), ('C1', '维修', 'XMLX003', 1, '支出'),"
    "(X'4431', '字节类', 'XMLX003', 1, '支出');"
    "INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('T1', '普票');"
    "INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('M1', '现金');"
    "INSERT INTO 员工档案 (工号, 姓名, 离职日期) VALUES ('E1', '甲', NULL), ('E9', '旧', '2020-01-01');"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, 票据号, 收款人, 备注, SC, 管理处) VALUES "
    "('商户甲', '其他', 'A1', '2026-03-02 09:00:00', 100, '三月', 'T1', 'K1', 'M1', 'J1', 'E1', '注', 0, 'O1'),"
    "('商户乙', '其他', 'A1', '2026-03-01', NULL, NULL, 'TX', NULL, NULL, NULL, 'E9', NULL, 0, 'O2'),"
    "('商户丙', '其他', 'B1', '2026-03-03', 70, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 'O1'),"
    "('商户丁', '其他', 'A1', '2026-03-04', 80, NULL, NULL, NULL, NULL, NULL, 'NOBODY', NULL, 1, 'O1'),"
    "('101', '业主', 'A1', '2026-03-04', 90, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 'O1'),"
    "('商户戊', '其他', 'A1', '2026-03-04', 60, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 'O3'),"
    "('商户己', '其他', 'A1', '2026-04-01', 50, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 'O1');"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 付款方式, 付款人, SC, 管理处) VALUES "
    "('供方甲', '其他', 'C1', '2026-03-31 23:00:00', -30, 'M1', 'NOBODY', 0, 'O1'),"
    "('供方乙', '其他', 'B1', '2026-03-05', -20, NULL, 'E1', 0, 'O2'),"
    "('供方丙', '其他', 'ZZ', '2026-03-05', 5, NULL, NULL, 0, 'O1'),"
    "('供方丁', '其他', X'4431', '2026-03-06', 9, NULL, NULL, 0, 'O1');";

// Joins each row's cells with '|' so a whole row compares as one string, e.g.
// "3||合计||100.00||||||||" for a 合计 row numbered 3.
QStringList rowTexts(const OtherStatement &statement)
{
    QStringList out;
    for (const OtherStatementRow &row : statement.rows())
        out << QStringList(row.cells.begin(), row.cells.end()).join(u'|');
    return out;
}

} // namespace

class TestOtherStatement : public QObject
{
    Q_OBJECT

private slots:
    void blocks_data()
    {
        QTest::addColumn<QStringList>("offices");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("income");
        QTest::addColumn<bool>("payments");
        QTest::addColumn<QStringList>("rows");
        // Every code is asked for, the unknown ZZ included. Of the receipts only 商户甲 and 商户乙 pass:
        // 丙's item B1 stays out of the income block, 丁 has SC 1, 101 has object type 业主, 戊 is in
        // O3 and 己 falls in April. 乙's NULL amount shows as 0.00, and its departed clerk E9 still
        // shows by name.
        const QStringList all{"A1", "B1", "C1", "D1", "ZZ"};
        // 供方乙 under B1 enters the payments block. 供方甲, stored at 23:00 on the end date, is still
        // in range, and its unknown payer NOBODY leaves the name cell empty. 供方丙 with item ZZ is
        // not listed. 总计 50.00 is 100.00 plus -50.00.
        QTest::newRow("both blocks, 合计 each, 总计 over both")
            << QStringList{"O1", "O2"} << all << true << true
            << QStringList{"1|收入|商户乙|场地费|0.00|2026-03-01||||||旧|",
                           "2|收入|商户甲|场地费|100.00|2026-03-02|三月|普票|K1|现金|J1|甲|注",
                           "3||合计||100.00||||||||",
                           "4|支出|供方乙|水费|-20.00|2026-03-05||||||甲|",
                           "5|支出|供方甲|维修|-30.00|2026-03-31||||现金|||",
                           "6||合计||-50.00||||||||",
                           "7||总计||50.00||||||||"};
        // Naming O1 twice still lists 供方甲 once, the only O1 payment in range with a listed item.
        QTest::newRow("payments only; an office named twice lists once")
            << QStringList{"O1", "O1"} << all << false << true
            << QStringList{"1|支出|供方甲|维修|-30.00|2026-03-31||||现金|||", "2||合计||-30.00||||||||",
                           "3||总计||-30.00||||||||"};
        QTest::newRow("no record gives the 总计 row alone")
            << QStringList{"O9"} << all << true << true << QStringList{"1||总计||0.00||||||||"};
        // An empty item list reads no record, yet appendGrandTotal still adds a numbered 总计 row of
        // 0.00.
        QTest::newRow("no item gives no record") << QStringList{"O1"} << QStringList{} << true << true
                                                 << QStringList{"1||总计||0.00||||||||"};
    }
    void blocks()
    {
        QFETCH(QStringList, offices);
        QFETCH(QStringList, items);
        QFETCH(bool, income);
        QFETCH(bool, payments);
        QFETCH(QStringList, rows);
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        // The range runs from 2026-03-01 to 2026-03-31 for every data row; only the offices, the
        // items and the blocks vary.
        const OtherStatementRequest request{offices, QDate(2026, 3, 1), QDate(2026, 3, 31), items};
        // Straight from SQLite and through QSqlQuery, as on SQL Server: the same rows.
        for (bool direct : {true, false}) {
            DbConnection::current().setDirectReads(direct);
            OtherStatement statement;
            if (income)
                statement.appendBlock(OtherStatementBlock::Income, request);
            if (payments)
                statement.appendBlock(OtherStatementBlock::Payments, request);
            statement.appendGrandTotal();
            QCOMPARE(rowTexts(statement), rows);
        }
    }

    // 商户庚's -100 cancels 商户甲's 100 in O1 under A1, so the block sums to zero. The rows are then
    // the two records and the 总计 row, which is numbered 3 because no 合计 row took a number. The
    // grand total equals a default Money.
    void blockSummingToZeroHasNoSubtotal()
    {
        TestDatabase db(TestDatabase::SchemaOnly,
                        QString(kFixture)
                            + "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
                              "('商户庚', '其他', 'A1', '2026-03-20', -100, 0, 'O1');");
        OtherStatement statement;
        statement.appendBlock(OtherStatementBlock::Income, {{"O1"}, QDate(2026, 3, 1), QDate(2026, 3, 31), {"A1"}});
        statement.appendGrandTotal();
        QCOMPARE(statement.rows().size(), 3);
        QCOMPARE(statement.rows()[2].kind, OtherStatementRow::Kind::GrandTotal);
        QCOMPARE(statement.rows()[2].cells[0], QString("3"));
        QCOMPARE(statement.grandTotal(), Money());
    }

    // Records of one day come by stored date and time, then by key: a date stored
    // without a time is the same instant as that day at 00:00:00; a text that is no
    // date comes first with an empty day, and a time that is no time counts as none.
    // Read straight from SQLite and through QSqlQuery alike.
    void sameDayOrder_data()
    {
        QTest::addColumn<QStringList>("stored"); // 收款日期 in key order
        QTest::addColumn<QStringList>("names");  // the listed order
        // r1 and r2 are the same instant, so the key puts r1 first; r3, from the evening before,
        // leads.
        QTest::newRow("midnight first, date alone after")
            << QStringList{"2026-03-10 00:00:00", "2026-03-10", "2026-03-09 23:59:59", "2026-03-10 00:00:01"}
            << QStringList{"r3", "r1", "r2", "r4"};
        QTest::newRow("date alone first, midnight after")
            << QStringList{"2026-03-10", "2026-03-10 00:00:00", "2026-03-10 08:00:00", "2026-03-10 07:59:59"}
            << QStringList{"r1", "r2", "r4", "r3"};
        QTest::newRow("a T between date and time")
            << QStringList{"2026-03-10T09:30:00", "2026-03-10 09:29:59", "2026-03-10"}
            << QStringList{"r3", "r2", "r1"};
        // r2's 2026-03-1x and r4's 2026-03-32 are no dates and come first, by key. r3's 0x time
        // counts as none, so r3 is 00:00 on the 10th and precedes r5 at 06:00 and r1 at 07:00.
        QTest::newRow("texts that are no date or no time")
            << QStringList{"2026-03-10 07:00:00", "2026-03-1x", "2026-03-10 0x:00:00", "2026-03-32", "2026-03-10 06:00"}
            << QStringList{"r2", "r4", "r3", "r5", "r1"};
    }
    void sameDayOrder()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, names);
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        db.exec("DELETE FROM DSDF收款记录New");
        // Each stored text goes into its own receipt, named r1, r2 and so on in order, so a listed
        // name also gives its index in stored.
        for (int i = 0; i < stored.size(); ++i)
            db.exec(QStringLiteral("INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) "
                                   "VALUES ('r%1', '其他', 'A1', '%2', 1, 0, 'O1')")
                        .arg(i + 1)
                        .arg(stored[i]));
        for (bool direct : {true, false}) {
            DbConnection::current().setDirectReads(direct);
            OtherStatement statement;
            statement.appendBlock(OtherStatementBlock::Income, {{"O1"}, QDate(2026, 3, 1), QDate(2026, 3, 31), {"A1"}});
            QStringList listed;
            for (const OtherStatementRow &row : statement.rows()) {
                if (row.kind == OtherStatementRow::Kind::Record) {
                    listed << row.cells[2];
                    // Recovers the stored text from the name, e.g. "r3" gives stored[2]. The day
                    // cell must be its first ten characters when they form an ISO date, or empty
                    // otherwise, as for 2026-03-32.
                    const QString day = stored[row.cells[2].mid(1).toInt() - 1].left(10);
                    QCOMPARE(row.cells[5], QDate::fromString(day, Qt::ISODate).isValid() ? day : QString());
                }
            }
            QCOMPARE(listed, names);
        }
    }

    // Both blocks are planned alike with and without statistics: those of a large
    // site never make SQLite skip through the kinds and names of the party index.
    void plansDoNotTurnOnStatistics()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        UseLargeSiteStatistics();
        const StatementTexts texts;
        const OtherStatementRequest request{{"O1", "O2"}, QDate(2026, 3, 1), QDate(2026, 3, 31), {"A1", "C1"}};
        OtherStatement statement;
        statement.appendBlock(OtherStatementBlock::Income, request);
        statement.appendBlock(OtherStatementBlock::Payments, request);
        int reads = 0;
        // An empty returned text passes; any other text becomes the failure message. The two reads
        // counted are those of the two appended blocks.
        const QString skipScan = FirstSkipScan(texts, &reads);
        QVERIFY2(skipScan.isEmpty(), qPrintable(skipScan));
        QCOMPARE(reads, 2);
    }

    void errorAppendsNothingOfItsBlock()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kFixture);
        // Without the payments table, the Payments block's read fails with DbError after the
        // income block is already in the statement.
        db.exec("DROP TABLE DSDF付款记录New");
        OtherStatement statement;
        const OtherStatementRequest request{{"O1"}, QDate(2026, 3, 1), QDate(2026, 3, 31), {"A1", "C1"}};
        statement.appendBlock(OtherStatementBlock::Income, request);
        QVERIFY_THROWS_EXCEPTION(DbError, statement.appendBlock(OtherStatementBlock::Payments, request));
        // Only the income block stays, as 商户甲's record and its 合计, and the grand total still holds
        // that block's 100.
        QCOMPARE(statement.rows().size(), 2);
        QCOMPARE(statement.grandTotal(), Money::fromUnits(1000000));
    }
};

QTEST_GUILESS_MAIN(TestOtherStatement)
#include "tst_other_statement.moc"
