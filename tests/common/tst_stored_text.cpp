/*
 * Checks that every way a record is built refuses a text longer than its column, with a message
 * naming the field, and stores a text of the full size whole. Attempt covers the ledger insert and
 * update, the payment correction, the unified payment and the write-off. For each it fills one
 * field, runs the path's own check if it has one, then runs the writer and catches DbError. It
 * tells whether anything was written from row counts, or for an update from the stored values. A
 * separate test ties the StoredTextSize constants to the NVARCHAR sizes in the SQL Server schema.
 * Each test starts from init with a new database, a fixed clock and a logged-in user.
 */
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/other_ledger.h"
#include "common/stored_text.h"
#include "common/payment_rules.h"
#include "common/unified_payments.h"
#include "common/writeoff_rules.h"
#include "support/test_env.h"

#include <QtTest>
#include <functional>
#include <memory>

// Every way a record is built refuses a text longer than its column keeps, with a
// message that names the field, before anything is written; a text of the full
// size is stored whole.

namespace {

// An open 代收代付 receipt of owner 1 for the write-off.
const QString kRows = QStringLiteral(
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 收款方式, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '201', '2026-11-20', 10, '01', '1001', 0, '01');");

// Counts every row of the table on the current connection. Attempt reads it before and after a
// writer to see whether a row was added.
int Rows(const QString &table)
{
    return DbConnection::current().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// Builds a text of length copies of c. Both the default character and the digits lie in the BMP,
// so length is also the number of QChars the size checks count.
QString Text(int length, QChar c = u'字')
{
    return QString(length, c);
}

// The ledger panel's entry, ready to be stored but for the field under test.
LedgerEntry BaseEntry()
{
    // Every other field holds a short valid value, so only the field under test can make a path
    // refuse the entry.
    LedgerEntry e;
    e.partyId = QStringLiteral("1");
    e.partyName = QStringLiteral("某公司");
    e.itemCode = QStringLiteral("101");
    e.amountText = QStringLiteral("10");
    e.date = QDate(2026, 11, 10);
    e.officeCode = QStringLiteral("01");
    e.invoiceType = CodeListEntry::none();
    e.method = CodeListEntry::none();
    e.person = {QStringLiteral("1001"), QStringLiteral("张明")};
    return e;
}

// Maps a column name to its LedgerEntry member. For 收款人 the text becomes the person's code under a
// fixed name, so the 101-digit row checks the code against kCode.
void SetLedgerField(LedgerEntry &e, const QString &field, const QString &text)
{
    if (field == QStringLiteral("名称"))
        e.partyName = text;
    else if (field == QStringLiteral("摘要"))
        e.summary = text;
    else if (field == QStringLiteral("开票号"))
        e.invoiceNo = text;
    else if (field == QStringLiteral("票据号"))
        e.voucherNo = text;
    else if (field == QStringLiteral("备注"))
        e.remark = text;
    else if (field == QStringLiteral("收款人"))
        e.person = {text, QStringLiteral("某人")};
}

} // namespace

class TestStoredText : public QObject
{
    Q_OBJECT

private:
    // Owned per test. It is created in init and released in cleanup, after the clock.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FixedClock> m_clock;

    // What the path says to the text: its check's message (none for a path without
    // a check of its own), the writer's refusal, and whether a row was written.
    struct Outcome
    {
        // An empty optional means the path has no check of its own, which is the case for the
        // correction and the write-off. An engaged empty string means the check passed.
        std::optional<QString> check;
        QString refusal;
        bool written = false;
    };

