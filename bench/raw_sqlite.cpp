/*
 * Wraps a read-only SQLite connection of its own. Each read prepares the statement, binds text
 * parameters, steps it to the end and fetches every column as text, adding the byte counts to
 * m_sink when the read completes. setLimit installs a progress handler that interrupts long
 * statements; run turns the interrupt into -1 for tryRead and into DbError for read. plan prepares
 * the statement under EXPLAIN QUERY PLAN and joins the detail of each step.
 */
#include "raw_sqlite.h"

#include "common/db_error.h"

#include <sqlite3.h>

RawSqlite::RawSqlite(const QString &path)
{
    // SQLite may hand back a handle even when opening fails, so its message is read before the
    // handle is closed.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw DbError(QStringLiteral("0"), path + QStringLiteral(": ") + message);
    }
}

RawSqlite::~RawSqlite()
{
    sqlite3_close(m_db);
}

void RawSqlite::setLimit(double ms)
{
    // A limit of 1.5 ms becomes 1,500,000 ns. The clock starts here, so the limit counts from this
    // call and not from each statement; a limit of 0 or less removes the handler.
    m_limitNs = qint64(ms * 1e6);
    m_clock.start();
    sqlite3_progress_handler(m_db, ms > 0 ? 10000 : 0, ms > 0 ? &RawSqlite::overLimit : nullptr, this);
}

int RawSqlite::overLimit(void *self)
{
    auto *raw = static_cast<RawSqlite *>(self);
    // A non-zero return makes SQLite stop the running statement, and sqlite3_step then returns
    // SQLITE_INTERRUPT. The handler is called about every 10000 virtual-machine steps.
    return raw->m_clock.nsecsElapsed() > raw->m_limitNs ? 1 : 0;
}

qint64 RawSqlite::read(const QByteArray &sql, const QList<QByteArray> &params,
                       const std::function<void(sqlite3_stmt *)> &visit) const
{
    return run(sql, params, visit, Failure::Throw);
}

qint64 RawSqlite::tryRead(const QByteArray &sql, const QList<QByteArray> &params) const
{
    return run(sql, params, {}, Failure::Report);
}

qint64 RawSqlite::run(const QByteArray &sql, const QList<QByteArray> &params,
                      const std::function<void(sqlite3_stmt *)> &visit, Failure failure) const
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        if (failure == Failure::Report)
            return -1;
        throw DbError(QStringLiteral("0"), QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, i + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
    const int columns = sqlite3_column_count(stmt);
    qint64 rows = 0;
    size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            sqlite3_column_text(stmt, c);
            // The byte count read after sqlite3_column_text is the length of that UTF-8 text.
            bytes += size_t(sqlite3_column_bytes(stmt, c));
        }
        if (visit)
            visit(stmt);
    }
    sqlite3_finalize(stmt);
    // Only an interrupt under Report gives -1; every other code besides SQLITE_DONE throws with
    // that code. Bytes are counted only for reads that finish.
    if (rc == SQLITE_INTERRUPT && failure == Failure::Report)
        return -1;
    if (rc != SQLITE_DONE)
        throw DbError(QString::number(rc), QString::fromUtf8(sqlite3_errmsg(m_db)));
    m_sink += bytes;
    return rows;
}

QString RawSqlite::plan(const QByteArray &sql, const QList<QByteArray> &params) const
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray explain = "EXPLAIN QUERY PLAN " + sql;
    if (sqlite3_prepare_v2(m_db, explain.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return QStringLiteral("(no plan)");
    }
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt, i + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
    QStringList steps;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    return steps.join(QStringLiteral("; "));
}
