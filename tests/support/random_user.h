#pragma once

#include <QHash>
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

// One thing a user does, written as one line, which fromText reads back, so that a
// run can be printed and replayed. A control is named by its path from its window
// and a point on it as a share of its size.
//   key Ctrl+Shift+F5          a key with its modifiers, where the keyboard is
//   click PATH x y             a left click
//   dclick PATH x y            a double click
//   rclick PATH x y            a right click (a context menu)
//   cell PATH row column       a left click on a cell of a grid, list or tree
//   wheel PATH x y DELTA       the wheel turned over a point (120 a notch, away from the user)
//   drag PATH x y x2 y2        the left button pressed, moved and let go
//   commit TEXT                text committed by an input method (how Chinese is typed)
//   close                      the close box of the open dialog or pop-up
//   file NAME | file cancel    the answer to the next file dialog: a name in the home folder
struct UserEvent
{
    enum class Kind { Key, Click, Cell, Close, Commit, DoubleClick, RightClick, Wheel, Drag, File };
    Kind kind = Kind::Key;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString target;
    QPointF at;
    int row = 0, column = 0;
    QString commitText; // Commit: the text; File: the name, empty for a cancelled dialog
    int delta = 0;
    QPointF to;

    QString text() const;
    static std::optional<UserEvent> fromText(const QString &line);
};

// A control's path from its window: object names, or class names where there is
// none, each with its place among siblings of that name.
QString WidgetPath(const QWidget *w);
// The control a path names among the windows on show, or nullptr.
QWidget *WidgetAtPath(const QString &path);
// The window a control is in, as a reader knows it: its title and object name. A
// task window's control is named by its task window, not the main window; a
// pop-up's by the window of the control that opened it; every message box alike.
QString WindowLabel(const QWidget *w);
// A control for a reader: its window, the titles of the tabs it lies on, its name.
QString Describe(const QWidget *w);
// The controls of a window a user can work with, on show or not (other tab pages).
int ControlCount(const QWidget *window);

// The keys the random user presses: every key of the keyboard, each with every mix
// of Shift, Ctrl and Alt.
QList<UserEvent> EveryKey();

// What a run of events did: the events delivered and the first fault found, with
// the index of the event after which it was found.
struct UserRun
{
    QList<UserEvent> events;
    QString fault;
    qsizetype faultAt = -1;
    // What the run came to, for a reader who wants to see that it reached far.
    QMap<QString, int> perWindow;     // events sent, by WindowLabel
    QMap<QString, int> tally;         // dialogs, message box answers, saves, file answers, …
};

// A random user of the program: keys, clicks, the wheel, drags and input-method text
// on the controls of the window in use and of every dialog, message box, menu and
// pop-up that opens over it, and the main window's menus, which open other windows.
// Message boxes are the program's real ones (recorded, then shown), answered like
// any dialog; a file dialog is answered with a name in the home folder or cancelled.
// After every event it checks that each date box shows the date it holds and that a
// control on show in the active window has the keys (while no pop-up is open); a
// press on 保存, 核销 or 确定 that says it succeeded must store what the fields showed
// (SaveCheck); behind a modal dialog or message box nothing may change (the window
// in use, the windows open). A fault's text begins with what broke: "date box:",
// "focus:", "save:" or "behind:".
//
// Now and then it takes up a piece of work (a UserTask: fill a panel and save, write
// off, correct); while the task has events they come first, in dialogs that open
// during it too.
//
// A loop of its own rather than a property-testing library's state machine: each
// event is chosen from the controls on show at that moment (no model of the windows
// could say which), and a dialog runs its own event loop, inside which the events go
// on; shortening replays a list of events from a fresh start, which is all it needs.
class RandomUser
{
public:
    RandomUser(RecordingPrompts &prompts, QWidget *window);
    ~RandomUser();

    // Kinds of fault not looked for ("date box:", "focus:", "save:", "behind:"), to see past
    // one that is known.
    void ignore(const QStringList &kinds) { m_ignored = kinds; }
    // Every event is written to the file, after the header lines, before it is sent
    // (unbuffered: a crash leaves it there); a crash prints the file's path.
    void logTo(const QString &path, const QString &header);

