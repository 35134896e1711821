#pragma once

#include "common/db_connection.h"

#include <QSqlDriver>
#include <sqlite3.h>

// Breaks the open SQLite connection's work once, part-way: SQLite calls back
// after every step of its machine, and the step numbered cutAt is interrupted, as
// a lost connection or a deadlock victim would end a read. Without cutAt it only
// counts the steps, to measure a run first.
class ReadCut
{
public:
    explicit ReadCut(qint64 cutAt = -1) : m_cutAt(cutAt)
    {
        const QVariant handle = DbConnection::current().database().driver()->handle();
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
        sqlite3_progress_handler(m_db, 1, &ReadCut::step, this);
    }
    ~ReadCut() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ReadCut(const ReadCut &) = delete;
    ReadCut &operator=(const ReadCut &) = delete;

    qint64 steps() const { return m_steps; }

private:
    static int step(void *self)
    {
        auto *cut = static_cast<ReadCut *>(self);
        return ++cut->m_steps == cut->m_cutAt ? 1 : 0;
    }

    sqlite3 *m_db = nullptr;
    qint64 m_cutAt;
    qint64 m_steps = 0;
};

// Rows enough that a cut falls inside a read rather than before its first row:
// the values 1 to n as the column x.
inline QString NumbersUpTo(int n)
{
    return QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ").arg(n);
}
