/*
 * Exercises the payment rules directly against the demo data: ItemKeepsAmount by item code,
 * LoadLivePayment for one owner and key, and UpdatePayment with a partial PaymentCorrection. init
 * gives each test a fresh demo database, a fixed clock and a login as user 1001. cleanup drops
 * them again, clock first. Column reads a stored cell back so a test can check what a write left.
 */
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/payment_rules.h"
#include "support/test_env.h"

#include <QtTest>
#include <memory>

// The payment rules without a window, over the demo rows.
class TestPaymentRules : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FixedClock> m_clock;

    // Reads one column of the payment with the given FK_ID. A NULL comes back as "<NULL>", so it
    // can be told apart from an empty text. The column name is pasted into the SQL, so it must
    // name a real column.
    static QString Column(qint64 key, const QString &column)
    {
        const QVariant v = DbConnection::current().scalar(
            QStringLiteral("SELECT %1 FROM DSDF付款记录New WHERE FK_ID = ?").arg(column), {key});
        return v.isNull() ? QStringLiteral("<NULL>") : v.toString();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData);
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
    }
    void cleanup()
    {
        m_clock.reset();
        m_db.reset();
    }

    // Whether a correction may change a payment's amount, by its item's top category;
    // an item without its category row is an error, not a changeable amount.
    void itemKeepsAmount_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<bool>("error");
        QTest::newRow("代收代付") << "201" << true << false;
        QTest::newRow("支出") << "301" << false << false;
        QTest::newRow("no category row") << "999" << false << true;
    }
    void itemKeepsAmount()
    {
        QFETCH(QString, item);
        QFETCH(bool, keeps);
        QFETCH(bool, error);
        // An item with no category row must throw DbError rather than answer false.
        if (error) {
            QVERIFY_THROWS_EXCEPTION(DbError, ItemKeepsAmount(item));
            return;
        }
        QCOMPARE(ItemKeepsAmount(item), keeps);
    }

    void loadsOnlyTheOwnersLivePayment_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<bool>("found");
        QTest::newRow("own live payment") << "1" << qint64(1) << "" << true;
        // Setting SC to 1 marks the payment as voided, so it must no longer load.
        QTest::newRow("voided") << "1" << qint64(1) << "UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = 1" << false;
        QTest::newRow("another owner's payment") << "2" << qint64(1) << "" << false;
        QTest::newRow("an employee's payment under the same key text") << "1004" << qint64(4) << "" << false;
        QTest::newRow("unified payment") << "统一付款" << qint64(6) << "" << false;
        QTest::newRow("no such key") << "1" << qint64(999) << "" << false;
    }
    void loadsOnlyTheOwnersLivePayment()
    {
        QFETCH(QString, owner);
        QFETCH(qint64, key);
        QFETCH(QString, extraSql);
        QFETCH(bool, found);
        if (!extraSql.isEmpty())
            m_db->exec(extraSql);
        const std::optional<LedgerRow> row = LoadLivePayment(OwnerPaymentParty(), owner, key);
        QCOMPARE(bool(row), found);
        if (row) {
            QCOMPARE(row->itemName, QStringLiteral("物业服务费"));
            // Money units are ten-thousandths: 3500000 units are the 350.0 that the update test
            // reads from 金额 of the same payment.
            QCOMPARE(row->amount, Money::fromUnits(3500000));
            QCOMPARE(row->person, (CodeListEntry{QStringLiteral("1004"), QStringLiteral("赵丽")}));
            QCOMPARE(row->invoiceType, CodeListEntry::none());
        }
    }

    void updateWritesOnlyTheGivenFields()
    {
        PaymentCorrection c;
        c.summary = QStringLiteral("新摘要");
        c.person = CodeListEntry::none();
        // Only summary and person are set, so every other column must keep its value. A person of
        // none writes NULL.
        QCOMPARE(UpdatePayment(OwnerPaymentParty(), 1, c), LedgerWrite::Done);
        QCOMPARE(Column(1, QStringLiteral("摘要")), QStringLiteral("新摘要"));
        QCOMPARE(Column(1, QStringLiteral("付款人")), QStringLiteral("<NULL>"));
        QCOMPARE(Column(1, QStringLiteral("付款方式")), QStringLiteral("01"));
        QCOMPARE(Column(1, QStringLiteral("金额")).toDouble(), 350.0);
        // The write stamps CzyDH with the number of the user logged in by init.
        QCOMPARE(Column(1, QStringLiteral("CzyDH")), QStringLiteral("1001"));

        m_db->exec(QStringLiteral("UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = 3"));
        c.summary = QStringLiteral("迟到");
        // Row 3 is voided first, so the update reports Gone and leaves its summary and CzyDH as
        // they were.
        QCOMPARE(UpdatePayment(OwnerPaymentParty(), 3, c), LedgerWrite::Gone);
        QCOMPARE(Column(3, QStringLiteral("摘要")), QStringLiteral("退多收款"));
        QCOMPARE(Column(3, QStringLiteral("CzyDH")), QStringLiteral("1004"));
    }
};

QTEST_MAIN(TestPaymentRules)
#include "tst_payment_rules.moc"
