#include "common/db_connection.h"
#include "common/movement_query.h"
#include "support/read_cut.h"
#include "support/statement_plans.h"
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

// Rows of owner 7 whose codes the code tables have, lack, name with NULL, leave
// empty, or hold as bytes (a BLOB, which equals no text); 250 employees each on a
// row of their own.
const char *const kCodedRows =
    "INSERT INTO 业主表 (ZH_ID, 姓名) VALUES (7, '刘伟');"
    "INSERT INTO 员工档案 (工号, 姓名) VALUES ('e1', '张三'), ('e2', NULL), ('', '空号');"
    "INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('m1', '现金'), ('M2', '转账');"
    "INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('k1', '发票');"
    "INSERT INTO DSDF项目类别 (代号, 名称) VALUES ('101', '物业费'), ('102', NULL);"
    "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 收款人, 收款方式, 开票类型) VALUES "
    "(1, '7', '业主', '101', '2026-11-02', 1, 0, 'e1', 'm1', 'k1'),"
    "(2, '7', '业主', '102', '2026-11-02', 2, 0, 'e2', 'm2', 'zz'),"
    "(3, '7', '业主', '999', '2026-11-02', 3, 0, '', NULL, ''),"
    "(4, '7', '业主', NULL, '2026-11-02', 4, 0, NULL, 'M2', 'k1'),"
    "(5, '7', '业主', CAST('101' AS BLOB), '2026-11-02', 5, 0, X'6531', CAST('m1' AS BLOB), CAST('k1' AS BLOB));"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
    "INSERT INTO 员工档案 (工号, 姓名) SELECT 'p' || i, '员工' || i FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
    "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 收款日期, 金额, SC, 收款人) "
    "SELECT 100 + i, '7', '业主', '2026-11-03', 0, 0, 'p' || i FROM n";

// Cells of every form a database may hand back: amounts as whole, decimal and
// text numbers or NULL, dates with a time or none, codes stored as numbers or as
// bytes, texts that repeat and texts that do not.
const char *const kOddCells =
    "INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '王五'), ('e1', '张三');"
    "INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('m1', '现金');"
    "INSERT INTO DSDF项目类别 (代号, 名称) VALUES ('101', '物业费'), ('7', '押金');"
    "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处, 摘要, 备注, 开票号, "
    "票据号, 收款人, 收款方式, 开票类型) VALUES "
    "(20, '7', '业主', 7, '2026-11-10 08:30:00', 12.3456, 0, '01', '十一月', '', 'F1', NULL, 1001, 'm1', NULL),"
    "(21, '7', '业主', '101', '2026-11-10', NULL, 0, '01', '十一月', NULL, '', 'P2', 'e1', 'm1', 'k9'),"
    "(22, '清洁公司', '其他', '101', '2026-11-11', '7.5', 0, '01', '十一月', '备注一', 'F3', 'P3', 'e1', NULL, ''),"
    "(23, '清洁公司', '其他', '7', '2026-11-12', -3, 0, '02', NULL, '备注一', NULL, NULL, 1001, 'm1', NULL),"
    "(24, '绿化队', '其他', '101', NULL, 99999999999.9999, 0, '01', '', '备注二', 'F5', 'P5', NULL, 'x', NULL),"
    "(25, X'37', '业主', X'313031', '2026-11-13', 1, 0, '01', NULL, NULL, NULL, NULL, X'31303031', X'6D31', NULL),"
    "(26, '清洁公司', '其他', '101', '2026-11-13', 2, 0, '01', NULL, NULL, NULL, NULL, X'31303031', X'6D31', NULL)";

