#pragma once

#include "common/db_error.h"
#include "common/dialect.h"
#include "common/row_reader.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <utility>
#include <vector>

// Where a connection goes: the driver chosen by the setting "Driver" and the
// four connection settings. For SQLite, dbName is the database file.
struct DbTarget
{
    Dialect::Kind kind = Dialect::Kind::SqlServer;
    QString server;
    QString user;
    QString password;
    QString dbName;
};

class QSqlQuery;

// The program's one open database connection. Every statement of every window
// runs on it; values are always bound parameters. Failures throw DbError, also a
// read that ends early: rows come only through RowReader, rows() and scalar(),
// which check how a read ended, never as a bare query. No statement has a command
// time-out: reports must run to their end, and the rest are short.
class DbConnection
{
public:
    using Columns = std::vector<std::pair<QString, QVariant>>;

    // Replaces the current connection with a new one (the old one is released).
    // Throws DbError when the new one cannot be opened; the old one is gone then too.
    static void open(const DbTarget &target);
    static bool isOpen();
    static DbConnection &current();
    static void close();

    const Dialect &dialect() const { return *m_dialect; }
    // For tests: statements are built by another dialect, as SQL Server's statements
    // run on an SQLite file that stands in for that database.
    void setDialect(std::unique_ptr<Dialect> dialect) { m_dialect = std::move(dialect); }
    // The Qt connection itself, for the tests' and benchmarks' own statements.
    QSqlDatabase database() const;

    // Every way of running a statement takes the source line that sends it (the
    // caller's, by default), for the statement watcher below.
    using SentFrom = std::source_location;

    // Reads a statement's rows cell by cell: straight from SQLite where it can,
    // through QSqlQuery otherwise (see RowReader). Every read of rows goes here.
    RowReader read(const QString &sql, const QVariantList &params = {},
                   SentFrom from = SentFrom::current()) const;
    // Like read, for the reads the windows repeat at every click: through QSqlQuery
    // the statement is prepared once per connection and run again with new values
    // (straight from SQLite every statement is kept so). A second read of the same
    // text while the first one's reader lives gets a statement of its own.
    RowReader readReused(const QString &sql, const QVariantList &params = {},
                         SentFrom from = SentFrom::current()) const;
    // On SQLite, reads go straight to the library unless this is off; off, every
    // read goes through QSqlQuery as it does on SQL Server.
    void setDirectReads(bool on);
    // Every row of a read, as records.
    std::vector<QSqlRecord> rows(const QString &sql, const QVariantList &params = {},
                                 SentFrom from = SentFrom::current()) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {}, SentFrom from = SentFrom::current()) const;
    // Runs a change and returns the number of rows it affected.
    int execute(const QString &sql, const QVariantList &params = {}, SentFrom from = SentFrom::current()) const;
    // Inserts one row and returns the key the database gave it.
    qint64 insert(const QString &table, const QString &keyColumn, const Columns &columns,
                  SentFrom from = SentFrom::current()) const;
    // Inserts one row without reading a key back.
    void insertRow(const QString &table, const Columns &columns, SentFrom from = SentFrom::current()) const;

    void beginTransaction() const;
    // Runs at the moment before every transaction begins: a test stands in for another
    // user there. The program sets none.
    static void setBeforeTransaction(std::function<void()> hook);
    // For tests that run the program's code paths under another dialect: connections
    // opened from now on take the dialect this makes (their kind's own when unset), and
    // the watcher sees every statement the open connection runs, by any of its ways,
    // with the line that sent it: before it runs (failure null), and once more with
    // its error when it cannot be prepared or run. The program sets neither.
    using StatementWatcher =
        std::function<void(const QString &sql, const SentFrom &from, const DbError *failure)>;
    static void setDialectMaker(std::function<std::unique_ptr<Dialect>(Dialect::Kind)> make);
    static void setStatementWatcher(StatementWatcher watch);
    void commit() const;
    void rollback() const;

    // Date forms through the dialect.
    QVariant date(const QDate &d) const { return m_dialect->bindDate(d); }
    QVariant dateTime(const QDateTime &dt) const { return m_dialect->bindDateTime(dt); }

    // A driver's error as this program reports it.
    static DbError toDbError(const QSqlError &error);

    ~DbConnection();

private:
    DbConnection() = default;
    [[noreturn]] void fail(const QSqlError &error) const;
    // Throws the error of the statement, which the watcher sees first.
    [[noreturn]] void fail(const QString &sql, const SentFrom &from, const DbError &error) const;
    [[noreturn]] void fail(const QString &sql, const SentFrom &from, const QSqlError &error) const;
    // Runs a statement and hands back the forward-only query positioned before its first row.
    QSqlQuery query(const QString &sql, const QVariantList &params, const SentFrom &from) const;
    void watch(const QString &sql, const SentFrom &from) const;

    QString m_name;
    std::unique_ptr<Dialect> m_dialect;
    mutable std::map<QString, std::shared_ptr<QSqlQuery>> m_reused; // prepared statements by their text
    std::shared_ptr<DirectStatements> m_direct;     // SQLite only
    bool m_directOn = true;
};

// Rolls back on scope exit unless committed: a failure never leaves the shared
// connection inside an open transaction.
class DbTransaction
{
public:
    explicit DbTransaction(const DbConnection &db) : m_db(db) { m_db.beginTransaction(); }
    ~DbTransaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

private:
    const DbConnection &m_db;
    bool m_done = false;
};
