/*
 * Checks that MoveDemoRecordsToMonth shifts the dated demo records by whole months, so that the
 * latest one falls in a chosen build month. RecordDates reads every receipt, advance receipt and
 * payment date before and after the move, and the first test compares the two maps record by
 * record. The second test moves the records the same way and counts unified payments in the build
 * month and the month before. Each run opens its own TestDatabase with demo data.
 */
#include "common/db_connection.h"
#include "demo_months.h"
#include "support/test_env.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// Every dated record of the demo, keyed by table and row, with its date.
QMap<QString, QDate> RecordDates()
{
    // Keys join the table name and the rowid, so equal rowids in different tables stay distinct.
    QMap<QString, QDate> out;
    const DbConnection &db = DbConnection::current();
    for (const auto &[table, column] : {std::pair{"DSDF收款记录New", "收款日期"}, std::pair{"DSDF预收记录", "收款日期"},
                                        std::pair{"DSDF付款记录New", "付款日期"}}) {
        // The date is read as text and cut to its first ten characters, which drops any time part.
        // Text not in yyyy-MM-dd form gives an invalid QDate, and the test rejects that.
        for (const QSqlRecord &r :
             db.rows(QStringLiteral("SELECT rowid, %1 FROM %2").arg(QString::fromUtf8(column), QString::fromUtf8(table))))
            out.insert(QString::fromUtf8(table) + r.value(0).toString(),
                       QDate::fromString(r.value(1).toString().left(10), QStringLiteral("yyyy-MM-dd")));
    }
    return out;
}

int MonthIndex(const QDate &d)
{
    // Counts months from year zero, so differences cross year ends: 2026-12 gives 24323 and
    // 2027-01 gives 24324.
    return d.year() * 12 + d.month() - 1;
}

} // namespace

class TestDemoMonths : public QObject
{
    Q_OBJECT

private slots:
    void recordsEndInTheBuildMonth_data()
    {
        QTest::addColumn<QDate>("buildDay");
        QTest::newRow("a later March: November's 30th ends February") << QDate(2027, 3, 15);
        QTest::newRow("an earlier year, into a short February") << QDate(2025, 2, 1);
        QTest::newRow("a leap February") << QDate(2028, 2, 29);
        QTest::newRow("the month the demo was written for") << QDate(2026, 12, 31);
    }

    // Each record keeps its distance in months from the latest one, and the
    // latest falls in the build month; none lands after it.
    void recordsEndInTheBuildMonth()
    {
        QFETCH(QDate, buildDay);
        TestDatabase database(TestDatabase::WithDemoData);
        const QMap<QString, QDate> before = RecordDates();
        QVERIFY(!before.isEmpty());
        // Starting at 0 is enough, because any real date's index is far larger.
        int latestBefore = 0;
        for (const QDate &d : before)
            latestBefore = std::max(latestBefore, MonthIndex(d));

        MoveDemoRecordsToMonth(buildDay);

        const QMap<QString, QDate> after = RecordDates();
        // Equal key lists mean the move neither adds, drops nor renumbers a record.
        QCOMPARE(after.keys(), before.keys());
        int latestAfter = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QDate was = before.value(it.key());
            QVERIFY2(it.value().isValid(), qPrintable(it.key()));
            // The distance from the latest month is kept: a record two months before the latest
            // must end two months before the build month.
            QCOMPARE(MonthIndex(buildDay) - MonthIndex(it.value()), latestBefore - MonthIndex(was));
            // The bound is the last day of the build month, for example 2028-02-29 in the leap
            // row.
            QVERIFY(it.value() <= QDate(buildDay.year(), buildDay.month(), buildDay.daysInMonth()));
            latestAfter = std::max(latestAfter, MonthIndex(it.value()));
        }
        QCOMPARE(latestAfter, MonthIndex(buildDay));
        // The stamps move with their records.
        const QString stamp = DbConnection::current()
                                  .scalar(QStringLiteral("SELECT MAX(updatedate) FROM DSDF收款记录New"))
                                  .toString();
        QCOMPARE(MonthIndex(QDate::fromString(stamp.left(10), QStringLiteral("yyyy-MM-dd"))), MonthIndex(buildDay));
    }

    // The 统一付款 tab shows the current month first: the demo has a unified
    // payment of the owners of office 01 in it, and one in the month before.
    void unifiedPaymentsInTheBuildMonth_data() { recordsEndInTheBuildMonth_data(); }
    void unifiedPaymentsInTheBuildMonth()
    {
        QFETCH(QDate, buildDay);
        TestDatabase database(TestDatabase::WithDemoData);
        MoveDemoRecordsToMonth(buildDay);
        // Counts over a half-open range, from the first of a month up to but not including the
        // first of the next, with ISO date strings as the bounds.
        const QDate first(buildDay.year(), buildDay.month(), 1);
        auto count = [](const QDate &from, const QDate &to) {
            return DbConnection::current()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE 名称 = '统一付款' AND 对象类型 = '业主' "
                                       "AND 管理处 = '01' AND SC = 0 AND 付款日期 >= ? AND 付款日期 < ?"),
                        {from.toString(Qt::ISODate), to.toString(Qt::ISODate)})
                .toInt();
        };
        QCOMPARE(count(first, first.addMonths(1)), 1);
        QCOMPARE(count(first.addMonths(-1), first), 1);
    }
};

QTEST_GUILESS_MAIN(TestDemoMonths)
#include "tst_demo_months.moc"
