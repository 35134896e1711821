/*
 * Every accessor reads the cell straight from the SQLite statement by its column type when m_stmt
 * is set, and otherwise defers to the QSqlQuery. The statement is borrowed from DirectStatements
 * and goes back once, in next() on an error or in the destructor.
 */
#include "common/row_reader.h"

#include "common/db_connection.h"
#include "common/db_error.h"
#include "common/direct_statements.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

RowReader::RowReader(sqlite3_stmt *stmt, std::shared_ptr<DirectStatements> owner, QString sql)
    : m_stmt(stmt), m_owner(std::move(owner)), m_sql(std::move(sql))
{
}

RowReader::RowReader(std::shared_ptr<QSqlQuery> query, bool reused) : m_query(std::move(query)), m_reused(reused)
{
}

// Exchanging the pointers leaves the moved-from reader inert, so its destructor neither gives the
// statement back nor finishes the query.
RowReader::RowReader(RowReader &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_owner(std::move(other.m_owner)),
      m_sql(std::move(other.m_sql)),
      m_query(std::move(other.m_query)),
      m_reused(std::exchange(other.m_reused, false))
{
}

RowReader::~RowReader()
{
    if (m_stmt)
        m_owner->giveBack(m_sql, m_stmt);
    // A kept statement lets its rows go (on SQL Server an open result holds the connection).
    if (m_query && m_reused)
        m_query->finish();
}

bool RowReader::next()
{
    if (m_query) {
        if (m_query->next())
            return true;
        // QSqlQuery::next() returns false both at the end and on failure; only a valid lastError
        // tells a broken read from the last row.
        if (m_query->lastError().isValid())
            throw DbConnection::toDbError(m_query->lastError());
        return false;
    }
    // A reader whose statement went back after an error reads as finished.
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement's error, taken before the statement goes back to be reused.
    sqlite3 *db = sqlite3_db_handle(m_stmt);
    const DbError error(QString::number(sqlite3_extended_errcode(db)), QString::fromUtf8(sqlite3_errmsg(db)));
    // Nulling m_stmt after giving it back keeps the destructor from returning it a second time.
    m_owner->giveBack(m_sql, m_stmt);
    m_stmt = nullptr;
    throw error;
}

int RowReader::columnCount() const
{
    if (m_stmt)
        return sqlite3_column_count(m_stmt);
    return m_query->record().count();
}

bool RowReader::isNull(int column) const
{
    if (m_stmt)
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
    return m_query->isNull(column);
}

RowReader::Storage RowReader::storage(int column) const
{
    if (m_stmt) {
        // Only NULL and BLOB are told apart; INTEGER, FLOAT and TEXT all count as a plain value.
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return Storage::Null;
        case SQLITE_BLOB:
            return Storage::Bytes;
        default:
            return Storage::Value;
        }
    }
    if (m_query->isNull(column))
        return Storage::Null;
    return m_query->value(column).typeId() == QMetaType::QByteArray ? Storage::Bytes : Storage::Value;
}

qint64 RowReader::toInt64(int column) const
{
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(m_stmt, column);
        case SQLITE_FLOAT:
            return qRound64(sqlite3_column_double(m_stmt, column)); // as QVariant rounds
        case SQLITE_NULL:
            return 0;
        default:
            // A text cell goes through value(), so "42" gives 42 and text that is no number gives
            // 0.
            return value(column).toLongLong();
        }
    }
    return m_query->value(column).toLongLong();
}

QString RowReader::toString(int column) const
{
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_FLOAT:
            // QVariant's shortest form of the double, not SQLite's 15 digits.
            return QString::number(sqlite3_column_double(m_stmt, column), 'g', QLocale::FloatingPointShortest);
        default: {
            // The byte count is taken after sqlite3_column_text, since that call may convert the
            // cell to text first.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
            return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
        }
        }
    }
    return m_query->value(column).toString();
}

QByteArrayView RowReader::utf8(int column) const
{
    if (m_stmt) {
        // A double is formatted as toString() does into m_scratch, since SQLite's own text for it
        // can differ.
        if (sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT) {
            m_scratch = toString(column).toUtf8();
            return m_scratch;
        }
        // Other cells are viewed in SQLite's own buffer, valid until the next step.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
    }
    m_scratch = m_query->value(column).toString().toUtf8();
    return m_scratch;
}

Money RowReader::money(int column) const
{
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return Money();
        case SQLITE_INTEGER:
            // A stored integer is multiplied by Money::kScale before fromUnits, so 5 becomes
            // fromUnits(5 * kScale).
            return Money::fromUnits(sqlite3_column_int64(m_stmt, column) * Money::kScale);
        case SQLITE_FLOAT:
            return Money::fromDouble(sqlite3_column_double(m_stmt, column));
        default:
            // Text and BLOB cells take the general path through value() and Money::fromVariant.
            return Money::fromVariant(value(column));
        }
    }
    return Money::fromVariant(m_query->value(column));
}

QVariant RowReader::value(int column) const
{
    if (m_stmt) {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                              sqlite3_column_bytes(m_stmt, column));
        default:
            // Text cells become a QString through toString().
            return toString(column);
        }
    }
    return m_query->value(column);
}
