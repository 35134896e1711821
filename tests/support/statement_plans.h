#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// Records the text of every statement run on DbConnection's open SQLite
// connection while it lives, to ask SQLite how it plans each of them.
class StatementTexts
{
public:
    StatementTexts();
    ~StatementTexts();
    StatementTexts(const StatementTexts &) = delete;
    StatementTexts &operator=(const StatementTexts &) = delete;

    // Each distinct text once, in the order first run.
    const QStringList &texts() const { return m_texts; }
    // How many statements ran, each run counted.
    int runs() const { return m_runs; }

private:
    static int onTrace(unsigned type, void *self, void *statement, void *expanded);

    sqlite3 *m_db = nullptr;
    QStringList m_texts;
    int m_runs = 0;
};

// SQLite's plan of a statement on DbConnection's connection, a line per step
// ("SEARCH r USING INDEX ..."), its parameters unbound.
QStringList QueryPlan(const QString &sql);

// The first statement among the texts that reads a table of records (a 记录
// table) by skipping through the leading columns of an index (SQLite's skip-scan,
// "ANY(...)" in its plan), with that plan; empty when none does. Counts the
// statements reading records into reads.
QString FirstSkipScan(const StatementTexts &texts, int *reads);

// Gives the open database the statistics ANALYZE gathers on a site of ten million
// movements (a few kinds and thousands of names in the parties' indexes), so that
// a statement whose plan turns on statistics shows it on a small fixture.
void UseLargeSiteStatistics();
