#pragma once

struct sqlite3;

// The SQLite handle of DbConnection's open connection, or null under another driver.
sqlite3 *OpenSqliteHandle();

// Gives DbConnection's SQLite connection a collation of that name comparing texts
// byte for byte, as a binary collation of another database compares characters.
void AddBinaryCollation(const char *name);
