#pragma once

struct sqlite3;

// The SQLite handle of DbConnection's open connection, or null under another driver.
sqlite3 *OpenSqliteHandle();
