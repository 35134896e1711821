/*
 * Tests Money, a fixed-point amount kept as integer units of one ten-thousandth, so 12 is 120000
 * units. The cases cover its strict parser, its conversion of database values (null, double, text,
 * integer), its two-decimal text with rounding, its exact text, and exact summation over many
 * random amounts. A short check of PeriodMonth text parsing and of the first day of a month and of
 * the next month comes at the end. Rows whose text is invalid give no value, and their units
 * column is not compared.
 */
#include "common/money.h"
#include "common/period_month.h"

#include <QRandomGenerator>
#include <QtTest>

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qlonglong>("units");
        // One whole unit of money is 10000 units, so "12" gives 120000 and "0.0001" gives 1.
        QTest::newRow("integer") << "12" << true << 120000LL;
        QTest::newRow("two decimals") << "12.34" << true << 123400LL;
        QTest::newRow("four decimals") << "0.0001" << true << 1LL;
        QTest::newRow("blanks around") << "  7.5 " << true << 75000LL;
        QTest::newRow("leading point") << ".5" << true << 5000LL;
        QTest::newRow("trailing point") << "5." << true << 50000LL;
        QTest::newRow("negative") << "-5" << true << -50000LL;
        QTest::newRow("plus sign") << "+3" << true << 30000LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("blank") << "   " << false << 0LL;
        // The parser refuses anything but an optional sign, ASCII digits, one point and up to four
        // decimals, with only outer blanks allowed.
        QTest::newRow("thousands separator") << "1,000" << false << 0LL;
        QTest::newRow("letters after") << "12abc" << false << 0LL;
        QTest::newRow("five decimals") << "1.00001" << false << 0LL;
        QTest::newRow("two points") << "1.2.3" << false << 0LL;
        QTest::newRow("sign only") << "-" << false << 0LL;
        QTest::newRow("point only") << "." << false << 0LL;
        QTest::newRow("exponent") << "1e3" << false << 0LL;
        QTest::newRow("full-width digits") << "１２" << false << 0LL;
        QTest::newRow("too many digits") << "1234567890123456" << false << 0LL;
        // Leading zeros are dropped before digits are counted: 11 digits are left, against the 16
        // rejected above, so the value 99999999999.5 gives 999999999995000 units.
        QTest::newRow("leading zeros do not count") << "000099999999999.5" << true << 999999999995000LL;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qlonglong, units);
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), valid);
        if (valid)
            QCOMPARE(qlonglong(m->units()), units);
    }

    // Decimal columns read over ODBC arrive as text, with up to 14 digits before the point.
    void storedTextIsExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("units");
        // The largest DECIMAL(18, 4) value, 14 digits and 4 decimals, gives 999999999999999999
        // units, which still fits in a qint64, so stored text converts with no loss.
        QTest::newRow("largest DECIMAL(18, 4)") << "99999999999999.9999" << 999999999999999999LL;
        QTest::newRow("negative") << "-12345678901234.5678" << -123456789012345678LL;
        QTest::newRow("cents") << "12.3400" << 123400LL;
    }
    void storedTextIsExact()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, units);
        QCOMPARE(qlonglong(Money::fromVariant(QVariant(text)).units()), units);
    }

    void format_data()
    {
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<QString>("text");
        // toString gives two decimals by turning units into hundredths, with halves going away
        // from zero. So 125 is 1.25 hundredths and prints 0.01; -50 is -0.5 and prints -0.01;
        // 99950 is 999.5 and becomes 1000, printing 10.00.
        QTest::newRow("zero") << 0LL << "0.00";
        QTest::newRow("exact") << 123400LL << "12.34";
        QTest::newRow("half up") << 125LL << "0.01";
        QTest::newRow("below half") << 124LL << "0.01";
        QTest::newRow("just below half") << 49LL << "0.00";
        QTest::newRow("half away from zero, negative") << -50LL << "-0.01";
        // -49 is -0.49 hundredths, which rounds to zero, and it prints without a minus sign.
        QTest::newRow("negative rounds to zero") << -49LL << "0.00";
        QTest::newRow("carry") << 99950LL << "10.00";
        QTest::newRow("large") << 123456789012340000LL << "12345678901234.00";
    }
    void format()
    {
        QFETCH(qlonglong, units);
        QFETCH(QString, text);
        QCOMPARE(Money::fromUnits(units).toString(), text);
    }

    void fromDatabaseValues()
    {
        // A null variant gives 0, and the double 0.1 lands on exactly 1000 units. toExactString
        // keeps every decimal it needs but at least two: 123450 prints 12.345 and 120000 prints
        // 12.00.
        QCOMPARE(Money::fromVariant(QVariant()).units(), 0);
        QCOMPARE(Money::fromVariant(QVariant(0.1)).units(), 1000);
        QCOMPARE(Money::fromVariant(QVariant(86.5)).units(), 865000);
        QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("12.3400"))).units(), 123400);
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(3))).units(), 30000);
        QCOMPARE(Money::fromUnits(123450).toExactString(), QStringLiteral("12.345"));
        QCOMPARE(Money::fromUnits(120000).toExactString(), QStringLiteral("12.00"));
    }

    // Summing through doubles drifts; the fixed-point sum must equal the exact
    // decimal sum on random amounts.
    void sumsAreExact()
    {
        // A fixed seed makes the 100000 amounts the same on every run.
        QRandomGenerator rng(20261214);
        Money total;
        qint64 expected = 0;
        for (int i = 0; i < 100000; ++i) {
            // Each amount is 1 to 9999999 hundredths, written with a two-digit fraction, so its
            // exact value in units is the number of hundredths times 100.
            const qint64 cents = rng.bounded(1, 10'000'000);
            const QString text = QString::number(cents / 100) + u'.'
                + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
            total += *Money::parse(text);
            expected += cents;
        }
        // Units must equal the exact sum of hundredths times 100, and the text must show that sum
        // with no drift.
        QCOMPARE(qlonglong(total.units()), qlonglong(expected * 100));
        QCOMPARE(total.toString(), QStringLiteral("%1.%2").arg(expected / 100).arg(expected % 100, 2, 10, QLatin1Char('0')));
    }

    void periodMonth()
    {
        // The text is a four-digit year followed by a two-digit month; for a December,
        // nextFirstDay rolls over into January of the following year.
        const auto dec = PeriodMonth::fromText(QStringLiteral("200612"));
        QVERIFY(dec);
        QCOMPARE(dec->firstDay(), QDate(2006, 12, 1));
        QCOMPARE(dec->nextFirstDay(), QDate(2007, 1, 1));
        QCOMPARE(PeriodMonth(2007, 3).text(), QStringLiteral("200703"));
        QVERIFY(!PeriodMonth::fromText(QString()));
        // Month 13 and a five-character text are both rejected, as is the empty text.
        QVERIFY(!PeriodMonth::fromText(QStringLiteral("200613")));
        QVERIFY(!PeriodMonth::fromText(QStringLiteral("20061")));
    }
};

// QTEST_APPLESS_MAIN creates no Qt application object; these tests need none.
QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
