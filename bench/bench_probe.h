#pragma once

#include <QElapsedTimer>
#include <functional>

// One measured run: its time, the peak resident memory it added over what the
// process held when the measure started, and the rows it produced.
struct ProbeResult
{
    double ms = -1;
    double addedMb = 0;
    double peakMb = 0;
    double heldMb = 0; // the resident memory at the end over that at the start
    qint64 rows = 0;
    bool failed = false;

    // Called inside the child around the measured part.
    void startMeasure();
    // Starts the clock again, keeping the memory's starting point.
    void restartClock() { m_timer.start(); }
    void stopMeasure();
    // Keeps the better time and the larger memory of two runs.
    void merge(const ProbeResult &run);

private:
    QElapsedTimer m_timer;
    double m_baseMb = 0;
};

// Runs the body in a child process of its own and hands back what it measured; a
// child that throws or dies comes back failed. With a cpu of 0 or more the child
// runs on that processor alone.
ProbeResult InChild(const std::function<void(ProbeResult &)> &body, int cpu = -1);

// The last processor this process may run on, or -1 when that cannot be read.
int LastAllowedCpu();
