#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/random_user.h"

#include <QAbstractItemView>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

// A random user over every window and dialog the menus reach: seeded keys, clicks
// and pieces of a user's work (UserTask), each run from a fresh start on one window (or on a dialog its button
// opens), with what must hold checked after every event (RandomUser). A fault is
// printed with its seed and the fewest events that still show it.
//
//   CORVANE_RANDOM_EVENTS   events in all (default 3000, in runs of kRunEvents)
//   CORVANE_RANDOM_SEED     the first run's seed (default 1; run n has seed + n)
//   CORVANE_RANDOM_REPLAY   a file of events as printed (first line "seed N"),
//                           delivered as they stand instead
//   CORVANE_RANDOM_SHRINK   0 to print a failing run without shortening it
//   CORVANE_RANDOM_IGNORE   kinds of fault not looked for, e.g. "date box:,focus:"
//   CORVANE_RANDOM_VERBOSE  set: each run's events, dialogs and saves are printed,
//                           and at the end the successful saves, write-offs,
//                           corrections and deletions checked, per window and button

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
constexpr int kRunEvents = 160;
constexpr int kShrinkReplays = 200;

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

} // namespace

class TestRandomUser : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

    QTemporaryDir m_home; // every workbook the user exports lands here
    QStringList m_faults;
    QMap<QString, int> m_checked; // successful presses checked, over every run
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

    QString replay(const Start &start, const QList<UserEvent> &events)
    {
        QList<UserEvent> ignored;
        RandomUser user(*m_prompts, begin(start, &ignored));
        user.ignore(m_ignored);
        const QString fault = user.replay(events).fault;
        TearDownApp();
        return fault;
    }

    void report(quint32 seed, const Start &start, const UserRun &run)
    {
        const QString kind = run.fault.section(u':', 0, 0) + u':';
        QList<UserEvent> events = run.events.mid(0, run.faultAt + 1);
        if (EnvNumber("CORVANE_RANDOM_SHRINK", 1) != 0)
            events = ShortestFailing(events, kind, [&](const QList<UserEvent> &e) { return replay(start, e); },
                                     kShrinkReplays);
        m_faults << QStringLiteral("%1 (%2%3%4), CORVANE_RANDOM_SEED=%5 CORVANE_RANDOM_EVENTS=%6:\n  %7\n"
                                   "shortest (%8 events; saved to a file after a line \"seed %5\", "
                                   "CORVANE_RANDOM_REPLAY replays it), fault there: %9\n%10")
                        .arg(QString::fromUtf8(start.window), *start.button ? QStringLiteral(" > ") : QString(),
                             QString::fromUtf8(start.button), QString(), QString::number(seed))
                        .arg(run.faultAt + 1)
                        .arg(run.fault)
                        .arg(events.size())
                        .arg(replay(start, events), Lines(events));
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
    }

    void everyWindowHoldsUnderRandomInput()
    {
        const int total = EnvNumber("CORVANE_RANDOM_EVENTS", 3000);
        const quint32 firstSeed = quint32(EnvNumber("CORVANE_RANDOM_SEED", 1));
        const QString replayFile = qEnvironmentVariable("CORVANE_RANDOM_REPLAY");
        if (!replayFile.isEmpty()) {
            QFile file(replayFile);
            QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(replayFile));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
            QVERIFY(!lines.isEmpty() && lines[0].startsWith(QStringLiteral("seed ")));
            QList<UserEvent> events;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const auto e = UserEvent::fromText(lines[i]);
                QVERIFY2(e, qPrintable(lines[i]));
                events << *e;
            }
            const Start &start = kStarts[lines[0].mid(5).toUInt() % std::size(kStarts)];
            const QString fault = replay(start, events);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            return;
        }
        for (int done = 0, run = 0; done < total; done += kRunEvents, ++run) {
            const quint32 seed = firstSeed + quint32(run);
            const Start &start = kStarts[seed % std::size(kStarts)];
            QList<UserEvent> first;
            RandomUser user(*m_prompts, begin(start, &first));
            user.ignore(m_ignored);
            PrintRunOnCrash(seed);
            const UserRun result = user.generate(seed, qMin(kRunEvents, total - done), first);
            TearDownApp();
            if (qEnvironmentVariableIsSet("CORVANE_RANDOM_VERBOSE"))
                std::fprintf(stderr, "seed %u %s%s%s: %d events (%d in tasks), %d passed over, %d dialogs, "
                             "%d presses to save or delete, %d checked, %d windows closed\n",
                             seed, start.window, *start.button ? " > " : "", start.button, int(result.events.size()),
                             result.taskEvents, result.passedOver, result.dialogs, result.savePresses, result.saves,
                             result.windowsClosed);
            for (auto it = result.checked.cbegin(); it != result.checked.cend(); ++it)
                m_checked[it.key()] += it.value();
            // A run that closed its last window early leaves its events to the next.
            done += qMax(1, int(result.events.size())) - kRunEvents;
            if (!result.fault.isEmpty())
                report(seed, start, result);
        }
        if (qEnvironmentVariableIsSet("CORVANE_RANDOM_VERBOSE")) {
            int all = 0;
            for (auto it = m_checked.cbegin(); it != m_checked.cend(); ++it) {
                std::fprintf(stderr, "checked %4d  %s\n", it.value(), qPrintable(it.key()));
                all += it.value();
            }
            std::fprintf(stderr, "checked %4d  in all\n", all);
        }
        // Printed whole: a test failure's message is cut short.
        for (const QString &fault : std::as_const(m_faults))
            std::fprintf(stderr, "\n%s\n", qPrintable(fault));
        QVERIFY2(m_faults.isEmpty(), qPrintable(QStringLiteral("%1 runs failed, printed above").arg(m_faults.size())));
    }
};

QTEST_MAIN(TestRandomUser)
#include "tst_random_user.moc"
