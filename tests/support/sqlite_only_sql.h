#pragma once

#include <QString>
#include <QStringList>

// The SQLite-only functions and constructs in an SQL Server text, outside its string
// literals, comments and quoted names, each as the list names it ("IFNULL(", "||",
// "COLLATE NOCASE", "ROUND( with one argument"); empty when it holds none. A T-SQL
// grammar takes any function name, and some of these parse as T-SQL too, but SQL
// Server runs none of them.
QStringList SqliteOnlyConstructs(const QString &sql);
