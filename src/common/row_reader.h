#pragma once

#include "common/money.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3_stmt;
class DirectStatements;
class QSqlQuery;

// One forward read of a statement's rows, cell by cell.
//
// On SQLite the cells come straight from the library, under the connection's own
// handle: no QVariant and no new string per cell unless the caller asks for one,
// and the statement is prepared once per connection and reused. Under any other
// driver (and on SQLite when direct reads are off) the same calls read through a
// forward-only QSqlQuery. Both give the same values.
//
// next() throws DbError when the read ends early (a lost connection, a deadlock
// victim, an interrupted statement): a broken read never looks like a short one.
// It is the program's only way through a statement's rows (DbConnection hands out
// no query of its own), so no loop over rows can forget that check.
// A cell read before the first next() or after the last is undefined.
class RowReader
{
public:
    RowReader(RowReader &&other) noexcept;
    RowReader &operator=(RowReader &&other) = delete;
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;
    ~RowReader();

    // The next row; false after the last one.
    bool next();

    int columnCount() const;
    bool isNull(int column) const;
    // How a cell is stored: NULL, bytes (an SQLite BLOB, a QByteArray through the
    // driver), which SQL finds equal to no text whatever the bytes, or any other
    // value. Asked before the cell's text: SQLite converts a cell in place when its
    // text is taken.
    enum class Storage { Null, Bytes, Value };
    Storage storage(int column) const;
    bool isBlob(int column) const { return storage(column) == Storage::Bytes; }
    // A whole number; 0 for NULL or a text that is none.
    qint64 toInt64(int column) const;
    // The cell as text ("" for NULL), as QVariant::toString() gives it.
    QString toString(int column) const;
    // The same text as UTF-8 bytes, valid until the next call on this reader.
    // For digits and codes that are parsed or compared without a QString.
    QByteArrayView utf8(int column) const;
    // An amount column: a number, a decimal text or NULL (0), as Money::fromVariant.
    Money money(int column) const;
    // The cell as QSqlQuery::value() gives it, for the odd column that needs it.
    QVariant value(int column) const;

    // True when the cells come straight from SQLite.
    bool isDirect() const { return m_stmt != nullptr; }

private:
    friend class DbConnection;
    RowReader(sqlite3_stmt *stmt, std::shared_ptr<DirectStatements> owner, QString sql);
    // Through a query: the reader's own, or one the connection keeps for reuse,
    // which the reader finishes when it goes so that the next read can run it again.
    RowReader(std::shared_ptr<QSqlQuery> query, bool reused);

    sqlite3_stmt *m_stmt = nullptr;
    std::shared_ptr<DirectStatements> m_owner; // where the statement goes back after the read
    QString m_sql;
    std::shared_ptr<QSqlQuery> m_query;
    bool m_reused = false;
    mutable QByteArray m_scratch; // utf8() of a QSqlQuery cell
};