// Every field of the rows, as text.
QStringList Fields(const LedgerRows &rows)
{
    QStringList out;
    for (const LedgerRow &r : rows) {
        out << QStringList{QString::number(r.key), r.partyKey, r.partyName, r.itemCode, r.itemName,
                           QString::number(r.amount.units()), r.amountIsNull ? QStringLiteral("NULL") : QString(), r.date.toString(Qt::ISODate), r.summary,
                           r.invoiceNo, r.voucherNo, r.remark, r.person.code, r.person.name, r.method.code,
                           r.method.name, r.invoiceType.code, r.invoiceType.name, r.office, r.officeName}
                   .join(u'|');
    }
    return out;
}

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
    void codesCarryTheirTablesNames_data();
    void codesCarryTheirTablesNames();
    void readsTheSameStraightAndThroughQSqlQuery_data();
    void readsTheSameStraightAndThroughQSqlQuery();
    void aReadCutPartWayFails_data();
    void aReadCutPartWayFails();
    void plansDoNotTurnOnStatistics();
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

// An owner's key stored as bytes names nobody: the stored text stands in.
void TestMovementQuery::severalKindsShowTheirNames()
{
    TestDatabase db(TestDatabase::SchemaOnly,
                    QString::fromUtf8(kRows)
                        + QStringLiteral(";INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) "
                                         "VALUES (10, X'37', '业主', '101', '2026-11-10', 100, 0, '01')"));
    MovementQuery q;
    q.kinds = {PartyKind::Owner, PartyKind::Other};
    q.offices = QStringList{"01"};
    q.month(PeriodMonth(2026, 11));
    QStringList names;
    for (const LedgerRow &r : LoadMovements(q))
        names << r.partyName + u'/' + r.amount.toString();
    QCOMPARE(names, QStringList({"清洁公司/10.50", "刘伟/40.00", "7/100.00"}));
}

void TestMovementQuery::onePartysRowsCarryItsName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("moreRows");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("an owner") << "7" << QString() << QStringList{"刘伟/40.00", "刘伟/90.00"};
    QTest::newRow("a key not in its plain form") << "007" << QString() << QStringList{};
    QTest::newRow("an owner who is gone") << "8" << QString() << QStringList{};
    // The name comes with the codes' names: rows without a code still carry it.
    QTest::newRow("rows without a code")
        << "9"
        << ";INSERT INTO 业主表 (ZH_ID, 姓名) VALUES (9, '陈静');"
           "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 收款日期, 金额, SC, 管理处) VALUES "
           "(30, '9', '业主', '2026-11-10', 5, 0, '01'), (31, '9', '业主', '2026-11-11', 6, 0, '01')"
        << QStringList{"陈静/5.00", "陈静/6.00"};
    QTest::newRow("an owner without a name")
        << "9"
        << ";INSERT INTO 业主表 (ZH_ID, 姓名) VALUES (9, NULL);"
           "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES "
           "(30, '9', '业主', '101', '2026-11-10', 5, 0, '01')"
        << QStringList{"/5.00"};
}

void TestMovementQuery::onePartysRowsCarryItsName()
{
    QFETCH(QString, key);
    QFETCH(QString, moreRows);
    QFETCH(QStringList, rows);
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kRows) + moreRows);
    QStringList got;
    for (const LedgerRow &r : LoadMovements(PartyMovements(OwnerReceiptPolicy(), key).month(PeriodMonth(2026, 11))))
        got << r.partyName + u'/' + r.amount.toString();
    QCOMPARE(got, rows);
}

void TestMovementQuery::codesCarryTheirTablesNames_data()
{
    QTest::addColumn<bool>("oneParty");
    QTest::newRow("one party") << true;
    QTest::newRow("an office") << false;
}

