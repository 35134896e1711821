/*
 * Checks the ledger core without a window: each test builds a LedgerPolicy, mostly the owner
 * receipt, advance or payment policy, feeds it a LedgerEntry or stored rows and reads the outcome
 * back through DbConnection::current(). Validation is exercised through CheckLedgerSave alone and
 * the row model through a round trip of one LedgerRow. The writing tests run on a fresh
 * TestDatabase with demo data, and those that insert or lock log in through LoginAs first. One
 * test opens a second connection through OtherUserTransaction to show that a change or void
 * meeting a linked receipt reports Locked and leaves the row as stored.
 */
#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/ledger_row_model.h"
#include "common/login_globals.h"
#include "support/other_user.h"
#include "support/test_env.h"

#include <QtTest>

// The record rules of the ledger tabs, without a window.
class TestLedgerCore : public QObject
{
    Q_OBJECT

private:
    // Party 1, item 101, amount "100" and no invoice type, method or person; each test overwrites
    // only the fields it is about.
    static LedgerEntry ValidEntry()
    {
        LedgerEntry e;
        e.partyId = QStringLiteral("1");
        e.partyName = QStringLiteral("刘伟");
        e.itemCode = QStringLiteral("101");
        e.itemName = QStringLiteral("物业服务费");
        e.amountText = QStringLiteral("100");
        e.date = QDate(2026, 11, 3);
        e.invoiceType = CodeListEntry::none();
        e.method = CodeListEntry::none();
        e.person = CodeListEntry::none();
        return e;
    }

private slots:
    void checksInOrder_data();
    void checksInOrder();
    void rowsKeepTheirRecord();
    void insertStoresTheOneParsedNumber_data();
    void insertStoresTheOneParsedNumber();
    void employeeStylePolicyStoresTextsAsTyped();
    void paymentsListOnlyTheOwnersLiveRows();
    void writeOffCommittedMeanwhileLocksTheReceipt_data();
    void writeOffCommittedMeanwhileLocksTheReceipt();
};

// Another user links the receipt to a write-off payment while this user changes or
// voids it: the lock is part of the write, so the write waits for the other user's
// commit, then finds the link and writes nothing.
void TestLedgerCore::writeOffCommittedMeanwhileLocksTheReceipt_data()
{
    QTest::addColumn<bool>("voiding");
    QTest::newRow("change") << false;
    QTest::newRow("void") << true;
}

void TestLedgerCore::writeOffCommittedMeanwhileLocksTheReceipt()
{
    QFETCH(bool, voiding);
    TestDatabase db(TestDatabase::WithDemoData);
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("财务主管"));
    const LedgerPolicy policy = OwnerReceiptPolicy();
    const DbConnection &c = DbConnection::current();
    // A live receipt (SC 0) for owner 1 under item 201 in office 01; its SK_ID is the key the
    // write targets.
    const qint64 key = c.insert(QStringLiteral("DSDF收款记录New"), QStringLiteral("SK_ID"),
                                {{QStringLiteral("名称"), QStringLiteral("1")},
                                 {QStringLiteral("对象类型"), QStringLiteral("业主")},
                                 {QStringLiteral("项目"), QStringLiteral("201")},
                                 {QStringLiteral("收款日期"), c.date(QDate(2026, 11, 3))},
                                 {QStringLiteral("金额"), Money::fromUnits(1000000).toVariant()},
                                 {QStringLiteral("SC"), 0},
                                 {QStringLiteral("管理处"), QStringLiteral("01")}});
    // A second connection on the same database file links this receipt to payment 999.
    OtherUserTransaction other(db.path(),
                               {QStringLiteral("INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (999, %1)").arg(key)});
    other.waitUntilWritten();
    // The change carries a different amount, so reading back 1000000 units shows nothing was
    // written.
    LedgerEntry entry = ValidEntry();
    entry.itemCode = QStringLiteral("201");
    entry.amountText = QStringLiteral("10");
    const LedgerWrite written = voiding ? VoidLedgerRecord(policy, key) : UpdateLedgerRecord(policy, key, entry, "01");
    // finish must succeed, so the other user's link is in place when the result is judged.
    QVERIFY(other.finish());
    QCOMPARE(written, LedgerWrite::Locked);
    QCOMPARE(Money::fromVariant(c.scalar(QStringLiteral("SELECT 金额 FROM DSDF收款记录New WHERE SK_ID = ?"), {key})),
             Money::fromUnits(1000000));
    // SC still 0 shows the void wrote nothing either.
    QCOMPARE(c.scalar(QStringLiteral("SELECT SC FROM DSDF收款记录New WHERE SK_ID = ?"), {key}).toInt(), 0);
}

