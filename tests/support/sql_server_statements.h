#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QSet>

// The statements the program would send to SQL Server, taken while its code runs on a
// SQLite test database. Connections opened while this lives take a dialect that runs
// the SQLite form of each dialect text and carries the SQL Server form beside it, in
// comments; between start() and stop() every statement of the open connection is
// turned into its SQL Server form (the SQLite text of each mark dropped) and kept once.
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

    // The SQL Server form of a statement run under the marking dialect.
    static QString serverText(const QString &marked);

private:
    QStringList m_statements;
    QSet<QString> m_seen;
};

// A T-SQL text with its non-ASCII names (tables, columns) replaced by ASCII ones, the
// same name by the same stand-in across calls, and its ? parameters by @p1, @p2 ...;
// string literals and comments are left as they are.
QString AsciiNamed(const QString &sql, QHash<QString, QString> &names);

// Parses each statement with sqlfluff's T-SQL grammar, in one run of the given
// sqlfluff executable.
struct TsqlVerdict
{
    int parsed = 0;          // statements the grammar took whole
    QList<std::pair<int, QString>> refused; // the others by index, with what sqlfluff said
    QString failure;         // set when sqlfluff itself did not give an answer
};
TsqlVerdict ParseAsTsql(const QString &sqlfluff, const QStringList &statements);
