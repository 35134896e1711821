#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/random_user.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

// A random user over every window and dialog the menus reach: seeded keys, clicks,
// wheel turns, drags and input-method text, each run from a fresh start on one
// window (or on a dialog its button opens), going on in whatever the menus, buttons
// and message boxes open, with what must hold checked after every event
// (RandomUser). A fault or a crash is printed with its seed and the fewest events
// that still show it.
//
//   CORVANE_RANDOM_EVENTS   events in all (default kSuiteEvents, in runs of kRunEvents)
//   CORVANE_RANDOM_SEED     the first run's seed (default 1; run n has seed + n)
//   CORVANE_RANDOM_REPLAY   a file of events as written (first line "seed N start K"),
//                           replayed and, when it fails, shortened
//   CORVANE_RANDOM_SHRINK   0 to print a failing run without shortening it
//   CORVANE_RANDOM_IGNORE   kinds of fault not looked for, e.g. "date box:,focus:"
//   CORVANE_RANDOM_VERBOSE  set: each run's events, windows, dialogs and saves are printed
//
// The runs go on in a child process (this test again), which writes each event to a
// file before it sends it; when the child crashes or hangs, this process keeps the
// file, goes on with the next run in a new child, and at the end shortens every
// failing run by replaying candidates, each in a child of its own.

namespace {

// Where a run starts: a window from the menus, and the button of it that opens the
// dialog driven (pressed by the run's first event), after a click on the first
// row of the grid named, if any.
struct Start
{
    const char *window;
    const char *button;
    const char *row;
    const char *beneath = ""; // a window opened first, which the user goes on in when the other closes
    const char *settle = "";  // a write-off dialog's name: its first receipt is settled first
};
// In a write-off, 1.00 of the first receipt is confirmed first, so that a press on
// 核销 has something to write.
const char *const kSettleOne = "cell %1/MSFlexGrid1#0 0 6\nkey 1\nkey Return";
const Start kStarts[] = {
    {"业主收支管理", "", ""},
    {"员工收支管理", "", ""},
    {"其他收支管理", "", ""},
    {"业主收支管理", "Command14", ""},
    {"业主收支管理", "Command15", "", "", "FrmZhDSDF"},
    {"业主收支管理", "Command17", "MSFlexGrid3"},
    {"员工收支管理", "Command14", ""},
    {"员工收支管理", "Command15", "", "", "FrmEmDSDF"},
    {"员工收支管理", "Command17", "MSFlexGrid3"},
    {"业主收支管理", "Command4", ""},
    {"项目设置", "", ""},
    {"开票类型设置", "", ""},
    {"收款方式设置", "", ""},
    {"开票类型设置", "Command4", ""},
    {"业主收支统计表", "", ""},
    {"员工收支统计表", "", ""},
    {"其他收支统计表", "", ""},
    {"汇总统计", "", ""},
    {"关于软件", "", ""},
    {"关于软件", "", "", "业主收支管理"},
    {"收款方式设置", "", "", "员工收支管理"},
};
constexpr int kStartCount = int(std::size(kStarts));
// The suite's run, per shard (the suite runs a few side by side, each from a seed of
// its own).
constexpr int kSuiteEvents = 8000;
constexpr int kRunEvents = 300;
constexpr int kShrinkReplays = 120;
// Kinds of fault whose first failing run is shortened; the rest are printed as found.
constexpr int kShrinkKinds = 2;
constexpr int kShrinkSideBySide = 4;
// An event that has not come back after this long is a hang.
constexpr int kHangSeconds = 60;

int EnvNumber(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok ? n : fallback;
}

UserEvent ClickOn(QWidget *w, QPointF at = {0.5, 0.5})
{
    UserEvent e;
    e.kind = UserEvent::Kind::Click;
    e.target = WidgetPath(w);
    e.at = at;
    return e;
}

QString Lines(const QList<UserEvent> &events)
{
    QStringList lines;
    for (const UserEvent &e : events)
        lines << e.text();
    return lines.join(u'\n');
}

QString StartName(int start)
{
    const Start &s = kStarts[start];
    QString name = QString::fromUtf8(s.window);
    if (*s.button)
        name += QStringLiteral(" > ") + QString::fromUtf8(s.button);
    if (*s.beneath)
        name += QStringLiteral(" (over ") + QString::fromUtf8(s.beneath) + u')';
    return name;
}

QString Header(quint32 seed, int start)
{
    return QStringLiteral("seed %1 start %2").arg(seed).arg(start);
}

// A file of events: its header's seed and start, its events, its comment lines.
struct EventFile
{
    quint32 seed = 0;
    int start = 0;
    QList<UserEvent> events;
    QString fault; // a line "# fault: …"
    QString error;
};

EventFile ReadEvents(const QString &path)
{
    EventFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        f.error = QStringLiteral("cannot read ") + path;
        return f;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines[0].startsWith(QStringLiteral("seed "))) {
        f.error = path + QStringLiteral(": no line \"seed N start K\" first");
        return f;
    }
    const QStringList head = lines[0].split(u' ', Qt::SkipEmptyParts);
    f.seed = head.value(1).toUInt();
    // A file with the seed alone starts where that seed's run started before.
    f.start = head.size() >= 4 ? head[3].toInt() : int(f.seed % kStartCount);
    if (f.start < 0 || f.start >= kStartCount)
        f.error = path + QStringLiteral(": no start ") + head.value(3);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(QStringLiteral("# fault: ")))
            f.fault = lines[i].mid(9);
        if (lines[i].startsWith(u'#'))
            continue;
        const auto e = UserEvent::fromText(lines[i]);
        if (!e) {
            f.error = path + QStringLiteral(": cannot read ") + lines[i];
            return f;
        }
        f.events << *e;
    }
    return f;
}

