#pragma once

#include "common/db_error.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// What differs between the two databases. Everything else is one SQL text
// with bound parameters.
class Dialect
{
public:
    enum class Kind { Sqlite, SqlServer };
    virtual ~Dialect() = default;

    static std::unique_ptr<Dialect> create(Kind kind);
    virtual Kind kind() const = 0;

    // An insert whose statement hands back the new identity key. SQLite reads it
    // through the driver (lastInsertId); SQL Server returns it as a one-row result,
    // read through a table variable so that a trigger on the table does not stop it.
    virtual QString insertReturningKey(const QString &table, const QStringList &columns,
                                       const QString &keyColumn) const = 0;
    virtual bool keyInResult() const = 0;

    // "expr = ?" compared letter case and all, whatever the column's collation and
    // type (the login's 工号 and password). A code compares as its column's collation
    // does, with a plain "=", since that is how the column's key compares it.
    virtual QString exactTextEquals(const QString &expr) const = 0;
    // A write refused because it would repeat a key (unique index or primary key).
    bool isKeyViolation(const DbError &error) const;

    // Text form of an integer column, for joins of 名称 with a numeric id.
    virtual QString intAsText(const QString &expr) const = 0;
    // Length of a text column, for "shorter codes first" orders.
    virtual QString textLength(const QString &expr) const = 0;
    // Sum of an amount column as whole ten-thousandths, exact on both databases for
    // every amount the program keeps, whatever numeric type the column has.
    virtual QString moneyUnitsSum(const QString &expr) const = 0;
    // A table of a report's FROM clause read by the path the caller chose: through
    // the named index, or the whole table when the index is empty. SQLite would
    // otherwise choose by whatever statistics the file holds; SQL Server's own
    // choice stands.
    virtual QString tableReadBy(const QString &table, const QString &alias, const QString &index) const = 0;
    // A column that a condition compares but whose index must not be the way in:
    // SQLite takes a column under a unary + out of its choice of index; SQL Server
    // plans from the statistics it keeps itself.
    virtual QString notAnIndex(const QString &column) const = 0;
    // An inner join whose left side SQLite reads first (the outer loop), so that the
    // order of a report's joins does not follow the statistics either.
    virtual QString joinInOrder() const = 0;
    // yyyymmdd of a date column, for reports that compare days as text.
    virtual QString dayText(const QString &expr) const = 0;

    // How dates and times are bound and read back.
    virtual QVariant bindDate(const QDate &date) const = 0;
    virtual QVariant bindDateTime(const QDateTime &dateTime) const = 0;
    static QDate readDate(const QVariant &value);
    // The date a text begins with as yyyy-MM-dd; invalid when it does not.
    static QDate isoDate(QStringView text);
    // The same from a cell's UTF-8 bytes (RowReader::utf8).
    static QDate isoDate(QByteArrayView utf8);
    // yyyyMMddHHmmss of a text that begins with "yyyy-MM-dd" of a real day, the time
    // taken from " HH:mm:ss" or "THH:mm:ss" when all its digits follow (00:00:00
    // otherwise); 0 when the text begins with no day.
    static qint64 isoStamp(QStringView text);
    static qint64 isoStamp(QByteArrayView utf8);
    static QDateTime readDateTime(const QVariant &value);
};
