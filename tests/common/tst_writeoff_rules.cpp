/*
 * Tests WriteOffRules, which lists a party's open receipts with their balance, meaning the receipt
 * amount less the amounts of linked payments that are not voided. CheckSettleAmount decides
 * whether a typed amount is accepted and what it settles. The caller runs Load, then Confirm for
 * each row, then Apply, which writes one payment and one link per settled receipt in a single
 * transaction. Tests also cover a failing insert, which must leave nothing, and another user's
 * change committed just before that transaction. Each test builds a schema-only database from
 * kRows, and init logs in employee 1001.
 */
#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/login_globals.h"
#include "common/writeoff_rules.h"
#include "support/other_user.h"
#include "support/read_cut.h"
#include "support/test_env.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// Owner 7's receipts: 1 open, 2 half settled, 3 settled in full, 4 settled by a
// payment that was voided, then rows that never list (收入 item, voided, another
// owner, an employee with the same key, a zero amount, an item without category),
// and 11 with four decimals and neither date nor summary. E1 is an employee.
const char *kRows =
    "INSERT INTO 员工档案 (工号, 姓名) VALUES ('1001', '张会计');"
    "INSERT INTO DSDF开票类型New (代号, 名称) VALUES ('01', '收据');"
    "INSERT INTO DSDF收款方式New (代号, 名称) VALUES ('03', '现金');"
    "INSERT INTO DSDF项目类别 (代号, 名称, 上级代号, 级别, 顶级类别) VALUES"
    " ('D1', '水费', 'XMLX002', 1, '代收代付'), ('D2', '电费', 'XMLX002', 1, '代收代付'),"
    " ('I1', '租金', 'XMLX001', 1, '收入');"
    "INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, 摘要, SC, 管理处) VALUES"
    " (1, '7', '业主', 'D1', '2026-11-02', 100, '十一月水费', 0, '01'),"
    " (2, '7', '业主', 'D2', '2025-01-05', 50, '电费', 0, '02'),"
    " (3, '7', '业主', 'D1', '2026-10-02', 80, NULL, 0, '01'),"
    " (4, '7', '业主', 'D1', '2026-09-02', 60, NULL, 0, '01'),"
    " (5, '7', '业主', 'I1', '2026-11-02', 70, NULL, 0, '01'),"
    " (6, '7', '业主', 'D1', '2026-11-02', 90, NULL, 1, '01'),"
    " (7, '8', '业主', 'D1', '2026-11-02', 90, NULL, 0, '01'),"
    " (8, '7', '员工', 'D1', '2026-11-02', 90, NULL, 0, NULL),"
    " (9, '7', '业主', 'D1', '2026-11-02', 0, NULL, 0, '01'),"
    " (10, '7', '业主', 'ZZ', '2026-11-02', 90, NULL, 0, '01'),"
    " (11, '7', '业主', 'D2', NULL, 12.345, NULL, 0, '01'),"
    " (12, 'E1', '员工', 'D1', '2026-11-03', 40, '代扣', 0, NULL);"
    "INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 项目, 付款日期, 金额, 预收支付, SC) VALUES"
    " (1, '7', '业主', 'D2', '2025-02-01', 30, 0, 0),"
    " (2, '7', '业主', 'D1', '2026-10-05', 80, 0, 0),"
    " (3, '7', '业主', 'D1', '2026-09-05', 60, 0, 1);"
    "INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (1, 2), (2, 3), (3, 4);";

// The fixed clock time for storedRows. Every updatedate written then reads 2026-12-14 09:30:00.
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30, 0));

