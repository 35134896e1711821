#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// A statement that could not be prepared or run, in its SQL Server form.
struct FailedStatement
{
    QString sql;
    QString error;
    QString sentBy; // the test executable and function that ran it
};

// The statements the program would send to SQL Server, taken while its code runs on a
// SQLite test database. Connections opened while this lives take a dialect that runs
// the SQLite form of each dialect text and carries the SQL Server form beside it, in
// comments; between start() and stop() every statement of the open connection is
// turned into its SQL Server form (the SQLite text of each mark dropped) and kept once,
// and each one that fails is kept with its error.
class SqlServerStatements
{
public:
    SqlServerStatements();
    ~SqlServerStatements();
    SqlServerStatements(const SqlServerStatements &) = delete;
    SqlServerStatements &operator=(const SqlServerStatements &) = delete;

    void start();
    void stop();
    // The distinct statements in the order they first ran.
    const QStringList &statements() const { return m_statements; }
    const QList<FailedStatement> &failures() const { return m_failures; }

    // The SQL Server form of a statement run under the marking dialect.
    static QString serverText(const QString &marked);

private:
    QStringList m_statements;
    QSet<QString> m_seen;
    QList<FailedStatement> m_failures;
};

// The suite's record of the same. When the environment variable CORVANE_RECORD_SQL_SERVER
// names a folder, a test process runs under the marking dialect from its start and writes
// the SQL Server form of every statement that the program's own code (src/) sends, each
// once, and of every such statement that fails, into a file of its own in that folder.
// The statements a test sends itself (its fixtures and its reads of what was stored) are
// no statements of the program's and are left out. Called as the application starts.
void RecordSqlServerStatementsForTheSuite();

struct SuiteRecordings
{
    QStringList statements; // distinct, in the order read
    QList<FailedStatement> failures;
    int files = 0;
};
// Every recording in the folder.
SuiteRecordings ReadSuiteRecordings(const QString &folder);

// A failure that no data can cause: the text itself does not run (a parameter count
// that does not match, a syntax error, an unknown function), as against a refused key,
// a missing table or a trigger's refusal that a test may bring about on purpose.
bool IsTextFault(const FailedStatement &failure);
// The failures, each with its statement, for a test's failure message; empty when none.
QString DescribeFailures(const QList<FailedStatement> &failures);