void TestLedgerCore::checksInOrder_data()
{
    QTest::addColumn<bool>("receipts");
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<bool>("hasRows");
    QTest::addColumn<QString>("partyId");
    QTest::addColumn<QString>("itemCode");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message"); // empty: passes
    // Only amount messages move focus to the amount; record, party and item messages do not.
    QTest::addColumn<bool>("focusAmount");

    const QString choose = kChooseRecordToChange;
    const QString owner = QStringLiteral("请选择业主");
    // Without add mode and without rows the choose-record message wins, though party, item and
    // amount are all empty.
    QTest::newRow("browse without rows comes first") << true << false << false << "" << "" << "" << choose << false;
    QTest::newRow("advance browse without rows") << false << false << false << "" << "" << "" << choose << false;
    // In add mode the checks run owner, item, then amount; each row leaves the earlier fields
    // valid to reach the next check.
    QTest::newRow("no owner") << true << true << false << "" << "" << "" << owner << false;
    QTest::newRow("no item") << true << true << false << "1" << "" << "" << kChooseItem << false;
    // The advance policy skips the item check, so party 1 and amount 5 pass with no item.
    QTest::newRow("advance needs no item") << false << true << false << "1" << "" << "5" << "" << false;
    QTest::newRow("empty amount") << true << true << false << "1" << "101" << "" << kAmountEmpty << true;
    QTest::newRow("blank amount") << true << true << false << "1" << "101" << "   " << kAmountEmpty << true;
    // For receipts zero, also as 0.00, counts as an empty amount, as does text with no leading
    // number such as abc.
    QTest::newRow("zero") << true << true << false << "1" << "101" << "0" << kAmountEmpty << true;
    QTest::newRow("zero with decimals") << true << true << false << "1" << "101" << "0.00" << kAmountEmpty << true;
    QTest::newRow("letters") << true << true << false << "1" << "101" << "abc" << kAmountEmpty << true;
    // Digits followed by other characters, or a grouping comma, give the not-a-number message
    // instead.
    QTest::newRow("digits then letters") << true << true << false << "1" << "101" << "12abc" << kAmountNotNumber << true;
    QTest::newRow("digit grouping") << true << true << false << "1" << "101" << "1,000" << kAmountNotNumber << true;
    // A negative amount is accepted.
    QTest::newRow("negative passes") << true << true << false << "1" << "101" << "-5" << "" << false;
    QTest::newRow("browse with rows") << true << false << true << "1" << "101" << "12.5" << "" << false;
    // For advances zero passes, and abc is reported as not a number rather than empty.
    QTest::newRow("advance zero passes") << false << true << false << "1" << "" << "0" << "" << false;
    QTest::newRow("advance empty") << false << true << false << "1" << "" << "" << kAmountEmpty << true;
    QTest::newRow("advance letters") << false << true << false << "1" << "" << "abc" << kAmountNotNumber << true;
    QTest::newRow("advance grouping") << false << true << false << "1" << "" << "1,000" << kAmountNotNumber << true;
}

