#pragma once

#include <QString>
#include <QVariantList>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The SQLite statements that reads run directly on the QSQLITE connection's own
// handle, prepared once and kept by their text. A statement in use by a reader is
// not in the pool: a second read of the same text at the same time gets its own.
class DirectStatements
{
public:
    explicit DirectStatements(sqlite3 *db) : m_db(db) {}
    ~DirectStatements() { finalizeAll(); }
    DirectStatements(const DirectStatements &) = delete;
    DirectStatements &operator=(const DirectStatements &) = delete;

    // The handle of a QSQLITE connection when this program's SQLite library is the
    // one the driver uses, else null (reads then go through QSqlQuery).
    static sqlite3 *handleOf(const QVariant &driverHandle, const QString &driverVersion);

    // A statement with the values bound, ready for its first step. Throws DbError.
    sqlite3_stmt *take(const QString &sql, const QVariantList &params);
    // Back after a read: reset, unbound and kept for the next read of the text.
    void giveBack(const QString &sql, sqlite3_stmt *stmt);
    // Before the connection closes: every kept statement goes; statements still
    // in a reader are finalized when they come back.
    void finalizeAll();

private:
    [[noreturn]] void fail() const;

    sqlite3 *m_db;
    bool m_closed = false;
    std::unordered_map<QString, std::vector<sqlite3_stmt *>> m_idle;
    size_t m_kept = 0;
};
