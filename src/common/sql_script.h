#pragma once

#include <QString>
#include <QStringList>
#include <source_location>

// Splits an SQL script into statements at semicolons outside quotes and comments.
QStringList SplitSqlScript(const QString &script);
// Runs every statement of a script file on the current connection; throws DbError.
// Its statements count as sent from the caller's line.
void RunSqlScriptFile(const QString &path, std::source_location from = std::source_location::current());
