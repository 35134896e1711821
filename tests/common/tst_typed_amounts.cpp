#include "common/ledger_core.h"
#include "common/payment_rules.h"
#include "common/unified_payments.h"
#include "common/writeoff_rules.h"

#include <QtTest>

// A typed amount is refused with one message per fault wherever amounts are typed:
// the ledger panels, the payment dialogs, the unified payments and the write-off
// editor. A number with more digits than an amount keeps names the limit, and so does
// one that the unified payments, which store whole cents, would round past it; a text
// that is no number keeps each window's own wording. The write-off rounds too, but
// stores no more than the open balance.

namespace {

enum class Path { Ledger, PaymentDialog, Unified, WriteOff };

struct PathCase
{
    Path path;
    const char *name;
    QString notANumber;
    bool storesCents; // stores the amount rounded to cents
};

const PathCase kPaths[] = {
    {Path::Ledger, "ledger panel", kAmountNotNumber, false},
    {Path::PaymentDialog, "payment dialog", kAmountNotNumber, false},
    {Path::Unified, "unified payment", kAmountNotNumber, true},
    {Path::WriteOff, "write-off editor", kSettleAmountFormat, false},
};

// The message the path gives for the text; empty when it is accepted.
QString MessageOf(Path path, const QString &text)
{
    switch (path) {
    case Path::Ledger: {
        LedgerEntry e;
        e.partyId = QStringLiteral("1");
        e.itemCode = QStringLiteral("101");
        e.amountText = text;
        const auto issue = CheckLedgerSave(OwnerReceiptPolicy(), e, true, false);
        return issue ? issue->message : QString();
    }
    case Path::PaymentDialog: {
        const auto issue = CheckAdvancePayment(QStringLiteral("301"), text);
        const auto correction = CheckCorrectionAmount(text);
        // The advance-funded payment and the correction check the amount alike.
        if ((issue ? issue->message : QString()) != (correction ? correction->message : QString()))
            return QStringLiteral("the two dialogs differ");
        return issue ? issue->message : QString();
    }
    case Path::Unified: {
        UnifiedPaymentEntry e;
        e.partyKind = kUnifiedOwners;
        e.itemText = QStringLiteral("201 水费");
        e.dateText = QStringLiteral("2026-12-14");
        e.amountText = text;
        e.method = CodeListEntry::none();
        e.payer = CodeListEntry::none();
        const auto issue = CheckUnifiedPaymentSave(e);
        return issue ? issue->message : QString();
    }
    case Path::WriteOff:
        // The balance that the typed amount settles in full, or the largest one: the
        // text alone decides.
        return CheckSettleAmount(text, Money::parse(text).value_or(Money::largest())).message;
    }
    return {};
}

} // namespace

class TestTypedAmounts : public QObject
{
    Q_OBJECT

private slots:
    void refusalNamesTheFault_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        enum Verdict { Accepted, PastLimit, NotANumber };
        const struct
        {
            const char *name;
            const char *text;
            Verdict verdict;
            Verdict inCents; // where the amount is stored rounded to cents
        } cases[] = {
            {"twenty digits", "12345678901234567890", PastLimit, PastLimit},
            {"twelve digits", "123456789012", PastLimit, PastLimit},
            {"twelve digits with decimals", "123456789012.50", PastLimit, PastLimit},
            {"negative, twelve digits", "-123456789012", PastLimit, PastLimit},
            {"five decimals", "1.00001", PastLimit, PastLimit},
            {"blanks around a long number", " 12345678901234567890 ", PastLimit, PastLimit},
            {"the limit", "99999999999.9999", Accepted, PastLimit},
            {"the limit's last cent", "99999999999.99", Accepted, Accepted},
            {"rounds down to the last cent", "99999999999.9949", Accepted, Accepted},
            {"rounds up past the limit", "99999999999.995", Accepted, PastLimit},
            {"leading zeros do not count", "0000000000012.5", Accepted, Accepted},
            {"digits then letters", "12abc", NotANumber, NotANumber},
            {"too many digits then letters", "1234567890123456x", NotANumber, NotANumber},
            {"exponent", "1e20", NotANumber, NotANumber},
            {"two points", "1234567890123.4.5", NotANumber, NotANumber},
            {"digit grouping", "12,345,678,901,234", NotANumber, NotANumber},
        };
        for (const PathCase &p : kPaths) {
            for (const auto &c : cases) {
                const Verdict verdict = p.storesCents ? c.inCents : c.verdict;
                const QString message = verdict == Accepted    ? QString()
                                        : verdict == PastLimit ? kAmountPastLimit
                                                               : p.notANumber;
                QTest::addRow("%s: %s", p.name, c.name) << int(p.path) << QString::fromUtf8(c.text) << message;
            }
        }
    }
    void refusalNamesTheFault()
    {
        QFETCH(int, path);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(MessageOf(Path(path), text), message);
    }

    void limitMessageNamesTheDigits()
    {
        QVERIFY(kAmountPastLimit.contains(QString::number(Money::kMaxIntegerDigits) + QStringLiteral("位")));
        QVERIFY(kAmountPastLimit.contains(QString::number(Money::kMaxDecimals) + QStringLiteral("位")));
        QCOMPARE(Money::textFault(u"12345678901234567890"), Money::TextFault::PastLimit);
        QCOMPARE(Money::textFault(u"12a"), Money::TextFault::NotANumber);
        QCOMPARE(Money::textFault(u""), Money::TextFault::NotANumber);
        QCOMPARE(Money::textFault(u"12.5"), Money::TextFault::None);
        QVERIFY(Money::parse(u"99999999999.9999") == Money::largest());
        QVERIFY(Money::largest().withinLimit() && (-Money::largest()).withinLimit());
        QVERIFY(!Money::largest().roundedToCents().withinLimit());
    }
};

QTEST_GUILESS_MAIN(TestTypedAmounts)
#include "tst_typed_amounts.moc"
