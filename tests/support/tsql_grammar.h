#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The text with every run of three or more like items of a list (the same parameters,
// or the same subqueries, one after another) cut to its first two, the run's last
// item kept: "IN (?, ?, ?, ?, ?)" is "IN (?, ?, ?)". The grammar answers for such a
// list whatever its length, where sqlfluff takes minutes over a list of hundreds.
QString RepeatsCut(const QString &sql);

// A T-SQL text with its non-ASCII names (tables, columns) replaced by ASCII ones, the
// same name by the same stand-in across calls, and its ? parameters by @p1, @p2 ...;
// string literals and comments are left as they are.
QString AsciiNamed(const QString &sql, QHash<QString, QString> &names);

// Parses each statement with sqlfluff's T-SQL grammar, in one run of the given
// sqlfluff executable. Given a file, the statements that the same version of sqlfluff
// took before, kept there, are not parsed again, and those it takes now are added.
struct TsqlVerdict
{
    int parsed = 0;          // statements the grammar took whole
    QList<std::pair<int, QString>> refused; // the others by index, with what sqlfluff said
    QString failure;         // set when sqlfluff itself did not give an answer
};
TsqlVerdict ParseAsTsql(const QString &sqlfluff, const QStringList &statements, const QString &keptIn = {});
