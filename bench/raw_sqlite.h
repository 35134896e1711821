#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// The report benchmarks' floor: a read-only connection of its own on a site file,
// through SQLite's own interface, reading every column of every row as the text
// SQLite holds. The least work there is to get the rows a window shows.
class RawSqlite
{
public:
    explicit RawSqlite(const QString &path); // throws DbError
    ~RawSqlite();
    RawSqlite(const RawSqlite &) = delete;
    RawSqlite &operator=(const RawSqlite &) = delete;

    // Reads after this interrupt themselves once they run longer than ms (0: never),
    // so that a hopeless access path is given up while the fastest is sought.
    void setLimit(double ms);

    // Runs the statement with text parameters and reads every row; `visit` sees each
    // row's statement. Returns the rows. Throws DbError when the statement fails.
    qint64 read(const QByteArray &sql, const QList<QByteArray> &params,
                const std::function<void(sqlite3_stmt *)> &visit = {}) const;
    // The same, but -1 where the statement cannot be prepared (an index the planner
    // cannot use for it) or ran past the limit.
    qint64 tryRead(const QByteArray &sql, const QList<QByteArray> &params) const;

    // SQLite's plan of the statement, its steps joined by "; ".
    QString plan(const QByteArray &sql, const QList<QByteArray> &params) const;

private:
    enum class Failure { Throw, Report };
    qint64 run(const QByteArray &sql, const QList<QByteArray> &params,
               const std::function<void(sqlite3_stmt *)> &visit, Failure failure) const;
    static int overLimit(void *self);

    sqlite3 *m_db = nullptr;
    mutable size_t m_sink = 0; // the bytes read, so that no read is left out
    QElapsedTimer m_clock;
    qint64 m_limitNs = 0;
};