    // Each window's share of the events (by WindowLabel) and the events it had in
    // earlier runs: a dialog or window above its share is left sooner, and the menus
    // open the windows below theirs more often.
    void steer(const QMap<QString, double> &share, const QMap<QString, qint64> &before)
    {
        m_share = share;
        m_before = before;
    }

    // The given events, then random ones from the seed up to count in all.
    UserRun generate(quint32 seed, int count, const QList<UserEvent> &first = {});
    // The events as they are; one whose control is not on show is passed over.
    UserRun replay(const QList<UserEvent> &events);

    // Events after which a dialog is closed by its close box (a message box answered
    // by Enter), when the user has not closed it before (twice as many while a piece
    // of work goes on in it).
    static constexpr int kDialogEvents = 80;
    // The chance in a thousand that an event, when no work is under way, begins a
    // piece of work (UserTask) instead.
    static constexpr int kTaskPerMille = 60;

    // For the prompts of the run: whether a message box can be shown and driven; an
    // answer counted; the answer to a file dialog (taken from the events, or chosen).
    void countAnswer(const QString &answer) { ++m_tally.tally[answer]; }
    QString fileAnswer();
    // Drives a window that opened (a message box) unless it is driven already.
    void driveOpened(QWidget *window);
    bool running() const { return m_running; }

private:
    UserRun run(const QList<UserEvent> &events, bool generating);
    // Events until the run ends, or until the dialog or pop-up menu (when given) closes.
    void drive(QWidget *dialog);
    bool ended() const;
    QWidget *windowInUse() const;
    std::optional<UserEvent> nextEvent(QWidget *dialog, int inDialog);
    UserEvent pick(QWidget *dialog, int inDialog);
    UserEvent pickRandom(QWidget *top);
    bool aimAt(QWidget *target, UserEvent &e);
    // How far the window is above (> 0) or below (< 0) its share, in events; 0 when it has none.
    double aboveShare(const QString &label) const;
    void log(const UserEvent &e);
    void deliverWatched(const UserEvent &e);
    void deliver(const UserEvent &e);
    void count(const QString &what) { ++m_tally.tally[what]; }
    QString check();
    static QString focusFault();

    RecordingPrompts &m_prompts;
    QPointer<QWidget> m_window;
    QRandomGenerator m_random;
    bool m_generating = false;
    bool m_running = false;
    bool m_programEnded = false;
    int m_count = 0;
    QList<UserEvent> m_events;
    qsizetype m_next = 0;
    QString m_fault;
    qsizetype m_faultAt = -1;
    UserRun m_tally;
    QStringList m_ignored;
    std::shared_ptr<UserTask> m_task; // the piece of work under way, if any
    QMap<QString, double> m_share;
    QMap<QString, qint64> m_before;
    QList<QPointer<QWidget>> m_driven;
    int m_logFile = -1;
    // A drag's release, sent from inside a drag's own event loop when one starts.
    struct PendingRelease
    {
        QPointer<QWidget> window;
        QPoint at;
    };
    std::optional<PendingRelease> m_release;
};

// Crash and hang notes: on a crash (or a hang stopped by its alarm) the path of the
// run's events is printed. hangSeconds > 0: an event that has not come back after
// that many seconds counts as a hang.
void PrintRunOnCrash(int hangSeconds = 0);
// Re-arms the hang alarm; called before every event.
void RearmHangAlarm();

// The fewest events of a failing run that still fail the same way (delta debugging:
// chunks of events dropped, ever smaller). firstFailing replays candidate lists, each
// from a fresh start (batch of them at a time, side by side if it can), and gives the
// index of the first that still fails, or -1; at most maxTries replays.
QList<UserEvent> ShortestFailing(QList<UserEvent> events,
                                 const std::function<int(const QList<QList<UserEvent>> &)> &firstFailing,
                                 int maxTries, int batch = 1);
