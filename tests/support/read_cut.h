#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;

// Cuts a read part-way, as a lost connection or a deadlock victim would: once a
// statement whose text holds the marker has run the given number of SQLite
// virtual-machine steps, it is interrupted, so its rows stop early and the read
// ends with an error. Every later statement with the marker is cut the same way.
// Works on DbConnection's open SQLite connection while the object lives.
class ReadCut
{
public:
    ReadCut(const QString &marker, qint64 afterSteps);
    ~ReadCut();
    ReadCut(const ReadCut &) = delete;
    ReadCut &operator=(const ReadCut &) = delete;

    // A cut late in the read, after most of its rows: the steps that `read` takes
    // through statements with the marker, measured on a first, uncut run of it.
    static ReadCut *late(const QString &marker, const std::function<void()> &read);

    // How many times a statement was cut.
    int cuts() const { return m_cuts; }

private:
    static int onProgress(void *self);

    sqlite3 *m_db = nullptr;
    QByteArray m_marker;
    qint64 m_afterSteps = 0; // < 0: only measure
    qint64 m_mostSteps = 0;  // the most steps one marked statement was seen at
    int m_cuts = 0;
};

// Cuts a whole run once, at its n-th SQLite step over every statement, so a run of
// several reads can be cut at any point of any of them. Without a step it only
// counts the steps, to measure the run first.
class StepCut
{
public:
    explicit StepCut(qint64 cutAt = -1);
    ~StepCut();
    StepCut(const StepCut &) = delete;
    StepCut &operator=(const StepCut &) = delete;

    qint64 steps() const { return m_steps; }

private:
    static int onProgress(void *self);

    sqlite3 *m_db = nullptr;
    qint64 m_cutAt;
    qint64 m_steps = 0;
};

// Rows enough that a cut falls inside a read rather than before its first row:
// the values 1 to n as the column x, to put before a SELECT.
QString NumbersUpTo(int n);
