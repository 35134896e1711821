// Times the owner window on a generated large site, each step side by side with
// its floor (the same rows read by one forward-only query), with the memory the
// step added. Every run happens in a child process of its own.
//
//   bench_ledger [--seed N] [--runs N] [--cache FOLDER] [--tiny] [--step WORD] [--all-cpus]
//
// The window and its floor each run on one processor, the same one, unless
// --all-cpus is given: a run that stays on one processor varies less with whatever
// else the machine runs.
//
// The site (about 1,000,000 movements) is generated on first use and kept in the
// cache folder under a name that holds the seed and a digest of the schema.

#include "bench_probe.h"
#include "large_site.h"
#include "ledger_floors.h"
#include "ledger_window_steps.h"

#include "common/db_connection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>

namespace {

struct Step
{
    const char *name;
    double goalRatio;
    double goalAddedMb; // 0 when the step has no memory goal
    std::function<qint64(WindowSteps &, const std::function<void()> &)> window;
    std::function<qint64()> floor;
};

// Steps quicker than this are run at least kShortStepRuns times.
constexpr double kShortStepMs = 50;
constexpr int kShortStepRuns = 15;

// Touches every value of a row, as a grid fill has to read them.
struct Toucher
{
    int columns;
    qint64 *rows;
    void operator()(const QSqlQuery &q) const
    {
        for (int i = 0; i < columns; ++i)
            (void)q.value(i);
        ++*rows;
    }
};

QString Thousands(qint64 n)
{
    QString s = QString::number(n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, u',');
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&args](const QString &name, const QString &fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const quint32 seed = option(QStringLiteral("--seed"), QStringLiteral("20260512")).toUInt();
    const int runs = std::max(1, option(QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    const QString cache = option(QStringLiteral("--cache"),
                                 QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                     + QStringLiteral("/corvane-bench"));
    const QString only = option(QStringLiteral("--step"), QString()); // steps whose name holds the word
    const int cpu = args.contains(QStringLiteral("--all-cpus")) ? -1 : LastAllowedCpu();
    const SiteShape shape = args.contains(QStringLiteral("--tiny")) ? SiteShape::tiny() : SiteShape::full();
    const SiteParties parties = PartiesOf(shape);

    QString site;
    {
        QElapsedTimer t;
        t.start();
        try {
            site = CachedSite(shape, seed, QStringLiteral(CORVANE_DB_DIR "/schema_sqlite.sql"), cache);
        } catch (const DbError &e) {
            std::fprintf(stderr, "cannot build the site: %s\n", qPrintable(e.description()));
            return 2;
        }
        std::printf("site: %s movements, %s rooms in %d buildings, %s owners, %d months (seed %u; ready in %.1f s)\n"
                    "      %s\n\n",
                    qPrintable(Thousands(shape.movements)), qPrintable(Thousands(shape.rooms())), shape.buildings,
                    qPrintable(Thousands(shape.owners())), shape.months, seed, t.elapsed() / 1000.0, qPrintable(site));
        std::fflush(stdout);
    }

    const qint64 busy = parties.busyOwner, normal = parties.normalOwner, writeOff = parties.writeOffOwner;
    const std::vector<Step> steps{
        {"owner click, busy month (3 grids)", 2.0, 100.0,
         [&](WindowSteps &w, const std::function<void()> &measure) { return w.ownerClick(parties, measure); },
         [&] {
             qint64 rows = 0;
             ReadOwnerMonthFloor(busy, parties.busyMonth, Toucher{kOwnerMonthFloorColumns, &rows});
             return rows;
         }},
        {"month switch, normal owner", 2.0, 0,
         [&](WindowSteps &w, const std::function<void()> &measure) { return w.monthSwitch(parties, measure); },
         [&] {
             qint64 rows = 0;
             ReadOwnerMonthFloor(normal, parties.normalMonth, Toucher{kOwnerMonthFloorColumns, &rows});
             return rows;
         }},
        {"office tree, every building", 1.5, 0,
         [&](WindowSteps &w, const std::function<void()> &measure) { return w.officeTree(parties, measure); },
         [&] {
             qint64 rows = 0;
             ReadOfficeTreeFloor(parties.office, false, Toucher{kOfficeTreeFloorColumns, &rows});
             return rows;
         }},
        {"write-off dialog, open receipts", 1.5, 0,
         [&](WindowSteps &w, const std::function<void()> &measure) { return w.writeOffDialog(parties, measure); },
         [&] {
             qint64 rows = 0;
             ReadWriteOffFloor(writeOff, Toucher{kWriteOffFloorColumns, &rows});
             return rows;
         }},
    };

    std::printf("%-36s %9s %9s %10s %10s %8s %7s %10s %10s %10s\n", "step", "rows", "floor", "window ms", "floor ms",
                "ratio", "goal", "window +MB", "floor +MB", "peak MB");
    bool allMet = true;
    for (const Step &step : steps) {
        if (!QString::fromLatin1(step.name).contains(only))
            continue;
        // Best time of the runs, largest memory. The window's and the floor's runs
        // take turns, so that a spell of other work on the machine slows both alike.
        // A window run of over five seconds is not repeated; a step of a few
        // milliseconds is easily disturbed, so it gets more runs.
        ProbeResult win, flo;
        int stepRuns = runs;
        bool repeatWindow = true;
        for (int r = 0; r < stepRuns; ++r) {
            if (repeatWindow) {
                const ProbeResult run = InChild([&](ProbeResult &out) {
                    WindowSteps w(site);
                    out.rows = step.window(w, [&out] { out.startMeasure(); });
                    out.stopMeasure();
                }, cpu);
                win.merge(run);
                repeatWindow = run.ms <= 5000 && !run.failed;
                if (r == 0 && run.ms < kShortStepMs)
                    stepRuns = std::max(runs, kShortStepRuns);
            }
            flo.merge(InChild([&](ProbeResult &out) {
                DbConnection::open({Dialect::Kind::Sqlite, {}, {}, {}, site});
                out.startMeasure();
                out.rows = step.floor();
                out.stopMeasure();
                DbConnection::close();
            }, cpu));
        }
        if (win.failed || flo.failed) {
            std::printf("%-36s failed\n", step.name);
            allMet = false;
            continue;
        }
        const double ratio = win.ms / std::max(flo.ms, 0.001);
        const bool met = ratio <= step.goalRatio && (step.goalAddedMb <= 0 || win.addedMb < step.goalAddedMb);
        allMet = allMet && met;
        const QString goal = step.goalAddedMb > 0
                                 ? QStringLiteral("<=%1x,<%2MB").arg(step.goalRatio, 0, 'f', 1).arg(step.goalAddedMb)
                                 : QStringLiteral("<=%1x").arg(step.goalRatio, 0, 'f', 1);
        std::printf("%-36s %9s %9s %10.1f %10.1f %7.2fx %7s %+10.1f %+10.1f %10.1f  %s\n", step.name,
                    qPrintable(Thousands(win.rows)), qPrintable(Thousands(flo.rows)), win.ms, flo.ms, ratio,
                    qPrintable(goal), win.addedMb, flo.addedMb, win.peakMb, met ? "met" : "MISSED");
        std::fflush(stdout);
    }
    std::printf("\n(rows: what the window shows and what the floor reads; best of %d runs (%d for a step under %.0f ms), "
                "largest memory; "
                "+MB is the peak resident memory the step added; %s)\n%s\n",
                runs, std::max(runs, kShortStepRuns), kShortStepMs, cpu >= 0 ? qPrintable(QStringLiteral("every run on processor %1 alone").arg(cpu))
                               : "runs on every processor",
                allMet ? "PASS" : "FAIL");
    return allMet ? 0 : 1;
}