void WriteEvents(const QString &path, quint32 seed, int start, const QList<UserEvent> &events,
                 const QString &fault = QString())
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(path));
    QString text = Header(seed, start) + u'\n';
    if (!fault.isEmpty())
        text += QStringLiteral("# fault: ") + QString(fault).replace(u'\n', u' ') + u'\n';
    text += Lines(events) + u'\n';
    file.write(text.toUtf8());
}

const char *const kFaultMark = "random user fault: ";

// How a replay in a child process ended: its fault, "crash: …" when it died, empty
// when it held.
QString ChildFault(QProcess &child)
{
    if (child.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crash: the program ended (signal or hang)");
    const QString err = QString::fromUtf8(child.readAllStandardError());
    for (const QString &line : err.split(u'\n'))
        if (line.startsWith(QString::fromLatin1(kFaultMark)))
            return line.mid(int(strlen(kFaultMark)));
    if (child.exitCode() != 0)
        return QStringLiteral("error: the replay failed: ") + err.right(2000);
    return {};
}

QString Kind(const QString &fault)
{
    return fault.section(u':', 0, 0) + u':';
}

// A test process of this binary for one part of the work.
void StartChild(QProcess &child, const QProcessEnvironment &env, bool forwardErrors)
{
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    if (forwardErrors)
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("everyWindowHoldsUnderRandomInput")});
}

QProcessEnvironment ChildEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"CORVANE_RANDOM_REPLAY", "CORVANE_RANDOM_ONCE", "CORVANE_RANDOM_BATCH",
                             "CORVANE_RANDOM_VERBOSE"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Replays each list of events in a child of its own, side by side: the index of the
// first whose fault is of the kind, or -1.
int FirstFailing(quint32 seed, int start, const QList<QList<UserEvent>> &candidates, const QString &kind,
                 const QString &folder, QString *fault = nullptr)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("candidate-%1.events").arg(i));
        WriteEvents(path, seed, start, candidates[i]);
        QProcessEnvironment env = ChildEnvironment();
        env.insert(QStringLiteral("CORVANE_RANDOM_REPLAY"), path);
        env.insert(QStringLiteral("CORVANE_RANDOM_ONCE"), QStringLiteral("1"));
        children.push_back(std::make_unique<QProcess>());
        StartChild(*children.back(), env, false);
    }
    int first = -1;
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->waitForFinished(-1);
        const QString f = ChildFault(*children[i]);
        if (first < 0 && !f.isEmpty() && (kind.isEmpty() || f.startsWith(kind))) {
            first = int(i);
            if (fault)
                *fault = f;
        }
    }
    return first;
}

