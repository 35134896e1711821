// Times the owner window and the other-party window on a generated large site,
// each step side by side with its floor (the same rows read raw through the SQLite
// C API on a connection of its own, every column as text), with the memory the
// step added. Every run happens in a child process of its own.
//
//   bench_ledger [--seed N] [--runs N] [--cache FOLDER] [--tenth | --tiny] [--step WORD]
//                [--stats none|analyze|both] [--all-cpus]
//
// The window and its floor each run on one processor, the same one, unless
// --all-cpus is given: a run that stays on one processor varies less with whatever
// else the machine runs.
//
// The site (about 1,000,000 movements, or 100,000 with --tenth) is generated on
// first use and kept in the cache folder under a name that holds the seed and a
// digest of the schema. Every step runs on the site as generated, without the
// planner's statistics, and on a copy that holds them (ANALYZE): a user's database
// may or may not have them, and the plans must not depend on it.

#include "bench_probe.h"
#include "large_site.h"
#include "ledger_floors.h"
#include "ledger_window_steps.h"

#include "common/db_connection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>

namespace {

struct Step
{
    const char *name;
    double goalRatio;
    double goalHeldMb; // 0 when the step has no memory goal
    // Runs the window's step on the site; stops the measure itself, before the
    // window is torn down.
    std::function<qint64(const QString &site, ProbeResult &out)> window;
    std::function<qint64(const FloorDb &)> floor;
    // What the window read before the measured part, read by the floor as well so
    // that both start from the same pages in memory.
    std::function<void(const FloorDb &)> floorBefore = {};
};

// Steps quicker than this are run at least kShortStepRuns times.
constexpr double kShortStepMs = 50;
constexpr int kShortStepRuns = 15;

// Touches every column of a row as text, as a grid fill has to read them.
struct Toucher
{
    int columns;
    qint64 *rows;
    void operator()(const FloorRow &row) const
    {
        qint64 bytes = 0;
        for (int i = 0; i < columns; ++i) {
            if (const char *text = row.text(i))
                bytes += row.bytes(i) + text[0];
        }
        s_sink = s_sink + bytes;
        ++*rows;
    }
    static inline volatile qint64 s_sink = 0;
};

// The site with the planner's statistics: a copy of the site, analysed once.
QString AnalyzedSite(const QString &site)
{
    const QString path = site.left(site.size() - 3) + QStringLiteral("-analyzed.db");
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(site, building))
        throw DbError(QStringLiteral("0"), QStringLiteral("cannot copy the site to ") + building);
    FloorDb::analyze(building);
    if (!QFile::rename(building, path))
        throw DbError(QStringLiteral("0"), QStringLiteral("cannot move the site to ") + path);
    return path;
}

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
    const SiteShape shape = args.contains(QStringLiteral("--tiny"))    ? SiteShape::tiny()
                            : args.contains(QStringLiteral("--tenth")) ? SiteShape::tenth()
                                                                       : SiteShape::full();
    const QString stats = option(QStringLiteral("--stats"), QStringLiteral("both"));
    const SiteParties parties = PartiesOf(shape);

    QString site, analyzed;
    {
        QElapsedTimer t;
        t.start();
        try {
            site = CachedSite(shape, seed, QStringLiteral(CORVANE_DB_DIR "/schema_sqlite.sql"), cache);
            if (stats != QStringLiteral("none"))
                analyzed = AnalyzedSite(site);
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
    const QStringList offices{parties.office, parties.secondOffice};
    constexpr int kRepeatedClicks = 5;
    const std::vector<Step> steps{
        {"owner click, busy month (3 grids)", 2.0, 0,
         [&](const QString &file, ProbeResult &out) {
             WindowSteps w(file);
             const qint64 rows = w.ownerClick(parties, [&out] { out.startMeasure(); });
             out.stopMeasure(); // the window still stands: its memory counts, its teardown does not
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             ReadOwnerMonthFloor(db, busy, parties.busyMonth, Toucher{kOwnerMonthFloorColumns, &rows});
             return rows;
         }},
        {"owner click, 5th time (held MB)", 2.0, 100.0,
         [&](const QString &file, ProbeResult &out) {
             WindowSteps w(file);
             const qint64 rows = w.ownerClicks(parties, kRepeatedClicks, [&out] { out.startMeasure(); },
                                               [&out] { out.restartClock(); });
             out.stopMeasure(); // the window still stands: its memory counts, its teardown does not
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             ReadOwnerMonthFloor(db, busy, parties.busyMonth, Toucher{kOwnerMonthFloorColumns, &rows});
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             ReadOwnerMonthFloor(db, busy, parties.busyMonth, Toucher{kOwnerMonthFloorColumns, &rows});
         }},
        {"month switch, normal owner", 2.0, 0,
         [&](const QString &file, ProbeResult &out) {
             WindowSteps w(file);
             const qint64 rows = w.monthSwitch(parties, [&out] { out.startMeasure(); });
             out.stopMeasure(); // the window still stands: its memory counts, its teardown does not
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             ReadOwnerMonthFloor(db, normal, parties.normalMonth, Toucher{kOwnerMonthFloorColumns, &rows});
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             for (const PeriodMonth &month : {parties.otherMonth, parties.normalMonth})
                 ReadOwnerMonthFloor(db, normal, month, Toucher{kOwnerMonthFloorColumns, &rows});
         }},
        {"office tree, every building", 1.5, 0,
         [&](const QString &file, ProbeResult &out) {
             WindowSteps w(file);
             const qint64 rows = w.officeTree(parties, [&out] { out.startMeasure(); });
             out.stopMeasure(); // the window still stands: its memory counts, its teardown does not
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             ReadOfficeTreeFloor(db, parties.office, false, Toucher{kOfficeTreeFloorColumns, &rows});
             return rows;
         }},
        {"write-off dialog, open receipts", 1.5, 0,
         [&](const QString &file, ProbeResult &out) {
             WindowSteps w(file);
             const qint64 rows = w.writeOffDialog(parties, [&out] { out.startMeasure(); });
             out.stopMeasure(); // the window still stands: its memory counts, its teardown does not
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             ReadWriteOffFloor(db, writeOff, Toucher{kWriteOffFloorColumns, &rows});
             return rows;
         }},
        {"other-party window open", 2.0, 0,
         [&](const QString &file, ProbeResult &out) {
             OtherWindowSteps w(file, parties.busyMonth);
             const qint64 rows = w.open([&out] { out.startMeasure(); });
             out.stopMeasure(); // the window still stands: its memory counts, its teardown does not
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             for (bool payments : {false, true})
                 ReadOtherMonthFloor(db, payments, offices, parties.busyMonth,
                                     Toucher{kOtherMonthFloorColumns, &rows});
             return rows;
         }},
        {"other-party office pick + refresh", 2.0, 0,
         [&](const QString &file, ProbeResult &out) {
             OtherWindowSteps w(file, parties.busyMonth);
             const qint64 rows = w.officePickAndRefresh(parties, [&out] { out.startMeasure(); });
             out.stopMeasure(); // the window still stands: its memory counts, its teardown does not
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             ReadOtherMonthFloor(db, false, {parties.office}, parties.busyMonth,
                                 Toucher{kOtherMonthFloorColumns, &rows});
             return rows;
         },
         [&](const FloorDb &db) {
             qint64 rows = 0;
             for (bool payments : {false, true})
                 ReadOtherMonthFloor(db, payments, offices, parties.busyMonth,
                                     Toucher{kOtherMonthFloorColumns, &rows});
         }},
    };

    std::vector<std::pair<const char *, QString>> sites;
    if (stats != QStringLiteral("analyze"))
        sites.emplace_back("none", site);
    if (!analyzed.isEmpty())
        sites.emplace_back("ANALYZE", analyzed);

    std::printf("%-34s %-7s %9s %9s %10s %10s %8s %12s %10s %10s %10s %10s\n", "step", "stats", "rows", "floor",
                "window ms", "floor ms", "ratio", "goal", "window +MB", "held MB", "floor +MB", "peak MB");
    bool allMet = true;
    for (const Step &step : steps) {
        if (!QString::fromLatin1(step.name).contains(only))
            continue;
        for (const auto &[statsName, file] : sites) {
            // Best time of the runs, largest memory. The window's and the floor's runs
            // take turns, so that a spell of other work on the machine slows both alike.
            // A window run of over five seconds is not repeated; a step of a few
            // milliseconds is easily disturbed, so it gets more runs.
            ProbeResult win, flo;
            int stepRuns = runs;
            bool repeatWindow = true;
            for (int r = 0; r < stepRuns; ++r) {
                if (repeatWindow) {
                    const ProbeResult run = InChild([&](ProbeResult &out) { out.rows = step.window(file, out); }, cpu);
                    win.merge(run);
                    repeatWindow = run.ms <= 5000 && !run.failed;
                    if (r == 0 && run.ms < kShortStepMs)
                        stepRuns = std::max(runs, kShortStepRuns);
                }
                flo.merge(InChild([&](ProbeResult &out) {
                    const FloorDb db(file);
                    if (step.floorBefore)
                        step.floorBefore(db);
                    out.startMeasure();
                    out.rows = step.floor(db);
                    out.stopMeasure();
                }, cpu));
            }
            if (win.failed || flo.failed) {
                std::printf("%-34s %-7s failed\n", step.name, statsName);
                allMet = false;
                continue;
            }
            const double ratio = win.ms / std::max(flo.ms, 0.001);
            const bool met = ratio <= step.goalRatio && (step.goalHeldMb <= 0 || win.heldMb < step.goalHeldMb);
            allMet = allMet && met;
            const QString goal = step.goalHeldMb > 0
                                     ? QStringLiteral("<=%1x,<%2MB").arg(step.goalRatio, 0, 'f', 1).arg(step.goalHeldMb)
                                     : QStringLiteral("<=%1x").arg(step.goalRatio, 0, 'f', 1);
            std::printf("%-34s %-7s %9s %9s %10.1f %10.1f %7.2fx %12s %+10.1f %+10.1f %+10.1f %10.1f  %s\n", step.name,
                        statsName, qPrintable(Thousands(win.rows)), qPrintable(Thousands(flo.rows)), win.ms, flo.ms,
                        ratio, qPrintable(goal), win.addedMb, win.heldMb, flo.addedMb, win.peakMb,
                        met ? "met" : "MISSED");
            std::fflush(stdout);
        }
    }
    std::printf("\n(rows: what the window shows and what the floor reads; best of %d runs (%d for a step under %.0f ms), "
                "largest memory; "
                "+MB is the peak resident memory the step added, held MB what it still held at its end; %s)\n%s\n",
                runs, std::max(runs, kShortStepRuns), kShortStepMs, cpu >= 0 ? qPrintable(QStringLiteral("every run on processor %1 alone").arg(cpu))
                               : "runs on every processor",
                allMet ? "PASS" : "FAIL");
    return allMet ? 0 : 1;
}
