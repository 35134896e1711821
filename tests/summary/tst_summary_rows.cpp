/*
 * Checks SummaryGridBuilder's rules for which rows appear, and ShownAmount's rounding. play feeds
 * a script of beginGroup, addCategory, addAdvance and finish calls to one builder. It flattens the
 * resulting rows as index|group|item|income|expenditure|advance, so each rule is one script and
 * its expected grid.
 */
#include "summary/summary_rows.h"

#include <QtTest>

namespace {

// "-" is an empty sum (no records); anything else is parsed, so "0" is a zero sum that still
// shows.
std::optional<Money> amountOf(const QString &text)
{
    if (text == QLatin1String("-"))
        return std::nullopt;
    return Money::parse(text);
}

// Plays a script of steps, separated by ';': "G text" starts a group, "C item
// income expenditure" adds a category ("-" is an empty sum), "V amount" adds the
// group's advance receipts, "T" writes the 合计 row.
QStringList play(const QString &script)
{
    SummaryGridBuilder grid;
    QString group;
    // Empty parts are skipped, so "G A; C X" splits cleanly despite the space after each ';'.
    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = step.split(u' ', Qt::SkipEmptyParts);
        // A missing word reads as an empty string, and an unknown op does nothing.
        const QString op = words.value(0);
        if (op == QLatin1String("G")) {
            // Later C and V steps go to this group until the next G.
            group = words.value(1);
            grid.beginGroup(group);
        } else if (op == QLatin1String("C")) {
            grid.addCategory(group, words.value(1), amountOf(words.value(2)), amountOf(words.value(3)));
        } else if (op == QLatin1String("V")) {
            grid.addAdvance(group, amountOf(words.value(1)));
        } else if (op == QLatin1String("T")) {
            grid.finish();
        }
    }
    QStringList out;
    const auto cell = [](const std::optional<Money> &m) { return m ? m->toString() : QString(); };
    for (const SummaryRow &r : grid.rows())
        out << QStringList{r.index, r.group, r.item, cell(r.income), cell(r.expenditure), cell(r.advance)}.join(u'|');
    return out;
}

} // namespace

class TestSummaryRows : public QObject
{
    Q_OBJECT

private slots:
    void rowRule_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("rows");
        // Y has no sums and Z writes over it; group B's only category is empty, so B adds no row.
        QTest::newRow("category without sums is written over; group without amounts vanishes")
            << "G A; C X 100 -; C Y - -; C Z - 50; V 20; G B; C X - -; T"
            << QStringList{"1|A|X|100.00||", "2|A|Z||50.00|", "3|A|预收|||20.00", "|合计||100.00|50.00|20.00"};
        // Y is empty, but the 预收 row is appended after it instead of taking its place.
        QTest::newRow("amount-less row before a 预收 row stays")
            << "G A; C X 10 -; C Y - -; V 5; T"
            << QStringList{"1|A|X|10.00||", "2|A|Y|||", "3|A|预收|||5.00", "|合计||10.00|0.00|5.00"};
        QTest::newRow("a zero sum is text and keeps its row; an empty sum does not")
            << "G A; C X 0 -; C Y - -; T" << QStringList{"1|A|X|0.00||", "|合计||0.00|0.00|0.00"};
        QTest::newRow("zero advance adds no row, negative advance does")
            << "G A; C X - -; V 0; G B; C Y 1 -; V -3; T"
            << QStringList{"1|B|Y|1.00||", "2|B|预收|||-3.00", "|合计||1.00|0.00|-3.00"};
        QTest::newRow("empty advance adds no row") << "G A; C X 2 -; V -; T"
                                                   << QStringList{"1|A|X|2.00||", "|合计||2.00|0.00|0.00"};
        QTest::newRow("no amounts at all leaves the 合计 row alone")
            << "G A; C X - -; G B; C Y - -; T" << QStringList{"|合计||0.00|0.00|0.00"};
        QTest::newRow("no group") << "T" << QStringList{"|合计||0.00|0.00|0.00"};
        // Y takes X's empty row and keeps 序 1.
        QTest::newRow("next category writes over and keeps 序")
            << "G A; C X - -; C Y 5 -; C Z - 1; T"
            << QStringList{"1|A|Y|5.00||", "2|A|Z||1.00|", "|合计||5.00|1.00|0.00"};
        // A group with advances but no category still shows a row with an empty item before its 预收
        // row.
        QTest::newRow("group without categories but with advances keeps its row")
            << "G A; V 7; T" << QStringList{"1|A||||", "2|A|预收|||7.00", "|合计||0.00|0.00|7.00"};
        QTest::newRow("payment-only and receipt-only rows stay")
            << "G A; C X - 3; G B; C Y 4 -; T"
            << QStringList{"1|A|X||3.00|", "2|B|Y|4.00||", "|合计||4.00|3.00|0.00"};
        // Each cell rounds to cents before adding: income 0.01 + 0.01 = 0.02 although the raw sum
        // shows 0.01; expenditure 0.00 + (-0.01) = -0.01; the advance of 0.0051 shows 0.01.
        QTest::newRow("totals add the shown cents")
            << "G A; C X 0.005 0.0049; C Y 0.005 -0.005; V 0.0051; T"
            << QStringList{"1|A|X|0.01|0.00|", "2|A|Y|0.01|-0.01|", "3|A|预收|||0.01", "|合计||0.02|-0.01|0.01"};
        // 0.0001 is not zero, so the 预收 row appears, yet it shows and totals 0.00.
        QTest::newRow("a tiny advance is not zero and shows 0.00")
            << "G A; V 0.0001; T" << QStringList{"1|A||||", "2|A|预收|||0.00", "|合计||0.00|0.00|0.00"};
    }
    void rowRule()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, rows);
        QCOMPARE(play(script), rows);
    }

    void shownAmountRoundsHalfAwayFromZero_data()
    {
        // Units are ten-thousandths: 100 units make one cent, so 50 units are half a cent.
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<qlonglong>("shown");
        QTest::newRow("half up") << 50LL << 100LL;
        QTest::newRow("below half") << 49LL << 0LL;
        QTest::newRow("negative half") << -50LL << -100LL;
        QTest::newRow("negative below half") << -149LL << -100LL;
        QTest::newRow("whole cents stay") << 123400LL << 123400LL;
    }
    void shownAmountRoundsHalfAwayFromZero()
    {
        QFETCH(qlonglong, units);
        QFETCH(qlonglong, shown);
        QCOMPARE(qlonglong(ShownAmount(Money::fromUnits(units)).units()), shown);
        // The rounded amount prints the same text as the raw one, so the grid's cells and its
        // totals agree.
        QCOMPARE(ShownAmount(Money::fromUnits(units)).toString(), Money::fromUnits(units).toString());
    }
};

// The builder needs no application object at all.
QTEST_APPLESS_MAIN(TestSummaryRows)
#include "tst_summary_rows.moc"