void TestLedgerCore::checksInOrder()
{
    QFETCH(bool, receipts);
    QFETCH(bool, addMode);
    QFETCH(bool, hasRows);
    QFETCH(QString, partyId);
    QFETCH(QString, itemCode);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(bool, focusAmount);
    LedgerEntry e = ValidEntry();
    e.partyId = partyId;
    e.itemCode = itemCode;
    e.amountText = amount;
    // The row selects receipt or advance policy; addMode and hasRows pass straight through.
    const auto issue = CheckLedgerSave(receipts ? OwnerReceiptPolicy() : OwnerAdvancePolicy(), e, addMode, hasRows);
    // No issue compares as an empty message, matching the rows that pass.
    QCOMPARE(issue ? issue->message : QString(), message);
    QCOMPARE(issue && issue->focus == LedgerFocus::Amount, focusAmount);
}

void TestLedgerCore::rowsKeepTheirRecord()
{
    // Item fields are filled only where the policy's table has an item.
    for (const LedgerPolicy &p : {OwnerReceiptPolicy(), OwnerAdvancePolicy()}) {
        LedgerRow r;
        r.key = 42;
        r.partyName = QStringLiteral("刘伟");
        if (p.table.hasItem) {
            r.itemName = QStringLiteral("水费");
            r.itemCode = QStringLiteral("201");
        }
        r.amount = Money::fromUnits(123400);
        r.date = QDate(2026, 11, 2);
        r.summary = QStringLiteral("摘要");
        r.invoiceNo = QStringLiteral("FP");
        r.voucherNo = QStringLiteral("PZ");
        r.remark = QStringLiteral("备注");
        r.invoiceType = {QStringLiteral("01"), QStringLiteral("增值税普通发票")};
        r.method = CodeListEntry::none();
        r.person = {QStringLiteral("1004"), QStringLiteral("赵丽")};
        // Columns come from the policy, so the count differs per policy and the model must size to
        // it.
        LedgerRowModel model(LedgerColumns(p));
        model.setRows({r});
        QCOMPARE(model.columnCount(), int(LedgerColumns(p).size()));
        // The key 42 is the text of the last column.
        QCOMPARE(model.index(0, model.columnCount() - 1).data().toString(), QStringLiteral("42"));
        // row(0) returns the record, so codes such as 01 and 1004 survive though the grid shows
        // names.
        const LedgerRow &back = model.row(0);
        QCOMPARE(back.key, r.key);
        QCOMPARE(back.itemCode, r.itemCode);
        QCOMPARE(back.invoiceType, r.invoiceType);
        QCOMPARE(back.method, r.method);
        QCOMPARE(back.person, r.person);
        QCOMPARE(back.amount, r.amount);
        QCOMPARE(back.date, r.date);
        QCOMPARE(back.remark, r.remark);
    }
}

void TestLedgerCore::insertStoresTheOneParsedNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("plain") << "100" << 100.0;
    QTest::newRow("negative") << "-5" << -5.0;
    // Blanks around the number are dropped before storing.
    QTest::newRow("blanks around") << " 12.5 " << 12.5;
    // Four decimals reach the database unrounded.
    QTest::newRow("four decimals") << "0.1234" << 0.1234;
}

void TestLedgerCore::insertStoresTheOneParsedNumber()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    TestDatabase db(TestDatabase::WithDemoData);
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("财务主管"));
    LedgerEntry e = ValidEntry();
    e.amountText = typed;
    const qint64 key = InsertLedgerRecord(OwnerReceiptPolicy(), e, QStringLiteral("01"));
    const QVariant amount = DbConnection::current().scalar(
        QStringLiteral("SELECT 金额 FROM DSDF收款记录New WHERE SK_ID = ?"), {key});
    QCOMPARE(Money::fromVariant(amount), Money::fromDouble(stored));
}

