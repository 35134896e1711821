#include "common/db_connection.h"
#include "common/movement_query.h"
#include "support/test_env.h"

#include <QtTest>

namespace {

// Receipts of November 2026 in three offices: other parties named on the row, one
// owner, one voided row and one of December.
const char *const kRows =
    "INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 商用物业) VALUES ('01', '东区', 0), ('02', '西区', 0), ('03', '南区', 0);"
    "INSERT INTO 业主表 (ZH_ID, 姓名) VALUES (7, '刘伟');"
    "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
    "(1, '清洁公司', '其他', '101', '2026-11-02', 10.5, 0, '01'),"
    "(2, '绿化队', '其他', '101', '2026-11-03', 20, 0, '02'),"
    "(3, '电信局', '其他', '101', '2026-11-04', 30, 0, '03'),"
    "(4, '7', '业主', '101', '2026-11-05', 40, 0, '01'),"
    "(5, '旧账', '其他', '101', '2026-11-06', 50, 1, '01'),"
    "(6, '下月', '其他', '101', '2026-12-01', 60, 0, '02'),"
    "(7, '007', '业主', '101', '2026-11-07', 70, 0, '03'),"
    "(8, '8', '业主', '101', '2026-11-08', 80, 0, '03'),"
    "(9, '7', '业主', '101', '2026-11-09', 90, 0, '03')";

LedgerPolicy OtherReceipts()
{
    LedgerPolicy p = OwnerReceiptPolicy();
    p.party = PartyKind::Other;
    return p;
}

} // namespace

// The ledger query as the other-party tabs and the statements use it.
class TestMovementQuery : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryRowOfTheOffices_data();
    void listsEveryRowOfTheOffices();
    void severalKindsShowTheirNames();
    void onePartysRowsCarryItsName_data();
    void onePartysRowsCarryItsName();
};

void TestMovementQuery::listsEveryRowOfTheOffices_data()
{
    QTest::addColumn<QStringList>("offices");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("officeTexts");
    QTest::newRow("one office") << QStringList{"01"} << QStringList{"清洁公司"} << QStringList{"01 东区"};
    QTest::newRow("two offices") << QStringList{"01", "02"} << QStringList{"清洁公司", "绿化队"}
                                 << QStringList{"01 东区", "02 西区"};
    QTest::newRow("every listed office") << QStringList{"03", "02", "01"}
                                         << QStringList{"清洁公司", "绿化队", "电信局"}
                                         << QStringList{"01 东区", "02 西区", "03 南区"};
    QTest::newRow("an office without rows") << QStringList{"09"} << QStringList{} << QStringList{};
    QTest::newRow("no office listed") << QStringList{} << QStringList{} << QStringList{};
}

void TestMovementQuery::listsEveryRowOfTheOffices()
{
    QFETCH(QStringList, offices);
    QFETCH(QStringList, names);
    QFETCH(QStringList, officeTexts);
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kRows));
    const LedgerRows rows =
        LoadMovements(OfficeMovements(OtherReceipts(), offices).month(PeriodMonth(2026, 11)));
    QStringList gotNames, gotOffices;
    for (const LedgerRow &r : rows) {
        gotNames << r.partyName;
        gotOffices << r.office + u' ' + r.officeName;
        // A party named on the row keeps that name as its key.
        QCOMPARE(r.partyKey, r.partyName);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotOffices, officeTexts);
}

void TestMovementQuery::severalKindsShowTheirNames()
{
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kRows));
    MovementQuery q;
    q.kinds = {PartyKind::Owner, PartyKind::Other};
    q.offices = QStringList{"01"};
    q.month(PeriodMonth(2026, 11));
    QStringList names;
    for (const LedgerRow &r : LoadMovements(q))
        names << r.partyName + u'/' + r.amount.toString();
    QCOMPARE(names, QStringList({"清洁公司/10.50", "刘伟/40.00"}));
}

void TestMovementQuery::onePartysRowsCarryItsName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("an owner") << "7" << QStringList{"刘伟/40.00", "刘伟/90.00"};
    QTest::newRow("a key not in its plain form") << "007" << QStringList{};
    QTest::newRow("an owner who is gone") << "8" << QStringList{};
}

void TestMovementQuery::onePartysRowsCarryItsName()
{
    QFETCH(QString, key);
    QFETCH(QStringList, rows);
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kRows));
    QStringList got;
    for (const LedgerRow &r : LoadMovements(PartyMovements(OwnerReceiptPolicy(), key).month(PeriodMonth(2026, 11))))
        got << r.partyName + u'/' + r.amount.toString();
    QCOMPARE(got, rows);
}

QTEST_GUILESS_MAIN(TestMovementQuery)
#include "tst_movement_query.moc"
