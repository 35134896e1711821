#pragma once

#include <QString>
#include <QStringList>

// Splits an SQL script into statements at semicolons outside quotes and comments.
QStringList SplitSqlScript(const QString &script);
// Runs every statement of a script file on the current connection; throws DbError.
void RunSqlScriptFile(const QString &path);