void TestLedgerCore::employeeStylePolicyStoresTextsAsTyped()
{
    // A second party kind reuses the core with its own policy: no office, texts as typed.
    TestDatabase db(TestDatabase::WithDemoData);
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("财务主管"));
    // Starts from the receipt policy and changes only the party kind and the two text rules.
    LedgerPolicy p = OwnerReceiptPolicy();
    p.party = PartyKind::Employee;
    p.insertText = LedgerText::AsTyped;
    p.insertRemark = LedgerText::AsTyped;
    LedgerEntry e = ValidEntry();
    e.partyId = QStringLiteral("1004");
    // A summary of two blanks must come back unchanged.
    e.summary = QStringLiteral("  ");
    const qint64 key = InsertLedgerRecord(p, e, QStringLiteral("01"));
    const auto rows = DbConnection::current().rows(
        QStringLiteral("SELECT 摘要, 备注, 管理处 FROM DSDF收款记录New WHERE SK_ID = ?"), {key});
    QCOMPARE(rows.front().value(0).toString(), QStringLiteral("  "));
    // The remark, empty in the entry, is stored as a value, not NULL.
    QVERIFY(!rows.front().value(1).isNull());
    // No office is stored although 01 is passed to the insert.
    QVERIFY(rows.front().value(2).isNull());
    // Two rows for 1004 in November 2026: the one inserted here and one already present.
    const auto listed = LoadLedgerRows(p, QStringLiteral("1004"), PeriodMonth(2026, 11));
    QCOMPARE(listed.size(), qsizetype(2));
    // The name is that of party 1004, not the 刘伟 the entry carried.
    QCOMPARE(listed.back().partyName, QStringLiteral("赵丽"));
}

void TestLedgerCore::paymentsListOnlyTheOwnersLiveRows()
{
    // Payments of every kind of the owner and month; unified payments, other parties' rows
    // and voided ones stay out, and a void twice reports the row gone.
    TestDatabase db(TestDatabase::WithDemoData,
                    QStringLiteral("INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC) VALUES "
                                   "('1', '业主', '201', '2026-11-30', 7, 0), ('1', '业主', '201', '2026-11-02', 8, 1),"
                                   "('1', '业主', '201', '2026-12-01', 9, 0)"));
    // The setup adds for owner 1 under item 201: 7 on 30 November (live), 8 on 2 November (voided)
    // and 9 on 1 December (live).
    const LedgerPolicy p = OwnerPaymentPolicy();
    // Only the 350.00 row already present and the new 7.00 row qualify; the voided and December
    // rows stay out.
    const auto rows = LoadLedgerRows(p, QStringLiteral("1"), PeriodMonth(2026, 11));
    QCOMPARE(rows.size(), qsizetype(2));
    QCOMPARE(rows[0].amount.toString(), QStringLiteral("350.00"));
    QCOMPARE(rows[0].itemName, QStringLiteral("物业服务费"));
    // The person is read back with both code and name.
    QCOMPARE(rows[0].person, (CodeListEntry{QStringLiteral("1004"), QStringLiteral("赵丽")}));
    QCOMPARE(rows[1].amount.toString(), QStringLiteral("7.00"));
    // For payments the fifth column header is the payment date.
    QCOMPARE(LedgerColumns(p)[4].header, QStringLiteral("付款日期"));
    // The first void is Done; voiding the same key again finds no live row and reports Gone.
    QCOMPARE(VoidLedgerRecord(p, rows[1].key), LedgerWrite::Done);
    QCOMPARE(VoidLedgerRecord(p, rows[1].key), LedgerWrite::Gone);
    QCOMPARE(LoadLedgerRows(p, QStringLiteral("1"), PeriodMonth(2026, 11)).size(), qsizetype(1));
    // The party id 统一付款 lists nothing.
    QVERIFY(LoadLedgerRows(p, QStringLiteral("统一付款"), PeriodMonth(2026, 11)).empty());
}

QTEST_GUILESS_MAIN(TestLedgerCore)
#include "tst_ledger_core.moc"