    // The path name selects a branch, which builds that path's minimal input with only the named
    // field set. A field name the branch does not know leaves the input at its defaults.
    static Outcome Attempt(const QString &path, const QString &field, const QString &text)
    {
        Outcome out;
        // A DbError thrown by the writer becomes the refusal, and the count is still compared
        // afterwards. A refused write therefore reports written as false only if the table did not
        // grow.
        auto write = [&](const QString &table, const std::function<void()> &writer) {
            const int before = Rows(table);
            try {
                writer();
            } catch (const DbError &e) {
                out.refusal = e.description();
            }
            out.written = Rows(table) != before;
        };
        if (path == QStringLiteral("owner receipt") || path == QStringLiteral("other receipt")) {
            // The owner and other-party receipts differ only in their policy. The 名称 rows use the
            // other-party policy.
            const LedgerPolicy policy = path == QStringLiteral("owner receipt") ? OwnerReceiptPolicy() : OtherReceiptPolicy();
            LedgerEntry e = BaseEntry();
            SetLedgerField(e, field, text);
            const auto issue = CheckLedgerSave(policy, e, true, true);
            out.check = issue ? issue->message : QString();
            // The insert runs even when the check has already refused the entry. The test then
            // sees both the check's message and the writer's own refusal.
            write(QStringLiteral("DSDF收款记录New"), [&] { InsertLedgerRecord(policy, e, e.officeCode); });
        } else if (path == QStringLiteral("owner receipt change")) {
            const LedgerPolicy policy = OwnerReceiptPolicy();
            LedgerEntry e = BaseEntry();
            // The update needs an existing row, so the unchanged base entry is inserted first to
            // get its key. The field is changed only after that insert.
            const qint64 key = InsertLedgerRecord(policy, e, e.officeCode);
            SetLedgerField(e, field, text);
            const auto issue = CheckLedgerSave(policy, e, false, true);
            out.check = issue ? issue->message : QString();
            try {
                UpdateLedgerRecord(policy, key, e, e.officeCode);
            } catch (const DbError &error) {
                out.refusal = error.description();
            }
            // The update counts as written only if the row with that key now holds the entry's
            // summary and remark and a non-null updatedate; COALESCE treats NULL and empty text
            // alike. For example, a refused 501-character summary leaves the stored summary empty,
            // so no row matches, scalar returns NULL and written is false.
            out.written = !DbConnection::current()
                               .scalar(QStringLiteral("SELECT updatedate FROM DSDF收款记录New WHERE SK_ID = ? "
                                                      "AND COALESCE(摘要, '') = COALESCE(?, '') "
                                                      "AND COALESCE(备注, '') = COALESCE(?, '')"),
                                       {key, e.summary, e.remark})
                               .isNull();
        } else if (path == QStringLiteral("payment correction")) {
            // Only the field under test is set on the correction, which is applied to payment 1 of
            // the owner party.
            PaymentCorrection c;
            if (field == QStringLiteral("摘要"))
                c.summary = text;
            else if (field == QStringLiteral("开票号"))
                c.invoiceNo = text;
            else if (field == QStringLiteral("备注"))
                c.remark = text;
            // The result starts as Gone, so a thrown DbError leaves written false. Only Done
            // counts as a stored row.
            LedgerWrite result = LedgerWrite::Gone;
            try {
                result = UpdatePayment(OwnerPaymentParty(), 1, c);
            } catch (const DbError &e) {
                out.refusal = e.description();
            }
            out.written = result == LedgerWrite::Done;
        } else if (path == QStringLiteral("unified payment")) {
            UnifiedPaymentEntry e;
            e.partyKind = kUnifiedOwners;
            e.officeCode = QStringLiteral("01");
            e.itemText = QStringLiteral("201 水费");
            e.dateText = QStringLiteral("2026-11-10");
            e.amountText = QStringLiteral("5");
            e.method = CodeListEntry::none();
            e.payer = CodeListEntry::none();
            if (field == QStringLiteral("用途"))
                e.purpose = text;
            else if (field == QStringLiteral("凭证号码"))
                e.voucherNo = text;
            else if (field == QStringLiteral("备注"))
                e.remark = text;
            const auto issue = CheckUnifiedPaymentSave(e);
            out.check = issue ? issue->message : QString();
            write(QStringLiteral("DSDF付款记录New"), [&] { InsertUnifiedPayment(e); });
        } else if (path == QStringLiteral("write-off")) {
            // Loads owner 1's open receipts and picks the one dated 2026-11-20 that kRows
            // inserted, settling 1 on it. If that receipt is missing or its amount is refused, the
            // early return makes written false with no refusal. Each write-off row then fails
            // instead of passing.
            WriteOffRules rules(OwnerWriteOffParty(), QStringLiteral("1"));
            rules.Load();
            int row = -1;
            for (int i = 0; i < int(rules.Receipts().size()); ++i)
                if (rules.Receipts()[size_t(i)].date == QDate(2026, 11, 20))
                    row = i;
            if (row < 0 || !rules.Confirm(row, QStringLiteral("1")).accepted())
                return out;
            WriteOffDetails d;
            d.date = QDate(2026, 11, 21);
            d.payer = CodeListEntry::none();
            d.invoiceType = CodeListEntry::none();
            d.method = CodeListEntry::none();
            d.office = QStringLiteral("01");
            if (field == QStringLiteral("开票号"))
                d.invoiceNo = text;
            else if (field == QStringLiteral("票据号"))
                d.voucherNo = text;
            else if (field == QStringLiteral("备注"))
                d.remark = text;
            // Apply adds the write-off's payment to DSDF付款记录New, so a change in that table's row
            // count shows whether it wrote.
            write(QStringLiteral("DSDF付款记录New"), [&] { rules.Apply(d); });
        }
        return out;
    }

private slots:
    void init()
    {
        // Each test gets a new database with the demo data plus the open receipt that the
        // write-off path settles.
        m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData, kRows);
        // The clock is fixed at 2026-11-15 10:00, which comes after both the entries' date and the
        // receipt's date.
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
    }
    void cleanup()
    {
        // The clock is released before the database it was created after.
        m_clock.reset();
        m_db.reset();
    }