// A run that failed, as written by the child that ran it.
struct Failure
{
    QString file;
    QString fault;
};

// The runs' tallies read back: events per window, and the rest.
struct Totals
{
    QMap<QString, qint64> perWindow, tally;
    QMap<QString, double> shares; // each start's window's share of the events, by its controls
    qint64 events = 0;
    int runs = 0;
};

Totals ReadProgress(const QString &path)
{
    Totals t;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return t;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        if (parts[0] == QStringLiteral("run") && parts.size() >= 4) {
            ++t.runs;
            t.events += parts[3].toLongLong();
        } else if (parts[0] == QStringLiteral("w") && parts.size() == 3) {
            t.perWindow[parts[1]] += parts[2].toLongLong();
        } else if (parts[0] == QStringLiteral("s") && parts.size() == 3) {
            t.shares[parts[1]] = parts[2].toDouble();
        } else if (parts[0] == QStringLiteral("t") && parts.size() == 3) {
            t.tally[parts[1]] += parts[2].toLongLong();
        }
    }
    return t;
}

void Append(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
}

} // namespace

class TestRandomUser : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

    QTemporaryDir m_home; // every workbook the user exports lands here
    const QStringList m_ignored = qEnvironmentVariable("CORVANE_RANDOM_IGNORE").split(u',', Qt::SkipEmptyParts);

    // A fresh program with the start's window open; the events that bring up its dialog.
    QWidget *begin(const Start &start, QList<UserEvent> *first)
    {
        SetUpApp();
        // What lies under the mouse when a list opens is highlighted: every run starts
        // with the mouse at the same place.
        QTest::mouseMove(m_main->windowHandle(), QPoint(1, 1));
        // The About window's 系统信息 starts no program of this machine.
        m_db->setSetting(QStringLiteral("SysInfoPath"), m_home.filePath(QStringLiteral("no-viewer")));
        if (*start.beneath)
            open(QString::fromUtf8(start.beneath));
        QWidget *w = open(QString::fromUtf8(start.window));
        if (*start.button) {
            auto *button = NamedChild<QPushButton>(w, QString::fromUtf8(start.button));
            BringForward(button);
            if (*start.row) {
                auto *grid = NamedChild<QAbstractItemView>(w, QString::fromUtf8(start.row));
                const QRect row = grid->visualRect(grid->model()->index(0, 1));
                const QWidget *port = grid->viewport();
                *first << ClickOn(grid->viewport(), {double(row.center().x()) / port->width(),
                                                     double(row.center().y()) / port->height()});
            }
            *first << ClickOn(button);
            if (*start.settle)
                for (const QString &line : QString::fromLatin1(kSettleOne).arg(QString::fromUtf8(start.settle)).split(u'\n'))
                    *first << *UserEvent::fromText(line);
        }
        return w;
    }

    // The window each start drives (a dialog for a start with a button) and its
    // controls, which give it its share of the events.
    QList<std::pair<QString, int>> measureStarts()
    {
        QList<std::pair<QString, int>> measured;
        for (const Start &start : kStarts) {
            QList<UserEvent> first;
            QWidget *w = begin(start, &first);
            std::pair<QString, int> m{WindowLabel(w), ControlCount(w)};
            if (*start.button) {
                auto *button = NamedChild<QPushButton>(w, QString::fromUtf8(start.button));
                if (*start.row) {
                    auto *grid = NamedChild<QAbstractItemView>(w, QString::fromUtf8(start.row));
                    grid->setCurrentIndex(grid->model()->index(0, 1));
                }
                withDialog(button, [&m](QDialog &dialog) { m = {WindowLabel(&dialog), ControlCount(&dialog)}; });
            }
            TearDownApp();
            measured << m;
        }
        return measured;
    }

    // The fault of a replay, in this process.
    QString replay(int start, const QList<UserEvent> &events, const QString &log = QString())
    {
        QList<UserEvent> ignored;
        RandomUser user(*m_prompts, begin(kStarts[start], &ignored));
        user.ignore(m_ignored);
        if (!log.isEmpty())
            user.logTo(log, QStringLiteral("replay"));
        const QString fault = user.replay(events).fault;
        TearDownApp();
        return fault;
    }

    // The runs from the one after those the progress file lists, in this process;
    // a failing run's events go to a file of their own in the folder.
    void runBatch(const QString &folder, quint32 firstSeed, int total)
    {
        const QString progress = QDir(folder).filePath(QStringLiteral("progress"));
        const QString current = QDir(folder).filePath(QStringLiteral("run.events"));
        const bool verbose = qEnvironmentVariableIsSet("CORVANE_RANDOM_VERBOSE");
        Totals done = ReadProgress(progress);
        QFile::remove(current);
        const QList<std::pair<QString, int>> measured = measureStarts();
        QMap<QString, int> weights;
        for (const auto &[label, controls] : measured)
            weights[label] = controls;
        double weightSum = 0;
        for (int w : std::as_const(weights))
            weightSum += w;
        QMap<QString, double> shares;
        for (auto it = weights.cbegin(); it != weights.cend(); ++it)
            shares[it.key()] = it.value() / weightSum;
        if (done.runs == 0) {
            QString lines;
            for (auto it = shares.cbegin(); it != shares.cend(); ++it)
                lines += QStringLiteral("s\t%1\t%2\n").arg(it.key()).arg(it.value());
            Append(progress, lines);
        }
        PrintRunOnCrash(kHangSeconds);
        for (int run = done.runs; done.events < total; ++run) {
            const quint32 seed = firstSeed + quint32(run);
            // The start whose window is furthest below its share of the events so
            // far, a share as large as its part of all the controls.
            qint64 inWindows = 0;
            for (auto it = weights.cbegin(); it != weights.cend(); ++it)
                inWindows += done.perWindow.value(it.key());
            int chosen = int(seed % kStartCount);
            double most = -1e18;
            for (int i = 0; i < kStartCount; ++i) {
                const int s = int((seed + quint32(i)) % kStartCount);
                const QString &label = measured[s].first;
                const double lack = weights[label] / weightSum * double(inWindows + kRunEvents)
                                    - double(done.perWindow.value(label));
                if (lack > most) {
                    most = lack;
                    chosen = s;
                }
            }
            QFile::remove(current);
            QList<UserEvent> first;
            RandomUser user(*m_prompts, begin(kStarts[chosen], &first));
            user.ignore(m_ignored);
            user.logTo(current, Header(seed, chosen));
            user.steer(shares, done.perWindow);
            const UserRun result = user.generate(seed, qMin<qint64>(kRunEvents, total - done.events), first);
            TearDownApp();
            QString lines = QStringLiteral("run\t%1\t%2\t%3\n").arg(seed).arg(chosen).arg(result.events.size());
            for (auto it = result.perWindow.cbegin(); it != result.perWindow.cend(); ++it) {
                lines += QStringLiteral("w\t%1\t%2\n").arg(it.key()).arg(it.value());
                done.perWindow[it.key()] += it.value();
            }
            for (auto it = result.tally.cbegin(); it != result.tally.cend(); ++it)
                lines += QStringLiteral("t\t%1\t%2\n").arg(it.key()).arg(it.value());
            if (!result.fault.isEmpty()) {
                const QString file = QDir(folder).filePath(QStringLiteral("fault-%1.events").arg(seed));
                WriteEvents(file, seed, chosen, result.events.mid(0, result.faultAt + 1), result.fault);
                lines += QStringLiteral("t\truns failed\t1\n");
            }
            done.events += qMax<qsizetype>(1, result.events.size());
            Append(progress, lines);
            if (verbose) {
                QStringList windows;
                for (auto it = result.perWindow.cbegin(); it != result.perWindow.cend(); ++it)
                    windows << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
                std::fprintf(stderr, "seed %u %s: %d events (%s)%s%s\n", seed, qPrintable(StartName(chosen)),
                             int(result.events.size()), qPrintable(windows.join(QStringLiteral(", "))),
                             result.fault.isEmpty() ? "" : "; fault: ", qPrintable(result.fault));
            }
        }
        alarm(0);
    }

    // Shortens a failing run by replays in child processes; the text to print.
    QString shorten(const QString &file, const QString &fault, const QString &folder)
    {
        EventFile f = ReadEvents(file);
        if (!f.error.isEmpty())
            return f.error;
        QString text = QStringLiteral("%1, seed %2 (start %3): %4\n  after event %5 of the run, in %6")
                           .arg(StartName(f.start))
                           .arg(f.seed)
                           .arg(f.start)
                           .arg(fault)
                           .arg(f.events.size())
                           .arg(file);
        if (EnvNumber("CORVANE_RANDOM_SHRINK", 1) == 0)
            return text + u'\n' + Lines(f.events);
        const QString kind = Kind(fault);
        const QList<UserEvent> shortest = ShortestFailing(
            f.events,
            [&](const QList<QList<UserEvent>> &candidates) {
                return FirstFailing(f.seed, f.start, candidates, kind, folder);
            },
            kShrinkReplays, kShrinkSideBySide);
        QString there;
        FirstFailing(f.seed, f.start, {shortest}, QString(), folder, &there);
        const QString shortFile = file + QStringLiteral(".shortest");
        WriteEvents(shortFile, f.seed, f.start, shortest, there);
        return text
               + QStringLiteral("\nshortest: %1 events, in %2 (CORVANE_RANDOM_REPLAY replays it); fault there: %3\n%4")
                     .arg(shortest.size())
                     .arg(shortFile, there.isEmpty() ? QStringLiteral("(none: it holds alone)") : there,
                          Lines(shortest));
    }

    static void printTotals(const Totals &t)
    {
        std::fprintf(stderr, "\n%d runs, %lld events\nevents per window (and the share its controls give it):\n",
                     t.runs, t.events);
        qint64 inWindows = 0;
        for (qint64 n : t.perWindow)
            inWindows += n;
        for (auto it = t.perWindow.cbegin(); it != t.perWindow.cend(); ++it)
            std::fprintf(stderr, "  %6lld  %5.1f%% (%4.1f%%)  %s\n", it.value(),
                         100.0 * it.value() / qMax<qint64>(1, inWindows), 100.0 * t.shares.value(it.key()),
                         qPrintable(it.key()));
        std::fprintf(stderr, "what the runs came to:\n");
        for (auto it = t.tally.cbegin(); it != t.tally.cend(); ++it)
            std::fprintf(stderr, "  %6lld  %s\n", it.value(), qPrintable(it.key()));
    }

