#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// Cuts a read part-way, as a lost connection or a deadlock victim would: once a
// statement whose text holds the marker has run the given number of SQLite
// virtual-machine steps, it is interrupted, so its rows stop early and the read
// ends with an error. Every later statement with the marker is cut the same way.
// Steps count from the start of each run, also of a statement kept and run again.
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
    // The steps of the statement's present run.
    qint64 stepsOfRun(sqlite3_stmt *stmt);

    struct Run
    {
        int count = -1;    // the statement's finished runs when this one was first seen
        qint64 start = 0;  // its steps then
    };

    sqlite3 *m_db = nullptr;
    QHash<sqlite3_stmt *, Run> m_runs;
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
