/*
 * Hooks SQLite's statement trace on DbConnection's connection to collect the distinct texts a test
 * runs, then asks SQLite how it plans each one. It can also load fixed index statistics so that
 * those plans come out as they would on a large database. A StatementTexts must live while the
 * statements run; FirstSkipScan then passes its texts through QueryPlan.
 */
#include "support/statement_plans.h"

#include "common/db_connection.h"
#include "support/sqlite_handle.h"

#include <sqlite3.h>

StatementTexts::StatementTexts() : m_db(OpenSqliteHandle())
{
    // The trace holds this as its context, so the destructor must clear the trace before the
    // object goes.
    if (m_db)
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementTexts::onTrace, this);
}

StatementTexts::~StatementTexts()
{
    if (m_db)
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

int StatementTexts::onTrace(unsigned type, void *self, void *statement, void *)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *texts = static_cast<StatementTexts *>(self);
    ++texts->m_runs;
    // sqlite3_sql gives the text as prepared, with its ? marks. So a text run with different
    // values is kept once, while m_runs counts each run.
    const QString text = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
    if (!texts->m_texts.contains(text))
        texts->m_texts << text;
    return 0;
}

QStringList QueryPlan(const QString &sql)
{
    sqlite3 *db = OpenSqliteHandle();
    if (!db)
        return {};
    const QByteArray text = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    QStringList lines;
    // A text SQLite cannot prepare comes back as a single "error: ..." line rather than as an
    // empty plan.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    // Column 3 of each EXPLAIN QUERY PLAN row is the step's detail text. The id and parent columns
    // are dropped, so nesting does not show.
    while (sqlite3_step(statement) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
    sqlite3_finalize(statement);
    return lines;
}

QString FirstSkipScan(const StatementTexts &texts, int *reads)
{
    *reads = 0;
    QString first;
    for (const QString &sql : texts.texts()) {
        if (!sql.contains(QStringLiteral("记录")))
            continue;
        ++*reads;
        const QString plan = QueryPlan(sql).join(u'\n');
        // Only the first skip-scan is kept, but the loop runs on so that reads counts every text
        // that reads records.
        if (first.isEmpty() && plan.contains(QStringLiteral("ANY(")))
            first = sql + u'\n' + plan;
    }
    return first;
}

void UseLargeSiteStatistics()
{
    // Rows, then the rows per value of each leading part of the index's key.
    const char *const stats[][3] = {
        {"DSDF收款记录New", "DSDF收款记录New_party", "5332148 1777383 237 1"},
        {"DSDF收款记录New", "DSDF收款记录New_office", "5332148 104552 1"},
        {"DSDF收款记录New", "DSDF收款记录New_item", "5332148 104552 3873 1956 1006 1"},
        {"DSDF付款记录New", "DSDF付款记录New_party", "3771887 1257296 168 1 1 1 1"},
        {"DSDF付款记录New", "DSDF付款记录New_office", "3771887 73959 1"},
        {"DSDF付款记录New", "DSDF付款记录New_item", "3771887 73959 2114 1004 523 1"},
        {"DSDF预收记录", "DSDF预收记录_party", "1498965 749483 69 1 1 1"},
    };
    const DbConnection &db = DbConnection::current();
    db.execute(QStringLiteral("ANALYZE")); // makes sqlite_stat1
    // Removes the rows ANALYZE gathered from the fixture itself, so that only the rows below steer
    // the planner.
    db.execute(QStringLiteral("DELETE FROM sqlite_stat1"));
    for (const auto &row : stats)
        db.execute(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)"),
                   {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])});
    db.execute(QStringLiteral("ANALYZE sqlite_schema")); // loads them
}
