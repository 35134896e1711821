#pragma once

#include <QString>
#include <QStringList>
#include <future>
#include <thread>

// Another copy of the program on the same SQLite file, as a second connection in a
// thread of its own: it takes the write lock, runs its statements, and commits them
// only after holdMs, so that this copy's next write runs while they are pending.
class OtherUserTransaction
{
public:
    OtherUserTransaction(const QString &databaseFile, const QStringList &statements, int holdMs = 400);
    ~OtherUserTransaction();
    // Blocks until the other user holds the write lock with its rows written.
    void waitUntilWritten();
    // Blocks until it has committed; false when any of its statements failed.
    bool finish();

private:
    std::promise<void> m_written;
    std::thread m_thread;
    bool m_ok = false;
};
