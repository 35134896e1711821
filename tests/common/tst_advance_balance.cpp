/*
 * Checks the advance balance of an owner or an employee at the end of a month against a fixed set
 * of receipt and payment rows. The balance is the receipts minus the payments made from the
 * advance, counted up to the end of the given month. Rows with SC set, with another 对象类型, or whose
 * name text differs are left out. The owner form takes a number and the employee form a code; both
 * return Money, compared here in its integer units.
 */
#include "common/advance_balance.h"
#include "common/db_connection.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// Owner 7 and employee E1 with advances and payments around the turn of 2006/2007.
const char *kRows =
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, SC) VALUES "
    "('7', '业主', '2005-03-15', 100.10, 0),"
    "('7', '业主', '2006-12-31', 200.2, 0),"
    "('7', '业主', '2006-12-31 18:30:00', 0.0001, 0),"
    "('7', '业主', '2007-01-01', 1000, 0),"
    "('7', '业主', '2006-06-01', 5000, 1),"
    "('07', '业主', '2006-06-01', 7000, 0),"
    "('7', '员工', '2006-06-01', 9000, 0),"
    "('E1', '员工', '2006-11-30', 50, 0);"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 预收支付, SC) VALUES "
    "('7', '业主', '101', '2006-12-01', 30.05, 1, 0),"
    "('7', '业主', '101', '2006-12-02', 400, 0, 0),"
    "('7', '业主', '101', '2006-12-03', 60, 1, 1),"
    "('7', '业主', '101', '2007-01-01', 70, 1, 0),"
    "('E1', '员工', '101', '2006-12-15', 80.5, 1, 0),"
    "('E1', '员工', '101', '2006-12-16', 999, 0, 0);";

} // namespace

class TestAdvanceBalance : public QObject
{
    Q_OBJECT

private slots:
    void balance_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("month");
        QTest::addColumn<qlonglong>("units");
        // Owner 7 to the end of 200612 takes receipts of 100.10 + 200.2 + 0.0001 = 300.3001, the
        // last one at 18:30 on the 31st. Less the advance payment of 30.05, that is 270.2501, or
        // 2702501 units. The 5000 with SC 1, the '07' row, the 400 not paid from the advance and
        // the 60 with SC 1 do not count. January adds 1000 and takes 70.
        QTest::newRow("owner, December counts up to the 31st") << true << "7" << "200612" << 2702501LL;
        QTest::newRow("owner, next January adds the 1st") << true << "7" << "200701" << 12002501LL;
        QTest::newRow("owner, earlier year only") << true << "7" << "200512" << 1001000LL;
        QTest::newRow("owner, before everything") << true << "7" << "200412" << 0LL;
        QTest::newRow("employee, negative balance") << false << "E1" << "200612" << -305000LL;
        QTest::newRow("employee, before the payment") << false << "E1" << "200611" << 500000LL;
        QTest::newRow("party without rows") << false << "NOBODY" << "200612" << 0LL;
        // An empty, short or out-of-range month gives zero and shows no prompt, as balance()
        // checks.
        QTest::newRow("empty month counts nothing") << true << "7" << "" << 0LL;
        QTest::newRow("month of five characters") << true << "7" << "20061" << 0LL;
        QTest::newRow("month 13") << true << "7" << "200613" << 0LL;
    }
    void balance()
    {
        QFETCH(bool, owner);
        QFETCH(QString, party);
        QFETCH(QString, month);
        QFETCH(qlonglong, units);
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        RecordingPrompts prompts;
        const Money m = owner ? OwnerAdvanceBalance(party.toInt(), month) : EmployeeAdvanceBalance(party, month);
        QCOMPARE(qlonglong(m.units()), units);
        QVERIFY(prompts.messages.isEmpty());
    }

    void errorShowsBoxAndGivesZero()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        db.exec("DROP TABLE DSDF付款记录New");
        RecordingPrompts prompts;
        // With its table dropped, OwnerAdvanceBalance shows one 系统提示 box carrying the error number
        // and description and returns zero Money, while ComputeAdvanceBalance lets the same
        // DbError through to its caller.
        QCOMPARE(OwnerAdvanceBalance(7, "200612"), Money());
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.lastText().startsWith("错误号："));
        QVERIFY(prompts.lastText().contains("描述："));
        QCOMPARE(prompts.messages.first().title, QString("系统提示"));
        QVERIFY_THROWS_EXCEPTION(DbError, ComputeAdvanceBalance("业主", "7", "200612"));
    }
};

QTEST_GUILESS_MAIN(TestAdvanceBalance)
#include "tst_advance_balance.moc"
