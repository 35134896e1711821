#pragma once

#include "common/dialect.h"

#include <memory>

struct sqlite3;

// The SQLite handle of DbConnection's open connection, or null under another driver.
sqlite3 *OpenSqliteHandle();

// Gives DbConnection's SQLite connection a collation of that name comparing texts as
// SQL Server's binary collations do: byte for byte, but trailing blanks aside, since
// SQL Server's "=" pads the shorter text with blanks under every collation.
void AddBinaryCollation(const char *name);

// SQL Server's dialect with its texts as SQLite also runs them (NVARCHAR(MAX) given a
// size), for SQL Server's statements on an SQLite file under AddBinaryCollation's
// stand-in for Latin1_General_BIN2.
std::unique_ptr<Dialect> SqlServerDialectOnSqlite();
