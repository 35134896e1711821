/*
 * Shifts the dates and stamps of the listed demo tables by a whole number of months so that the
 * latest record date lands in a given month. A first pass finds the latest date over the
 * record-date columns only. A second pass rewrites every listed column, stamps included, row by
 * row inside one transaction on the current connection.
 */
#include "demo_months.h"

#include "common/db_connection.h"

#include <QSqlRecord>

namespace {

struct DateColumn
{
    const char *table;
    const char *column;
    bool recordDate; // the date the record falls on, which decides the move
};

// Dates are stored as "yyyy-MM-dd", stamps as "yyyy-MM-dd hh:mm:ss".
const DateColumn kColumns[] = {
    {"DSDF收款记录New", "收款日期", true},  {"DSDF收款记录New", "updatedate", false},
    {"DSDF预收记录", "收款日期", true},     {"DSDF预收记录", "updatedate", false},
    {"DSDF付款记录New", "付款日期", true},  {"DSDF付款记录New", "updatedate", false},
    {"DSDF代收代付New", "updatedate", false}, {"DSDF项目类别", "updatedate", false},
    {"DSDF开票类型New", "updatedate", false}, {"DSDF收款方式New", "updatedate", false},
};

QDate DatePart(const QString &stored)
{
    // The first ten characters are the date part of both dates and stamps; text that does not
    // parse gives an invalid date, which both passes skip.
    return QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
}

int MonthIndex(const QDate &d)
{
    // E.g. March 2024 is 2024*12 + 3 - 1 = 24290, so the difference of two indexes counts months:
    // January 2025 minus November 2024 is 2.
    return d.year() * 12 + d.month() - 1;
}

} // namespace

int MoveDemoRecordsToMonth(const QDate &month)
{
    const DbConnection &db = DbConnection::current();
    QDate latest;
    for (const DateColumn &c : kColumns) {
        if (!c.recordDate)
            continue;
        // MAX over "yyyy-MM-dd" text picks the latest date, since that format sorts in date order;
        // an empty table gives an invalid date.
        const QDate d = DatePart(db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QString::fromUtf8(c.column),
                                                                                     QString::fromUtf8(c.table)))
                                     .toString());
        if (d.isValid() && (!latest.isValid() || d > latest))
            latest = d;
    }
    if (!latest.isValid())
        return 0;
    // The count is negative when the target month lies before the latest record.
    const int months = MonthIndex(month) - MonthIndex(latest);
    if (months == 0)
        return 0;

    DbTransaction transaction(db);
    for (const DateColumn &c : kColumns) {
        const QString table = QString::fromUtf8(c.table);
        const QString column = QString::fromUtf8(c.column);
        // Each row is read with its rowid, so each UPDATE addresses exactly the row it read, in
        // every listed table.
        const auto rows = db.rows(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table));
        for (const QSqlRecord &r : rows) {
            const QString stored = r.value(1).toString();
            const QDate d = DatePart(stored);
            if (!d.isValid())
                continue;
            // addMonths keeps the day where the month has it and takes the
            // month's last day otherwise, so no date slips into the next month.
            const QString moved = d.addMonths(months).toString(QStringLiteral("yyyy-MM-dd")) + stored.mid(10);
            db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(table, column),
                       {moved, r.value(0)});
        }
    }
    transaction.commit();
    return months;
}
