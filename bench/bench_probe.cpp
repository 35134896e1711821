/*
 * Measures a body of work inside a forked child on Linux. startMeasure records the current
 * resident size and resets the peak through /proc, and stopMeasure reads the time, the peak and
 * the resident size back. InChild forks, optionally pins the child to one processor, runs the
 * body, and sends a fixed-size Wire back through a pipe. The parent marks the result failed on a
 * short read or a non-zero exit. merge keeps the fastest time and the largest of each memory
 * figure.
 */
#include "bench_probe.h"

#include "common/db_error.h"

#include <QFile>

#include <cstdio>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A line of /proc/self/status such as "VmHWM:  123 kB", in MB.
double StatusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray wanted(key);
    for (const QByteArray &line : f.readAll().split('\n')) {
        // For "VmHWM:   123456 kB" the first field is 123456, giving 120.6 MB. A missing file or
        // key gives 0.
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Sets the peak resident size back to the current one.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the peak resident size.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Wire
{
    double ms, addedMb, peakMb, heldMb;
    qint64 rows;
};

} // namespace

void ProbeResult::startMeasure()
{
    // The base is read before the reset, so addedMb is the peak minus this base.
    m_baseMb = StatusMb("VmRSS:");
    ResetPeak();
    m_timer.start();
}

void ProbeResult::stopMeasure()
{
    ms = m_timer.nsecsElapsed() / 1e6;
    peakMb = StatusMb("VmHWM:");
    addedMb = peakMb - m_baseMb;
    heldMb = StatusMb("VmRSS:") - m_baseMb;
}

void ProbeResult::merge(const ProbeResult &run)
{
    if (run.failed) {
        failed = true;
        return;
    }
    // Rows come from the fastest run, together with its time.
    if (ms < 0 || run.ms < ms) {
        ms = run.ms;
        rows = run.rows;
    }
    addedMb = std::max(addedMb, run.addedMb);
    heldMb = std::max(heldMb, run.heldMb);
    peakMb = std::max(peakMb, run.peakMb);
}

int LastAllowedCpu()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return -1;
    // Scans from the highest processor number down.
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &set))
            return cpu;
    }
    return -1;
}

ProbeResult InChild(const std::function<void(ProbeResult &)> &body, int cpu)
{
    int fds[2];
    if (pipe(fds) != 0) {
        ProbeResult broken;
        broken.failed = true;
        return broken;
    }
    // Flushing before fork keeps buffered output from being printed a second time by the child.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        ProbeResult out;
        int code = 0;
        try {
            body(out);
        } catch (const DbError &e) {
            std::fprintf(stderr, "run failed: %s\n", qPrintable(e.description()));
            code = 1;
        }
        const Wire wire{out.ms, out.addedMb, out.peakMb, out.heldMb, out.rows};
        if (code == 0 && write(fds[1], &wire, sizeof wire) != sizeof wire)
            code = 2;
        std::fflush(stderr);
        // Straight out: the copies of the parent's objects are not the child's to tear down.
        _exit(code);
    }
    close(fds[1]);
    ProbeResult result;
    Wire wire{};
    // On a short read the zeroed wire is still copied into the result.
    if (read(fds[0], &wire, sizeof wire) != sizeof wire)
        result.failed = true;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.failed = true;
    result.ms = wire.ms;
    result.addedMb = wire.addedMb;
    result.peakMb = wire.peakMb;
    result.heldMb = wire.heldMb;
    result.rows = wire.rows;
    return result;
}