QVariant Scalar(const QString &sql, const QVariantList &params = {})
{
    return DbConnection::current().scalar(sql, params);
}
int Count(const QString &table)
{
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// A stored value as text, NULL told apart from empty text.
QString Shown(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

// Joins each listed receipt as key:balance in list order, using the exact figure. For example,
// receipt 2 gives 2:20.00, which is its 50 less payment 1's 30.
QString Listed(const WriteOffRules &rules)
{
    QStringList out;
    for (const WriteOffReceipt &r : rules.Receipts())
        out << QStringLiteral("%1:%2").arg(r.key).arg(r.balance.toExactString());
    return out.join(u' ');
}

WriteOffDetails SomeDetails()
{
    WriteOffDetails d;
    d.date = QDate(2026, 12, 10);
    d.payer = CodeListEntry::none();
    d.invoiceType = CodeListEntry::none();
    d.method = CodeListEntry::none();
    // Office 03 differs from every receipt's office. This lets storedRows see that an owner
    // payment takes the details' office, while an employee payment stores NULL.
    d.office = QStringLiteral("03");
    return d;
}

// Another user's write-off or void of receipt 1, committed on a connection of its own
// at the moment before this write-off's transaction begins.
class ChangedElsewhere
{
public:
    // The change is either void or settle followed by an amount. For example, mid(7) drops the
    // seven characters of settle and the blank, so settle 60.01 gives 60.01, which is written as
    // payment 900 linked to receipt 1.
    ChangedElsewhere(const QString &file, const QString &change)
    {
        QStringList sql;
        if (change == QStringLiteral("void")) {
            sql << QStringLiteral("UPDATE DSDF收款记录New SET SC = 1 WHERE SK_ID = 1");
        } else {
            sql << QStringLiteral("INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 金额, 预收支付, SC)"
                                  " VALUES (900, '7', '业主', %1, 0, 0)")
                       .arg(change.mid(7))
                << QStringLiteral("INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (900, 1)");
        }
        // The hook runs before DbConnection begins a transaction. m_runs lets the other user's
        // change happen only at the first transaction, and later transactions pass through
        // untouched.
        DbConnection::setBeforeTransaction([this, file, sql] {
            if (m_runs++ > 0)
                return;
            OtherUserTransaction other(file, sql, 0);
            // The other user's change is made on its own connection to the same file, and m_ok
            // records whether finish succeeded.
            m_ok = other.finish();
        });
    }
    // Clears the hook so that later tests begin their transactions without the other user's
    // change.
    ~ChangedElsewhere() { DbConnection::setBeforeTransaction({}); }
    // True only if the other user's change ran exactly once and finish reported success.
    bool done() const { return m_runs == 1 && m_ok; }

private:
    int m_runs = 0;
    bool m_ok = false;
};

} // namespace

class TestWriteOffRules : public QObject
{
    Q_OBJECT

private slots:
    // Logs in employee 1001 with the other login fields empty. In storedRows, 1001 is both the
    // user recorded on the rows and the chosen payer.
    void init() { LoginAs(QStringLiteral("1001"), QStringLiteral("张会计"), {}, {}, {}, {}); }

    void openReceipts_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("direct");
        // Settled in full, voided, 收入, other parties, zero and uncategorised rows never list;
        // a voided write-off payment gives its amount back to the balance. Read straight
        // from SQLite and through QSqlQuery, as on SQL Server.
        for (const bool direct : {true, false}) {
            const char *path = direct ? "" : ", through QSqlQuery";
            // Receipt 3 is missing because payment 2 settled all of its 80. Receipt 4 keeps its 60
            // because its only payment is voided, and receipt 11 shows its four-decimal balance
            // exactly.
            QTest::addRow("owner%s", path) << true << "7" << "1:100.00 2:20.00 4:60.00 11:12.345" << direct;
            QTest::addRow("employee%s", path) << false << "E1" << "12:40.00" << direct;
            // Under the employee kind, key 7 finds only receipt 8, whose 对象类型 is 员工. The party
            // kind and the key filter together.
            QTest::addRow("employee key of an owner's rows%s", path) << false << "7" << "8:90.00" << direct;
            QTest::addRow("nobody%s", path) << true << "99" << "" << direct;
        }
    }
    void openReceipts()
    {
        QFETCH(bool, owner);
        QFETCH(QString, party);
        QFETCH(QString, listed);
        QFETCH(bool, direct);
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        // The same rows are expected whether SQLite is read directly or through QSqlQuery.
        DbConnection::current().setDirectReads(direct);
        WriteOffRules rules(owner ? OwnerWriteOffParty() : EmployeeWriteOffParty(), party);
        rules.Load();
        QCOMPARE(Listed(rules), listed);
        if (owner && party == QStringLiteral("7")) {
            const WriteOffReceipt &first = rules.Receipts().front();
            QCOMPARE(first.date, QDate(2026, 11, 2));
            QCOMPARE(first.itemName, QStringLiteral("水费"));
            QCOMPARE(first.itemCode, QStringLiteral("D1"));
            QCOMPARE(first.summary, QStringLiteral("十一月水费"));
            QCOMPARE(first.amount.toString(), QStringLiteral("100.00"));
            // Receipt 11 has a NULL date. It is listed last, with an invalid QDate, even though
            // receipt 2's date is earlier than receipt 1's.
            QVERIFY(!rules.Receipts().back().date.isValid());
        }
    }

    // A read of the receipts that breaks off part-way fails: the dialog shows the
    // error instead of a list that is missing receipts.
    void receiptsReadCutPartWayFails()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        QString more = QStringLiteral("INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC) ");
        // Adds 400 open receipts for owner 7 whose amounts come from n. Together with the four
        // listed fixture receipts, that makes 404.
        more += NumbersUpTo(400) + QStringLiteral(" SELECT '7', '业主', 'D1', '2026-11-05', x, 0 FROM n");
        db.exec(more);
        for (const bool direct : {true, false}) {
            DbConnection::current().setDirectReads(direct);
            WriteOffRules rules(OwnerWriteOffParty(), QStringLiteral("7"));
            const QString marker = QStringLiteral("INNER JOIN DSDF项目类别 c");
            // The Load run while the cut is set up reads all 404 receipts, which the next line
            // checks.
            const std::unique_ptr<ReadCut> cut(ReadCut::late(marker, [&] { rules.Load(); }));
            QCOMPARE(rules.Receipts().size(), size_t(404));
            // The Load that follows breaks off part-way through the query containing the marker.
            // It must throw, not return a shorter list.
            QVERIFY_THROWS_EXCEPTION(DbError, rules.Load());
            QVERIFY(cut->cuts() > 0);
        }
    }

    void settleAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        // Balances are parsed exactly. The amount column is what Confirm would store, written as
        // the exact figure.
        QTest::addColumn<QString>("amount"); // exact; empty when none
        QTest::newRow("empty leaves the write-off") << "" << "20" << "" << "";
        QTest::newRow("blanks count as empty") << "  " << "20" << "" << "";
        QTest::newRow("part") << "12.5" << "20" << "" << "12.50";
        QTest::newRow("blanks around") << " 7 " << "20" << "" << "7.00";
        QTest::newRow("the whole balance") << "20" << "20" << "" << "20.00";
        QTest::newRow("every decimal of the balance") << "12.345" << "12.345" << "" << "12.345";
        // The balance shows as 12.35: that figure settles what is really open.
        QTest::newRow("the balance as shown") << "12.35" << "12.345" << "" << "12.345";
        QTest::newRow("above the exact balance, within the figure shown") << "12.3451" << "12.345" << "" << "12.345";
        QTest::newRow("above the balance") << "20.01" << "20" << "输入金额不能大于余额(20.00)" << "";
        // Rounded to cents, 12.3501 is 12.35, the figure shown, so it also settles exactly 12.345.
        QTest::newRow("above the exact balance, in cents the figure shown") << "12.3501" << "12.345" << "" << "12.345";
        // Rounded to cents, 12.355 is 12.36, which is above the 12.35 shown, so it is refused.
        QTest::newRow("in cents above the balance as shown") << "12.355" << "12.345" << "输入金额不能大于余额(12.35)" << "";
        QTest::newRow("a cent above the balance as shown") << "12.36" << "12.345" << "输入金额不能大于余额(12.35)" << "";
        // Settling 12.34 would leave 0.005 open. The message offers the full balance as shown, or
        // at most 12.33, the largest whole-cent amount that leaves 0.01 or more.
        QTest::newRow("half a cent left open")
            << "12.34" << "12.345" << "输入金额将留下不足0.01的余额，请输入余额(12.35)全部结算，或输入不大于12.33的金额" << "";
        QTest::newRow("a cent and a half left open") << "12.33" << "12.345" << "" << "12.33";
        // Settling 0.01 of 0.015 would leave 0.005, and no smaller whole cent exists. Only full
        // settlement, shown as 0.02, is offered.
        QTest::newRow("no whole cent can stay open")
            << "0.01" << "0.015" << "输入金额将留下不足0.01的余额，请输入余额(0.02)全部结算" << "";
        // Typed decimals count as the grid shows them, in whole cents.
        QTest::newRow("part in whole cents") << "12.344" << "20" << "" << "12.34";
        // Rounded half up, 5.005 becomes 5.01.
        QTest::newRow("part rounded half up") << "5.005" << "20" << "" << "5.01";
        // Rounded to cents, 0.004 is 0.00, so it is refused as not above zero.
        QTest::newRow("part of a cent") << "0.004" << "20" << "输入金额必须大于0" << "";
        // Receipts left with less than a cent open close through the figure shown.
        QTest::newRow("below a cent, shown 0.00") << "0" << "0.004" << "" << "0.004";
        QTest::newRow("below a cent, shown 0.00, typed 0.00") << "0.00" << "0.004" << "" << "0.004";
        QTest::newRow("below a cent, shown 0.01") << "0.01" << "0.005" << "" << "0.005";
        // The 0.01 typed is above the 0.00 shown, even though the balance itself is 0.004.
        QTest::newRow("above a balance shown 0.00") << "0.01" << "0.004" << "输入金额不能大于余额(0.00)" << "";
        // A balance that rounds down: the exact figure, as the settled cell shows it, is
        // no more than what is open.
        QTest::newRow("below a cent, typed exactly") << "0.004" << "0.004" << "" << "0.004";
        QTest::newRow("rounds down, typed exactly") << "12.3449" << "12.3449" << "" << "12.3449";
        QTest::newRow("rounds down, typed as shown") << "12.34" << "12.3449" << "" << "12.3449";
        QTest::newRow("rounds down, a cent less") << "12.33" << "12.3449" << "" << "12.33";
        // In cents, 12.345 rounds to 12.35, which is above the 12.34 shown. It is refused although
        // it exceeds 12.3449 by only 0.0001.
        QTest::newRow("rounds down, in cents above") << "12.345" << "12.3449" << "输入金额不能大于余额(12.34)" << "";
        QTest::newRow("negative part of a cent") << "-0.004" << "0.004" << "输入金额必须大于0" << "";
        QTest::newRow("zero") << "0" << "20" << "输入金额必须大于0" << "";
        QTest::newRow("zero with decimals") << "0.00" << "20" << "输入金额必须大于0" << "";
        QTest::newRow("negative") << "-5" << "20" << "输入金额必须大于0" << "";
        QTest::newRow("letters") << "abc" << "20" << "输入格式不正确，请输入正确金额" << "";
        QTest::newRow("number then letters") << "12abc" << "20" << "输入格式不正确，请输入正确金额" << "";
        QTest::newRow("exponent") << "1e1" << "20" << "输入格式不正确，请输入正确金额" << "";
        QTest::newRow("five decimals") << "1.00001" << "20" << kAmountPastLimit << "";
        // Rounded to cents a typed amount may pass the limit; what is settled never does.
        QTest::newRow("the limit") << "99999999999.9999" << "99999999999.9999" << "" << "99999999999.9999";
        // Rounded to cents, 99999999999.995 passes the limit. It still matches the balance's shown
        // figure, so it settles the exact balance, which stays within the limit.
        QTest::newRow("the limit, rounded from half a cent below")
            << "99999999999.995" << "99999999999.9999" << "" << "99999999999.9999";
        QTest::newRow("the limit's last cent") << "99999999999.99" << "99999999999.99" << "" << "99999999999.99";
        QTest::newRow("rounded past the limit's last cent")
            << "99999999999.995" << "99999999999.99" << "输入金额不能大于余额(99999999999.99)" << "";
        QTest::newRow("thousands separator") << "1,000" << "2000" << "输入格式不正确，请输入正确金额" << "";
    }
    void settleAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, balance);
        QFETCH(QString, message);
        QFETCH(QString, amount);
        // Every balance in the data parses, so dereferencing the result of Money::parse is valid
        // here.
        const SettleAmountCheck check = CheckSettleAmount(text, *Money::parse(balance));
        QCOMPARE(check.message, message);
        QCOMPARE(check.accepted(), message.isEmpty());
        QCOMPARE(check.amount ? check.amount->toExactString() : QString(), amount);
    }

    void confirmKeepsOnlyAcceptedAmounts()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        WriteOffRules rules(OwnerWriteOffParty(), QStringLiteral("7"));
        rules.Load();
        // Row 1 is receipt 2, with a balance of 20. The 21 that follows is too much.
        QVERIFY(rules.Confirm(1, QStringLiteral("20")).accepted());
        QVERIFY(!rules.Confirm(1, QStringLiteral("21")).accepted());
        QCOMPARE(rules.Receipts()[1].settle->toString(), QStringLiteral("20.00")); // the refused text changed nothing
        // Confirming empty text clears the row's amount. With row 0 never confirmed, nothing is
        // left settled.
        QVERIFY(rules.Confirm(1, QString()).accepted());
        QVERIFY(!rules.Receipts()[1].settle);
        QCOMPARE(rules.SettledCount(), 0);
    }

    void storedRows_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("withCodes");
        QTest::newRow("owner, lists on 无") << true << false;
        QTest::newRow("owner, every list chosen") << true << true;
        QTest::newRow("employee, lists on 无") << false << false;
    }
    void storedRows()
    {
        QFETCH(bool, owner);
        QFETCH(bool, withCodes);
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        FixedClock clock(kNow);
        const QString party = owner ? QStringLiteral("7") : QStringLiteral("E1");
        WriteOffRules rules(owner ? OwnerWriteOffParty() : EmployeeWriteOffParty(), party);
        rules.Load();
        WriteOffDetails d = SomeDetails();
        // The invoice number is stored with its blanks. The remark is trimmed, and a blank remark
        // is stored as NULL, as the checks below show.
        d.invoiceNo = QStringLiteral(" F-1 ");
        d.remark = withCodes ? QStringLiteral("  代缴  ") : QStringLiteral("   ");
        if (withCodes) {
            d.payer = {QStringLiteral("1001"), QStringLiteral("张会计")};
            d.invoiceType = {QStringLiteral("01"), QStringLiteral("收据")};
            d.method = {QStringLiteral("03"), QStringLiteral("现金")};
            d.voucherNo = QStringLiteral("P9");
        }
        const int settled = owner ? 3 : 0;
        if (owner) {
            // Rows 0, 1 and 3 are receipts 1, 2 and 11. The amounts settle 40 of 100, all 20, and
            // all of 12.345.
            QVERIFY(rules.Confirm(0, QStringLiteral("40")).accepted());
            QVERIFY(rules.Confirm(1, QStringLiteral("20")).accepted());
            QVERIFY(rules.Confirm(3, QStringLiteral("12.345")).accepted());
        } else {
            QVERIFY(rules.Confirm(0, QStringLiteral("40")).accepted());
        }
        const int paymentsBefore = Count(QStringLiteral("DSDF付款记录New"));
        const int linksBefore = Count(QStringLiteral("DSDF代收代付New"));
        const WriteOffOutcome out = rules.Apply(d);
        QVERIFY(!out.refused());
        QCOMPARE(out.written(), owner ? settled : 1);
        QCOMPARE(Count(QStringLiteral("DSDF付款记录New")), paymentsBefore + out.written());
        QCOMPARE(Count(QStringLiteral("DSDF代收代付New")), linksBefore + out.written());

        // One payment and one link per settled receipt, in grid order.
        const QStringList expect = owner ? QStringList{QStringLiteral("1|D1|40.0000|十一月水费"),
                                                       QStringLiteral("2|D2|20.0000|电费"),
                                                       QStringLiteral("11|D2|12.3450|")}
                                         : QStringList{QStringLiteral("12|D1|40.0000|代扣")};
        for (int i = 0; i < out.written(); ++i) {
            const qint64 fk = out.paymentKeys[size_t(i)];
            // printf gives four decimals for a fixed text form of the amount. typeof tells an
            // empty summary from NULL.
            const auto rows = DbConnection::current().rows(
                QStringLiteral("SELECT l.SK_ID, p.项目, printf('%.4f', p.金额), p.摘要, p.名称, p.对象类型, p.付款日期,"
                               " p.开票类型, p.开票号, p.付款方式, p.票据号, p.付款人, p.备注, p.预收支付, p.SC, p.CzyDH,"
                               " p.updatedate, p.管理处, l.czydh, l.updatedate, typeof(p.摘要)"
                               " FROM DSDF付款记录New p INNER JOIN DSDF代收代付New l ON l.FK_ID = p.FK_ID"
                               " WHERE p.FK_ID = ?"),
                {fk});
            QCOMPARE(int(rows.size()), 1);
            const QSqlRecord &r = rows.front();
            QCOMPARE(QStringList({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                  r.value(3).toString()})
                         .join(u'|'),
                     expect[i]);
            QCOMPARE(r.value(4).toString(), party);
            QCOMPARE(r.value(5).toString(), owner ? QStringLiteral("业主") : QStringLiteral("员工"));
            QCOMPARE(r.value(6).toString(), QStringLiteral("2026-12-10"));
            QCOMPARE(Shown(r.value(7)), withCodes ? QStringLiteral("01") : QStringLiteral("NULL"));
            QCOMPARE(r.value(8).toString(), QStringLiteral(" F-1 "));
            QCOMPARE(Shown(r.value(9)), withCodes ? QStringLiteral("03") : QStringLiteral("NULL"));
            // With no voucher number given, empty text is stored rather than NULL.
            QCOMPARE(Shown(r.value(10)), withCodes ? QStringLiteral("P9") : QString());
            // The owner's 无 stores NULL, the employee's empty text.
            QCOMPARE(Shown(r.value(11)), withCodes ? QStringLiteral("1001") : owner ? QStringLiteral("NULL") : QString());
            QCOMPARE(Shown(r.value(12)), withCodes ? QStringLiteral("代缴") : QStringLiteral("NULL"));
            QCOMPARE(r.value(13).toInt(), 0);
            QCOMPARE(r.value(14).toInt(), 0);
            QCOMPARE(r.value(15).toString(), QStringLiteral("1001"));
            QCOMPARE(r.value(16).toString(), QStringLiteral("2026-12-14 09:30:00"));
            // Owner payments take the details' office 03, while employee payments store NULL.
            QCOMPARE(Shown(r.value(17)), owner ? QStringLiteral("03") : QStringLiteral("NULL"));
            QCOMPARE(r.value(18).toString(), QStringLiteral("1001"));
            QCOMPARE(r.value(19).toString(), QStringLiteral("2026-12-14 09:30:00"));
            QCOMPARE(r.value(20).toString(), QStringLiteral("text")); // a missing summary is empty text
        }
        if (!owner)
            return;

        // Settled receipts are locked; the one settled in full leaves the list.
        QCOMPARE(VoidLedgerRecord(OwnerReceiptPolicy(), 1), LedgerWrite::Locked);
        QCOMPARE(VoidLedgerRecord(OwnerReceiptPolicy(), 2), LedgerWrite::Locked);
        rules.Load();
        // Receipt 1 now has 60 open. Receipts 2 and 11 are closed, and receipt 4 is untouched.
        QCOMPARE(Listed(rules), QStringLiteral("1:60.00 4:60.00"));

        // Voiding a write-off payment gives the amount back but keeps the receipt locked.
        DbConnection::current().execute(QStringLiteral("UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = ?"),
                                        {out.paymentKeys[1]});
        rules.Load();
        QCOMPARE(Listed(rules), QStringLiteral("1:60.00 2:20.00 4:60.00"));
        QCOMPARE(VoidLedgerRecord(OwnerReceiptPolicy(), 2), LedgerWrite::Locked);
        // Receipt 2 keeps both links: fixture payment 1 and the write-off's payment, now voided.
        QCOMPARE(WriteOffLinkCount(2), 2);
    }

    void nothingSettledWritesNothing()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        WriteOffRules rules(OwnerWriteOffParty(), QStringLiteral("7"));
        rules.Load();
        const int before = Count(QStringLiteral("DSDF付款记录New"));
        const WriteOffOutcome out = rules.Apply(SomeDetails());
        QCOMPARE(out.written(), 0);
        QVERIFY(!out.refused());
        QCOMPARE(Count(QStringLiteral("DSDF付款记录New")), before);
    }

    // The database refuses the second link: nothing of the write-off stays, the
    // connection takes new transactions, and the amounts are still there for a retry.
    void failureRollsBackEverything()
    {
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        // One statement: the trigger's body holds a ';'.
        DbConnection::current().execute(
            QStringLiteral("CREATE TRIGGER refuse_second_link BEFORE INSERT ON DSDF代收代付New"
                           " WHEN NEW.SK_ID = 2 BEGIN SELECT RAISE(ABORT, 'link refused'); END"));
        WriteOffRules rules(OwnerWriteOffParty(), QStringLiteral("7"));
        rules.Load();
        QVERIFY(rules.Confirm(0, QStringLiteral("40")).accepted());
        QVERIFY(rules.Confirm(1, QStringLiteral("20")).accepted());
        const int payments = Count(QStringLiteral("DSDF付款记录New"));
        const int links = Count(QStringLiteral("DSDF代收代付New"));
        try {
            rules.Apply(SomeDetails());
            QFAIL("the write-off went through");
        } catch (const DbError &e) {
            QVERIFY(e.description().contains(QStringLiteral("link refused")));
        }
        QCOMPARE(Count(QStringLiteral("DSDF付款记录New")), payments);
        QCOMPARE(Count(QStringLiteral("DSDF代收代付New")), links);
        // The confirmed amounts survive the failed Apply, so a retry needs no new Confirm.
        QCOMPARE(rules.SettledCount(), 2);

        // No transaction is left open: a new one begins, and the retry writes both.
        db.exec("DROP TRIGGER refuse_second_link");
        const WriteOffOutcome out = rules.Apply(SomeDetails());
        QCOMPARE(out.written(), 2);
        QCOMPARE(Count(QStringLiteral("DSDF代收代付New")), links + 2);
        // transaction() succeeds only when no transaction is open. The rollback then discards this
        // empty one.
        QVERIFY(DbConnection::current().database().transaction());
        QVERIFY(DbConnection::current().database().rollback());
    }

    // What the grid shows as the balance settles the receipt in one step, to the
    // ten-thousandth, and no write-off leaves less than a cent open.
    void shownBalanceClosesTheReceipt_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("amount");  // the receipt's
        QTest::addColumn<QString>("settled"); // by an earlier write-off; empty for none
        QTest::addColumn<QString>("shown");   // its 余额 as the grid shows it
        QTest::addColumn<QStringList>("typed"); // one write-off each
        QTest::addColumn<QString>("written");   // the payments' amounts
        for (bool owner : {true, false}) {
            const char *kind = owner ? "owner" : "employee";
            // The 12.35 shown is typed and settles exactly 12.3450.
            QTest::addRow("%s: 12.345 in one step", kind)
                << owner << "12.345" << "" << "12.35" << QStringList{"12.35"} << "12.3450";
            // Earlier payments of 9.996 against 10 leave 0.004, which is shown as 0.00. Typing 0
            // writes 0.0040.
            QTest::addRow("%s: 0.004 left, shown 0.00", kind)
                << owner << "10" << "9.996" << "0.00" << QStringList{"0"} << "9.9960 0.0040";
            QTest::addRow("%s: 0.005 left, shown 0.01", kind)
                << owner << "10" << "9.995" << "0.01" << QStringList{"0.01"} << "9.9950 0.0050";
            // Settling 12.33 leaves 0.015, which is shown as 0.02. Typing 0.02 then settles
            // exactly 0.015.
            QTest::addRow("%s: 12.345 in two steps", kind)
                << owner << "12.345" << "" << "12.35" << QStringList{"12.33", "0.02"} << "12.3300 0.0150";
            // Balances that round down close by their exact figure as well as by the one shown.
            QTest::addRow("%s: 0.004 left, typed exactly", kind)
                << owner << "10" << "9.996" << "0.00" << QStringList{"0.004"} << "9.9960 0.0040";
            QTest::addRow("%s: 12.3449 typed exactly", kind)
                << owner << "12.3449" << "" << "12.34" << QStringList{"12.3449"} << "12.3449";
            QTest::addRow("%s: 12.3449 as shown", kind)
                << owner << "12.3449" << "" << "12.34" << QStringList{"12.34"} << "12.3449";
        }
    }
    void shownBalanceClosesTheReceipt()
    {
        QFETCH(bool, owner);
        QFETCH(QString, amount);
        QFETCH(QString, settled);
        QFETCH(QString, shown);
        QFETCH(QStringList, typed);
        QFETCH(QString, written);
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        const QString party = owner ? QStringLiteral("7") : QStringLiteral("E1");
        const QString kind = owner ? QStringLiteral("业主") : QStringLiteral("员工");
        const DbConnection &c = DbConnection::current();
        // Receipt 20 has no date, so only the amount decides. An optional earlier write-off is
        // stored as payment 20 linked to it.
        c.execute(QStringLiteral("INSERT INTO DSDF收款记录New (SK_ID, 名称, 对象类型, 项目, 金额, SC) VALUES (20, ?, ?, 'D2', ?, 0)"),
                  {party, kind, Money::parse(amount)->toVariant()});
        if (!settled.isEmpty()) {
            c.execute(QStringLiteral("INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 项目, 金额, 预收支付, SC)"
                                     " VALUES (20, ?, ?, 'D2', ?, 0, 0)"),
                      {party, kind, Money::parse(settled)->toVariant()});
            c.execute(QStringLiteral("INSERT INTO DSDF代收代付New (FK_ID, SK_ID) VALUES (20, 20)"));
        }
        WriteOffRules rules(owner ? OwnerWriteOffParty() : EmployeeWriteOffParty(), party);
        // Searches the current list for receipt 20 and returns nullptr once it is closed. It must
        // be called again after each Load, because the list is rebuilt.
        auto receipt = [&rules]() -> const WriteOffReceipt * {
            for (const WriteOffReceipt &r : rules.Receipts()) {
                if (r.key == 20)
                    return &r;
            }
            return nullptr;
        };
        rules.Load();
        QVERIFY(receipt());
        QCOMPARE(BalanceText(receipt()->balance), shown);
        for (const QString &text : typed) {
            rules.Load();
            // The pointer's offset into the list gives the grid row to confirm.
            const int row = int(receipt() - rules.Receipts().data());
            const SettleAmountCheck check = rules.Confirm(row, text);
            QVERIFY2(check.accepted(), qPrintable(check.message));
            // Confirming the text the settled cell now shows changes nothing.
            const Money settle = *rules.Receipts()[size_t(row)].settle;
            const SettleAmountCheck again = rules.Confirm(row, SettleText(settle));
            QVERIFY2(again.accepted(), qPrintable(again.message));
            QCOMPARE(*rules.Receipts()[size_t(row)].settle, settle);
            const WriteOffOutcome out = rules.Apply(SomeDetails());
            QVERIFY2(!out.refused(), qPrintable(out.refusal));
            QCOMPARE(out.written(), 1);
            // Nothing below a cent stays open after any step.
            rules.Load();
            // Each step either closes the receipt or leaves at least 0.01 open.
            QVERIFY(!receipt() || receipt()->balance >= *Money::parse(QStringLiteral("0.01")));
        }
        QVERIFY(!receipt());
        QStringList amounts;
        for (const QSqlRecord &r :
             c.rows(QStringLiteral("SELECT printf('%.4f', p.金额) FROM DSDF付款记录New p INNER JOIN DSDF代收代付New l"
                                   " ON l.FK_ID = p.FK_ID WHERE l.SK_ID = 20 ORDER BY p.FK_ID")))
            amounts << r.value(0).toString();
        // The check covers every payment linked to receipt 20, the earlier one included, in FK_ID
        // order.
        QCOMPARE(amounts.join(u' '), written);
    }

    void changedMeanwhile_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what another user did to receipt 1 (100.00)
        QTest::addColumn<QString>("refusal");   // empty: the write-off goes through
        // Receipt 1 is 100 and this write-off settles 40 on it. After the other user settles 60,
        // exactly 40 is left, which still fits.
        QTest::newRow("settled in part, the amount still fits") << "settle 60" << "";
        QTest::newRow("settled in part, the amount no longer fits")
            << "settle 60.01"
            << "第1行的收款记录已被其他用户核销，余额现为39.99，本次结算金额40.00大于余额，本次核销没有保存任何记录";
        QTest::newRow("settled in full")
            << "settle 100"
            << "第1行的收款记录已被其他用户核销，余额现为0.00，本次结算金额40.00大于余额，本次核销没有保存任何记录";
        QTest::newRow("voided") << "void" << "第1行的收款记录已被其他用户删除，本次核销没有保存任何记录";
        // Whole cents would show 40.00 against 40.00: the exact balance says why.
        QTest::newRow("settled in part, half a cent short")
            << "settle 60.005"
            << "第1行的收款记录已被其他用户核销，余额现为39.995，本次结算金额40.00大于余额，本次核销没有保存任何记录";
        // After 59.995 is settled elsewhere, 40.005 is left, so settling 40 would leave 0.005
        // open.
        QTest::newRow("settled in part, half a cent would stay open")
            << "settle 59.995"
            << "第1行的收款记录的余额已被其他用户改动，现为40.005，本次结算金额40.00将留下不足0.01的余额，"
               "本次核销没有保存任何记录";
    }
    void changedMeanwhile()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        TestDatabase db(TestDatabase::SchemaOnly, kRows);
        WriteOffRules rules(OwnerWriteOffParty(), QStringLiteral("7"));
        rules.Load();
        QVERIFY(rules.Confirm(0, QStringLiteral("40")).accepted());
        QVERIFY(rules.Confirm(1, QStringLiteral("20")).accepted());
        const int payments = Count(QStringLiteral("DSDF付款记录New"));
        // The other user writes after 核销 was pressed, just before the transaction: only
        // a check inside the transaction sees it.
        ChangedElsewhere other(db.path(), elsewhere);
        const WriteOffOutcome out = rules.Apply(SomeDetails());
        QVERIFY(other.done());
        QCOMPARE(out.refusal, refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(out.written(), 2);
            return;
        }
        // The whole write-off is refused, also the receipt that still fits.
        QCOMPARE(out.written(), 0);
        // Row 0, receipt 1, is the receipt the refusal names.
        QCOMPARE(out.refusedRow, 0);
        // The other user's payment was committed on its own connection, so it stays. A void adds
        // no payment.
        QCOMPARE(Count(QStringLiteral("DSDF付款记录New")), payments + (elsewhere == QStringLiteral("void") ? 0 : 1));
        // Receipt 2 still has only its fixture link, so nothing of this write-off was kept.
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New WHERE SK_ID = 2")).toInt(), 1);
        QCOMPARE(rules.SettledCount(), 2);
        if (elsewhere != QStringLiteral("void"))
            QCOMPARE(rules.Receipts()[0].balance, Money::fromUnits(1000000) - *Money::parse(elsewhere.mid(7)));
    }
};

QTEST_GUILESS_MAIN(TestWriteOffRules)
#include "tst_writeoff_rules.moc"
