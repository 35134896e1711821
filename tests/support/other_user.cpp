/*
 * Writes to the database from a separate thread over its own SQLite connection and holds the
 * transaction open for holdMs before committing. waitUntilWritten blocks until the statements have
 * run, and finish joins the thread and reports whether every step succeeded.
 */
#include "other_user.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <chrono>

OtherUserTransaction::OtherUserTransaction(const QString &databaseFile, const QStringList &statements, int holdMs)
{
    // Each addDatabase needs its own connection name, so an atomic counter numbers them across
    // threads.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("other-user-%1").arg(++serial);
    m_thread = std::thread([this, databaseFile, statements, holdMs, name] {
        bool ok = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(databaseFile);
            // The connection waits up to 10 s for a lock instead of failing at once.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            ok = db.open();
            QSqlQuery q(db);
            // BEGIN IMMEDIATE takes the write lock at once and keeps it through the hold.
            ok = ok && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString &sql : statements)
                ok = ok && q.exec(sql);
            // This is signalled even after a failed step, so the waiter is never left blocked.
            m_written.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            ok = ok && q.exec(QStringLiteral("COMMIT"));
            // The query and the connection are released inside the block, before removeDatabase
            // drops the name.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        m_ok = ok;
    });
}

OtherUserTransaction::~OtherUserTransaction()
{
    if (m_thread.joinable())
        m_thread.join();
}

void OtherUserTransaction::waitUntilWritten()
{
    // A promise hands out its future only once, so this can be called at most once.
    m_written.get_future().wait();
}

bool OtherUserTransaction::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_ok;
}
