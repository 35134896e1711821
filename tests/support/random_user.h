#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class RecordingPrompts;
class UserTask;

// One thing a user does: a key pressed where the keyboard is, a left click on a
// control (named by its path from its window, at a point given as a share of its
// size), a left click on a cell of a grid, list or tree (row and column), the
// close box of the open dialog, or a text committed by an input method (as Chinese
// is typed). Written as one line, which fromText reads back, so that a run can be
// printed and replayed.
struct UserEvent
{
    enum class Kind { Key, Click, Cell, Close, Commit };
    Kind kind = Kind::Key;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString target;
    QPointF at;
    int row = 0, column = 0;
    QString commitText;

    QString text() const;
    static std::optional<UserEvent> fromText(const QString &line);
};

// A control's path from its window: object names, or class names where there is
// none, each with its place among siblings of that name.
QString WidgetPath(const QWidget *w);
// The control a path names among the windows on show, or nullptr.
QWidget *WidgetAtPath(const QString &path);

// What a run of events did: the events delivered and the first fault found, with
// the index of the event after which it was found.
struct UserRun
{
    QList<UserEvent> events;
    QString fault;
    qsizetype faultAt = -1;
    // What the run came to, for a reader who wants to see that it reached far.
    int passedOver = 0, dialogs = 0, savePresses = 0, saves = 0, windowsClosed = 0;
    // The successful presses checked, by window, tab or dialog and button.
    QMap<QString, int> checked;
    // Events that a piece of work (UserTask) chose.
    int taskEvents = 0;
};

// A random user of one window: keys and clicks on its controls and on every dialog
// and pop-up that opens over it, with message boxes answered by the recording
// prompts. After every event it checks that each date box shows the date it holds
// and that a control on show in the active window has the keys (while no pop-up is
// open); a press on 保存, 核销 or 确定 must store what the fields showed (SaveCheck).
// A fault's text begins with what broke: "date box:", "focus:" or "save:".
//
// A loop of its own rather than a property-testing library's state machine: each
// event is chosen from the controls on show at that moment (no model of the windows
// could say which), and a dialog runs its own event loop, inside which the events go
// on; shortening replays a list of events from a fresh start, which is all it needs.
class RandomUser
{
public:
    RandomUser(RecordingPrompts &prompts, QWidget *window) : m_prompts(prompts), m_window(window) {}

    // Kinds of fault not looked for ("date box:", "focus:", "save:"), to see past
    // one that is known.
    void ignore(const QStringList &kinds) { m_ignored = kinds; }

    // The given events, then random ones from the seed up to count in all.
    UserRun generate(quint32 seed, int count, const QList<UserEvent> &first = {});
    // The events as they are; one whose control is not on show is passed over.
    UserRun replay(const QList<UserEvent> &events);

    // Events after which a dialog is closed by its close box, when the user has not
    // closed it before (twice as many while a piece of work goes on in it).
    static constexpr int kDialogEvents = 80;
    // The chance in a thousand that an event, when no work is under way, begins a
    // piece of work (UserTask) instead: about half the events go to such work.
    static constexpr int kTaskPerMille = 60;

private:
    UserRun run(const QList<UserEvent> &events, bool generating);
    // Events until the run ends, or until the dialog or pop-up menu (when given) closes.
    void drive(QWidget *dialog);
    std::optional<UserEvent> nextEvent(QWidget *dialog, int inDialog);
    UserEvent pick(QWidget *dialog, int inDialog);
    void deliverWatched(const UserEvent &e);
    void deliver(const UserEvent &e);
    QString check() const;
    static QString focusFault();

    RecordingPrompts &m_prompts;
    QPointer<QWidget> m_window;
    QRandomGenerator m_random;
    bool m_generating = false;
    int m_count = 0;
    QList<UserEvent> m_events;
    qsizetype m_next = 0;
    QString m_fault;
    qsizetype m_faultAt = -1;
    UserRun m_tally;
    QStringList m_ignored;
    std::shared_ptr<UserTask> m_task; // the piece of work under way, if any
};

// On a crash (or a hang stopped by a watchdog), the seed and the number of events
// of the run under way are printed, for CORVANE_RANDOM_SEED and CORVANE_RANDOM_EVENTS
// to replay it.
void PrintRunOnCrash(quint32 seed);

// The fewest events of a failing run that still fail with a fault of the same kind
// (delta debugging: chunks of events dropped, ever smaller). fails replays a list
// from a fresh start and gives its fault; at most maxTries replays.
QList<UserEvent> ShortestFailing(QList<UserEvent> events, const QString &kind,
                                 const std::function<QString(const QList<UserEvent> &)> &fails, int maxTries);
