/*
 * Installs a SQLite progress handler on the connection from OpenSqliteHandle, so that a read can
 * be interrupted part-way. ReadCut checks, on each callback, every statement in the middle of a
 * run whose text holds its marker, counts that run's steps from SQLite's own counters, and
 * interrupts once they reach the limit. StepCut counts callbacks over all statements and
 * interrupts at one chosen count. A connection keeps one progress handler, so the latest object's
 * handler is the one in force, and any destructor clears it.
 */
#include "support/read_cut.h"

#include "common/db_connection.h"
#include "support/sqlite_handle.h"

#include <sqlite3.h>

ReadCut::ReadCut(const QString &marker, qint64 afterSteps)
    : m_db(OpenSqliteHandle()), m_marker(marker.toUtf8()), m_afterSteps(afterSteps)
{
    // With 1 as the interval the handler is called about every virtual-machine step, so a cut
    // lands close to the asked step.
    if (m_db)
        sqlite3_progress_handler(m_db, 1, &ReadCut::onProgress, this);
}

ReadCut::~ReadCut()
{
    if (m_db)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

ReadCut *ReadCut::late(const QString &marker, const std::function<void()> &read)
{
    qint64 steps = 0;
    {
        // A limit of -1 only records the longest run; the scope removes its handler before the
        // real cut installs its own.
        ReadCut measure(marker, -1);
        read();
        steps = measure.m_mostSteps;
    }
    // Nine tenths of the measured steps, in integer arithmetic: a read seen at 1000 steps is cut
    // at 900.
    return new ReadCut(marker, steps * 9 / 10);
}

int ReadCut::onProgress(void *self)
{
    auto *cut = static_cast<ReadCut *>(self);
    for (sqlite3_stmt *stmt = sqlite3_next_stmt(cut->m_db, nullptr); stmt; stmt = sqlite3_next_stmt(cut->m_db, stmt)) {
        // A statement that is prepared but not stepping, or lacks the marker, is left alone.
        if (!sqlite3_stmt_busy(stmt) || !QByteArray(sqlite3_sql(stmt)).contains(cut->m_marker))
            continue;
        const qint64 steps = cut->stepsOfRun(stmt);
        cut->m_mostSteps = std::max(cut->m_mostSteps, steps);
        if (cut->m_afterSteps >= 0 && steps >= cut->m_afterSteps) {
            ++cut->m_cuts;
            return 1; // SQLite ends the statement with SQLITE_INTERRUPT
        }
    }
    return 0;
}

StepCut::StepCut(qint64 cutAt) : m_db(OpenSqliteHandle()), m_cutAt(cutAt)
{
    if (m_db)
        sqlite3_progress_handler(m_db, 1, &StepCut::onProgress, this);
}

StepCut::~StepCut()
{
    if (m_db)
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

qint64 ReadCut::stepsOfRun(sqlite3_stmt *stmt)
{
    // A statement's counters add up over its runs; a run is told by the count of
    // finished runs, which grows when the statement is reset.
    const int count = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_RUN, 0);
    const qint64 steps = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0);
    Run &run = m_runs[stmt];
    // Example: a kept statement reset after 500 steps raises its finished-run count, so the next
    // call starts a new Run at 500 and returns 0. A reused address shows counters below the
    // recorded start.
    if (run.count != count || steps < run.start) // a new run, or a new statement in a finalized one's place
        run = {count, steps};
    return steps - run.start;
}

int StepCut::onProgress(void *self)
{
    auto *cut = static_cast<StepCut *>(self);
    // The count starts at 0 and only grows, so the default -1 never matches and exactly one
    // callback interrupts.
    return ++cut->m_steps == cut->m_cutAt ? 1 : 0;
}

QString NumbersUpTo(int n)
{
    // Meant as a prefix: NumbersUpTo(3) followed by a SELECT over n gives x = 1, 2 and 3.
    return QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ").arg(n);
}