// Each code shows its table's code and name, "无" for a missing name, and no code
// at all when its table lacks it or it is empty; an item shows its stored code.
void TestMovementQuery::codesCarryTheirTablesNames()
{
    QFETCH(bool, oneParty);
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kCodedRows));
    db.exec(QStringLiteral("UPDATE DSDF收款记录New SET 管理处 = 'A1'"));
    const LedgerRows rows = LoadMovements((oneParty ? PartyMovements(OwnerReceiptPolicy(), QStringLiteral("7"))
                                                    : OfficeMovements(OwnerReceiptPolicy(), {QStringLiteral("A1")}))
                                              .month(PeriodMonth(2026, 11)));
    QCOMPARE(rows.size(), 255);
    QStringList got;
    for (qsizetype i = 0; i < 5; ++i) {
        const LedgerRow &r = rows[i];
        got << QStringList{r.person.code,      r.person.name,      r.method.code, r.method.name,
                           r.invoiceType.code, r.invoiceType.name, r.itemCode,    r.itemName}
                   .join(u'|');
    }
    const QStringList expected{"e1|张三|m1|现金|k1|发票|101|物业费", "e2|无||无||无|102|",
                               "|无||无||无|999|", "|无|M2|转账|k1|发票||", "|无||无||无|101|"};
    QCOMPARE(got, expected);
    for (qsizetype i = 5; i < rows.size(); ++i) {
        const QString n = QString::number(i - 4);
        QCOMPARE(rows[i].person.code, QStringLiteral("p") + n);
        QCOMPARE(rows[i].person.name, QStringLiteral("员工") + n);
    }
}

void TestMovementQuery::readsTheSameStraightAndThroughQSqlQuery_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("one owner") << 0;
    QTest::newRow("two offices, one kind") << 1;
    QTest::newRow("one office, two kinds") << 2;
}

// The rows read straight from SQLite are, field by field, those read through
// QSqlQuery, as under SQL Server.
void TestMovementQuery::readsTheSameStraightAndThroughQSqlQuery()
{
    QFETCH(int, which);
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kRows) + u';' + QString::fromUtf8(kOddCells));
    MovementQuery q = which == 0 ? PartyMovements(OwnerReceiptPolicy(), QStringLiteral("7"))
                                 : OfficeMovements(OtherReceipts(), {QStringLiteral("01"), QStringLiteral("02")});
    if (which == 2) {
        q.kinds = {PartyKind::Owner, PartyKind::Other};
        q.offices = QStringList{QStringLiteral("01")};
    }
    q.from = QDate(2026, 11, 1);
    DbConnection::current().setDirectReads(false);
    const QStringList throughQuery = Fields(LoadMovements(q));
    DbConnection::current().setDirectReads(true);
    const QStringList straight = Fields(LoadMovements(q));
    QVERIFY(throughQuery.size() >= 4);
    QCOMPARE(straight, throughQuery);
}

void TestMovementQuery::aReadCutPartWayFails_data()
{
    QTest::addColumn<bool>("direct");
    QTest::newRow("straight from SQLite") << true;
    QTest::newRow("through QSqlQuery") << false;
}

// A read that breaks off late throws: the ledger never shows the first rows as
// if they were all.
void TestMovementQuery::aReadCutPartWayFails()
{
    QFETCH(bool, direct);
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kCodedRows));
    DbConnection::current().setDirectReads(direct);
    const MovementQuery q = PartyMovements(OwnerReceiptPolicy(), QStringLiteral("7")).month(PeriodMonth(2026, 11));
    const std::unique_ptr<ReadCut> cut(ReadCut::late(QStringLiteral("ORDER BY R.收款日期"), [&q] { LoadMovements(q); }));
    QVERIFY_THROWS_EXCEPTION(DbError, LoadMovements(q));
    QVERIFY(cut->cuts() > 0);
}

// A party's ledger and an office's other parties are planned alike with and
// without statistics: those of a large site never make SQLite skip through the
// kinds and names of a party index.
void TestMovementQuery::plansDoNotTurnOnStatistics()
{
    TestDatabase db(TestDatabase::SchemaOnly, QString::fromUtf8(kRows));
    UseLargeSiteStatistics();
    const StatementTexts texts;
    LoadMovements(OfficeMovements(OtherReceipts(), {QStringLiteral("01"), QStringLiteral("02")})
                      .month(PeriodMonth(2026, 11)));
    LoadMovements(PartyMovements(OwnerReceiptPolicy(), QStringLiteral("7")).month(PeriodMonth(2026, 11)));
    int reads = 0;
    const QString skipScan = FirstSkipScan(texts, &reads);
    QVERIFY2(skipScan.isEmpty(), qPrintable(skipScan));
    QCOMPARE(reads, 2);
}

QTEST_GUILESS_MAIN(TestMovementQuery)
#include "tst_movement_query.moc"