    void sizesAreThoseOfTheSchema()
    {
        // The SQL Server schema declares them; SQLite keeps the same sizes.
        QFile schema(QStringLiteral(CORVANE_DB_DIR "/schema_sqlserver.sql"));
        QVERIFY(schema.open(QIODevice::ReadOnly));
        const QString sql = QString::fromUtf8(schema.readAll());
        // Cuts out the receipts table's text, from its CREATE TABLE up to the first ')' after 管理处,
        // so that same-named columns of other tables cannot match. Each compared column must
        // therefore be declared before 管理处.
        const int receipts = sql.indexOf(QStringLiteral("CREATE TABLE DSDF收款记录New"));
        const QString table = sql.mid(receipts, sql.indexOf(u')', sql.indexOf(QStringLiteral("管理处"), receipts)) - receipts);
        auto declared = [&](const QString &column) {
            // A match needs whitespace before the column name and a literal NVARCHAR(n). A column
            // that is not found gives an empty capture, and toInt turns that into 0, so the
            // compare fails.
            const QRegularExpression re(QStringLiteral("\\s%1 NVARCHAR\\((\\d+)\\)").arg(column));
            return re.match(table).captured(1).toInt();
        };
        QCOMPARE(declared(QStringLiteral("名称")), StoredTextSize::kName);
        QCOMPARE(declared(QStringLiteral("开票号")), StoredTextSize::kInvoiceNo);
        QCOMPARE(declared(QStringLiteral("票据号")), StoredTextSize::kVoucherNo);
        QCOMPARE(declared(QStringLiteral("收款人")), StoredTextSize::kCode);
        QCOMPARE(declared(QStringLiteral("摘要")), StoredTextSize::kSummary);
        QCOMPARE(declared(QStringLiteral("备注")), StoredTextSize::kRemark);
    }

    void overLongTextsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Paired rows of n and n+1 characters test each field's size exactly at the boundary.
        QTest::addColumn<QString>("refusal"); // empty: stored
        const QString summary500 = QStringLiteral("摘要不能超过500个字符");
        QTest::newRow("receipt 摘要 of 500") << "owner receipt" << "摘要" << Text(500) << "";
        QTest::newRow("receipt 摘要 of 501") << "owner receipt" << "摘要" << Text(501) << summary500;
        // At 502 characters this text would be too long, but the stored text drops the leading and
        // trailing blanks. The 500 characters that remain fit.
        QTest::newRow("receipt 摘要 of 500 within blanks it drops") << "owner receipt" << "摘要"
                                                                     << u' ' + Text(500) + u' ' << "";
        QTest::newRow("receipt 开票号 of 101") << "owner receipt" << "开票号" << Text(101, u'1')
                                               << "开票号不能超过100个字符";
        QTest::newRow("receipt 票据号 of 100") << "owner receipt" << "票据号" << Text(100, u'1') << "";
        QTest::newRow("receipt 票据号 of 101") << "owner receipt" << "票据号" << Text(101, u'1')
                                               << "票据号不能超过100个字符";
        QTest::newRow("receipt 备注 of 501") << "owner receipt" << "备注" << Text(501) << "备注不能超过500个字符";
        QTest::newRow("receipt typed receiver of 101") << "owner receipt" << "收款人" << Text(101, u'9')
                                                       << "收款人不能超过100个字符";
        QTest::newRow("other party's 名称 of 100") << "other receipt" << "名称" << Text(100) << "";
        QTest::newRow("other party's 名称 of 101") << "other receipt" << "名称" << Text(101)
                                                   << "名称不能超过100个字符";
        QTest::newRow("change, 摘要 of 501") << "owner receipt change" << "摘要" << Text(501) << summary500;
        QTest::newRow("change, 备注 of 500") << "owner receipt change" << "备注" << Text(500) << "";
        QTest::newRow("correction, 备注 of 501") << "payment correction" << "备注" << Text(501)
                                                 << "备注不能超过500个字符";
        QTest::newRow("correction, 开票号 of 100") << "payment correction" << "开票号" << Text(100, u'1') << "";
        QTest::newRow("unified, 用途 of 501") << "unified payment" << "用途" << Text(501) << "用途不能超过500个字符";
        QTest::newRow("unified, 凭证号码 of 101") << "unified payment" << "凭证号码" << Text(101, u'1')
                                                  << "凭证号码不能超过100个字符";
        QTest::newRow("unified, 备注 of 500") << "unified payment" << "备注" << Text(500) << "";
        QTest::newRow("write-off, 开票号 of 101") << "write-off" << "开票号" << Text(101, u'1')
                                                  << "开票号不能超过100个字符";
        QTest::newRow("write-off, 备注 of 501") << "write-off" << "备注" << Text(501) << "备注不能超过500个字符";
        QTest::newRow("write-off, 票据号 of 100") << "write-off" << "票据号" << Text(100, u'1') << "";
    }
    void overLongTextsAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        const Outcome out = Attempt(path, field, text);
        // Where a path checks the entry first, its message must match the writer's refusal word
        // for word, and an accepted text gives an empty message in both places.
        if (out.check)
            QCOMPARE(*out.check, refusal);
        QCOMPARE(out.refusal, refusal);
        // A row is written exactly when no refusal is expected, so a refused text leaves nothing
        // behind.
        QCOMPARE(out.written, refusal.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStoredText)
#include "tst_stored_text.moc"