private slots:
    void initTestCase()
    {
        // The offscreen platform says at every pop-up what it cannot do.
        static const QtMessageHandler passOn = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                if (!text.startsWith(QStringLiteral("This plugin does not support")))
                    passOn(type, context, text);
            });
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        // A child of this test goes when the test goes.
        if (qEnvironmentVariableIsSet("CORVANE_RANDOM_ONCE") || qEnvironmentVariableIsSet("CORVANE_RANDOM_BATCH"))
            prctl(PR_SET_PDEATHSIG, SIGKILL);
    }

    // Every key the user presses reads back from its line as the same key.
    void keysReadBack()
    {
        for (const UserEvent &e : EveryKey()) {
            const auto back = UserEvent::fromText(e.text());
            QVERIFY2(back && back->key == e.key && back->modifiers == e.modifiers, qPrintable(e.text()));
        }
    }

    void everyWindowHoldsUnderRandomInput()
    {
        const int total = EnvNumber("CORVANE_RANDOM_EVENTS", kSuiteEvents);
        const quint32 firstSeed = quint32(EnvNumber("CORVANE_RANDOM_SEED", 1));
        const QString replayFile = qEnvironmentVariable("CORVANE_RANDOM_REPLAY");
        const QString batch = qEnvironmentVariable("CORVANE_RANDOM_BATCH");
        if (!replayFile.isEmpty() && qEnvironmentVariableIsSet("CORVANE_RANDOM_ONCE")) {
            // One replay for the process that shortens a run.
            const EventFile f = ReadEvents(replayFile);
            QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
            PrintRunOnCrash(kHangSeconds);
            const QString fault = replay(f.start, f.events, replayFile + QStringLiteral(".log"));
            alarm(0);
            if (!fault.isEmpty())
                std::fprintf(stderr, "%s%s\n", kFaultMark, qPrintable(QString(fault).replace(u'\n', u' ')));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            return;
        }
        if (!batch.isEmpty()) {
            runBatch(batch, firstSeed, total);
            return;
        }
        QTemporaryDir work;
        QVERIFY(work.isValid());
        if (!replayFile.isEmpty()) {
            // A run as written: replayed in a child, shortened when it fails.
            const EventFile f = ReadEvents(replayFile);
            QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
            QString fault;
            FirstFailing(f.seed, f.start, {f.events}, QString(), work.path(), &fault);
            if (fault.isEmpty())
                return;
            const QString report = shorten(replayFile, fault, work.path());
            std::fprintf(stderr, "\n%s\n", qPrintable(report));
            QFAIL(qPrintable(fault));
        }
        // The runs, in children: one goes on from where another crashed.
        const QString progress = work.filePath(QStringLiteral("progress"));
        const QString current = work.filePath(QStringLiteral("run.events"));
        std::fprintf(stderr, "The random user writes each run's events to %s before it sends them.\n",
                     qPrintable(current));
        QList<Failure> failures;
        for (;;) {
            QProcess child;
            QProcessEnvironment env = ChildEnvironment();
            env.insert(QStringLiteral("CORVANE_RANDOM_BATCH"), work.path());
            env.insert(QStringLiteral("CORVANE_RANDOM_SEED"), QString::number(firstSeed));
            env.insert(QStringLiteral("CORVANE_RANDOM_EVENTS"), QString::number(total));
            if (qEnvironmentVariableIsSet("CORVANE_RANDOM_VERBOSE"))
                env.insert(QStringLiteral("CORVANE_RANDOM_VERBOSE"), QStringLiteral("1"));
            StartChild(child, env, true);
            child.waitForFinished(-1);
            if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
                break;
            // Crashed, or hung and stopped: its run's events are in the file.
            const EventFile f = ReadEvents(current);
            QVERIFY2(f.error.isEmpty(), qPrintable(QStringLiteral("the random user's child failed before a run: ") + f.error));
            const QString kept = work.filePath(QStringLiteral("crash-%1.events").arg(f.seed));
            WriteEvents(kept, f.seed, f.start, f.events, QStringLiteral("crash"));
            failures << Failure{kept, QStringLiteral("crash: the program ended (a crash, or a hang stopped)")};
            Append(progress, QStringLiteral("run\t%1\t%2\t%3\nt\truns crashed\t1\n")
                                 .arg(f.seed)
                                 .arg(f.start)
                                 .arg(qMax<qsizetype>(1, f.events.size())));
            if (ReadProgress(progress).events >= total)
                break;
        }
        for (const QString &name : QDir(work.path()).entryList({QStringLiteral("fault-*.events")}, QDir::Files, QDir::Name))
            failures << Failure{work.filePath(name), ReadEvents(work.filePath(name)).fault};
        if (qEnvironmentVariableIsSet("CORVANE_RANDOM_VERBOSE"))
            printTotals(ReadProgress(progress));
        // Each failure as found first (a run cut short by a time limit still shows
        // them), then the first of each kind of fault shortened.
        for (const Failure &failure : std::as_const(failures))
            std::fprintf(stderr, "\nfailed: %s\n  events in %s\n", qPrintable(failure.fault), qPrintable(failure.file));
        QStringList reports;
        QStringList kinds;
        for (const Failure &failure : std::as_const(failures)) {
            if (kinds.contains(Kind(failure.fault)) || kinds.size() >= kShrinkKinds) {
                reports << QStringLiteral("%1\n  (not shortened) events in %2").arg(failure.fault, failure.file);
                continue;
            }
            kinds << Kind(failure.fault);
            reports << shorten(failure.file, failure.fault, work.path());
        }
        // Printed whole: a test failure's message is cut short. The folder is kept.
        for (const QString &report : std::as_const(reports))
            std::fprintf(stderr, "\n%s\n", qPrintable(report));
        if (!reports.isEmpty())
            work.setAutoRemove(false);
        QVERIFY2(reports.isEmpty(), qPrintable(QStringLiteral("%1 runs failed, printed above").arg(reports.size())));
    }
};

int main(int argc, char **argv)
{
    // A long run, and the shortening of a failing one, take longer than the five
    // minutes QtTest gives a test function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestRandomUser test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_random_user.moc"
