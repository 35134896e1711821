#include "support/random_user.h"

#include "shell/app_lifecycle.h"
#include "shell/main_window.h"
#include "shell/widget_prompts.h"
#include "support/save_check.h"
#include "support/test_env.h"
#include "support/user_tasks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What a signal handler may use: fixed buffers and write().
char g_logPath[1024] = "";
int g_hangSeconds = 0;

void Write(const char *text)
{
    (void)!write(STDERR_FILENO, text, strlen(text));
}

void CrashNote(int signal)
{
    Write(signal == SIGALRM ? "\nThe random user's run hung (an event did not come back)"
                            : "\nThe random user's run ended the program (a crash)");
    if (*g_logPath) {
        Write("; its events so far are in ");
        Write(g_logPath);
        Write(" (CORVANE_RANDOM_REPLAY=that file replays them and shortens them)");
    }
    Write("\n");
    // A hang ends as an abort, which says nothing more.
    std::signal(signal, SIG_DFL);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(signal == SIGALRM ? SIGABRT : signal);
}

// ---- Keys ----------------------------------------------------------------------

struct WeightedKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
    int weight;
};

// Ordinary typing: digits, the decimal point and the keys that move, press, close
// and open; a letter stands for any letter.
const WeightedKey kTyping[] = {
    {Qt::Key_0, {}, 4}, {Qt::Key_1, {}, 4}, {Qt::Key_2, {}, 4}, {Qt::Key_3, {}, 3}, {Qt::Key_4, {}, 2},
    {Qt::Key_5, {}, 3}, {Qt::Key_6, {}, 2}, {Qt::Key_7, {}, 2}, {Qt::Key_8, {}, 2}, {Qt::Key_9, {}, 3},
    {Qt::Key_Period, {}, 5}, {Qt::Key_Minus, {}, 1}, {Qt::Key_A, {}, 6},
    {Qt::Key_Space, {}, 3}, {Qt::Key_Backspace, {}, 5}, {Qt::Key_Delete, {}, 2},
    {Qt::Key_Tab, {}, 7}, {Qt::Key_Backtab, Qt::ShiftModifier, 4},
    {Qt::Key_Return, {}, 5}, {Qt::Key_Enter, Qt::KeypadModifier, 1}, {Qt::Key_Escape, {}, 2},
    {Qt::Key_Left, {}, 3}, {Qt::Key_Right, {}, 3}, {Qt::Key_Up, {}, 2}, {Qt::Key_Down, {}, 3},
    {Qt::Key_Home, {}, 2}, {Qt::Key_End, {}, 2}, {Qt::Key_PageUp, {}, 1}, {Qt::Key_PageDown, {}, 1},
    {Qt::Key_Down, Qt::AltModifier, 1}, {Qt::Key_Up, Qt::AltModifier, 1}, {Qt::Key_F4, {}, 1},
    {Qt::Key_Tab, Qt::ControlModifier, 1}, {Qt::Key_PageUp, Qt::ControlModifier, 1},
    {Qt::Key_PageDown, Qt::ControlModifier, 1}, {Qt::Key_F4, Qt::ControlModifier, 1},
};
// In hundredths of the keys: any key of the keyboard with any mix of modifiers.
constexpr int kAnyKeyChance = 20;

QList<int> KeyGroup(int group)
{
    QList<int> keys;
    switch (group) {
    case 0:
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            keys << k;
        break;
    case 1:
        for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
            keys << k;
        keys << Qt::Key_Period << Qt::Key_Comma << Qt::Key_Minus << Qt::Key_Plus << Qt::Key_Equal << Qt::Key_Slash
             << Qt::Key_Backslash << Qt::Key_Semicolon << Qt::Key_Apostrophe << Qt::Key_BracketLeft
             << Qt::Key_BracketRight << Qt::Key_QuoteLeft << Qt::Key_Asterisk;
        break;
    case 2:
        for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
            keys << k;
        break;
    case 3:
        keys << Qt::Key_Home << Qt::Key_End << Qt::Key_Insert << Qt::Key_Delete << Qt::Key_Left << Qt::Key_Right
             << Qt::Key_Up << Qt::Key_Down << Qt::Key_PageUp << Qt::Key_PageDown;
        break;
    default:
        keys << Qt::Key_Return << Qt::Key_Enter << Qt::Key_Escape << Qt::Key_Tab << Qt::Key_Backspace
             << Qt::Key_Space << Qt::Key_Menu;
        break;
    }
    return keys;
}
constexpr int kKeyGroups = 5;

const std::pair<Qt::KeyboardModifiers, int> kModifierMixes[] = {
    {{}, 2},
    {Qt::ShiftModifier, 3},
    {Qt::ControlModifier, 3},
    {Qt::AltModifier, 2},
    {Qt::ControlModifier | Qt::ShiftModifier, 2},
    {Qt::AltModifier | Qt::ShiftModifier, 1},
    {Qt::ControlModifier | Qt::AltModifier, 1},
    {Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 1},
};

// As the platform sends them: Shift+Tab is Backtab, the keypad's Enter has its modifier.
UserEvent KeyEvent(int key, Qt::KeyboardModifiers modifiers)
{
    UserEvent e;
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    if (key == Qt::Key_Enter)
        modifiers |= Qt::KeypadModifier;
    e.key = key;
    e.modifiers = modifiers;
    return e;
}

// What an input method commits: the words of this program's rows, names, digits
// (full-width as Chinese input methods give them too), and mixes.
const char *const kCommits[] = {
    "水费", "电费", "张明", "李红", "刘伟", "月租车位", "保洁公司", "维修", "预收", "代付电费", "退款",
    "1",    "5",    "12",   "100",  "2026", "0.5",      "1.25",     "１２", "３",   "水费1",    "张明1001",
};

// ---- Controls ------------------------------------------------------------------

QString Base(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QList<QWidget *> ChildWidgets(const QWidget *parent)
{
    QList<QWidget *> out;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
            out << w;
    return out;
}

QString Segment(const QWidget *w)
{
    if (w->isWindow())
        return Base(w);
    int place = 0;
    for (QWidget *sibling : ChildWidgets(w->parentWidget())) {
        if (sibling == w)
            break;
        if (Base(sibling) == Base(w))
            ++place;
    }
    return Base(w) + u'#' + QString::number(place);
}

bool OnShow(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty();
}

// A control a user works with; a spin box's own line edit is reached through the box.
bool IsControl(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<QAbstractSpinBox *>(w->parentWidget()) && !qobject_cast<QComboBox *>(w->parentWidget());
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QTabBar *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QMenuBar *>(w);
}

// The controls of a window a click can aim at: what a user sees and points to,
// with a view's scroll bars and headers.
void Clickables(QWidget *top, QList<QWidget *> &out)
{
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (w->window() != top->window() || !OnShow(w))
            continue;
        if (qobject_cast<QMenuBar *>(w))
            continue; // aimed at on its own
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            if (OnShow(view->viewport()))
                out << view->viewport();
        } else if (IsControl(w) || qobject_cast<QAbstractSlider *>(w)) {
            out << w;
        }
    }
}

bool IsSaveButton(QWidget *w)
{
    auto *button = qobject_cast<QPushButton *>(w);
    if (!button)
        return false;
    const QString text = button->text().remove(u' ');
    return text == QStringLiteral("保存") || text == QStringLiteral("核销") || text == QStringLiteral("确定")
        || text == QStringLiteral("删除");
}

bool IsExit(const QString &text)
{
    return QString(text).remove(u' ').remove(u'&').startsWith(QStringLiteral("退出"));
}

QWidget *KeyWindow()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return QApplication::activeModalWidget();
}

void Settle()
{
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A key pressed and let go with its modifiers, each press and release sent as the
// platform sends it: to the window that has the keyboard at that moment (a press
// may close the window it went to, or open another).
void SendKey(int key, Qt::KeyboardModifiers modifiers)
{
    const QString text = QString(QChar::fromLatin1(QTest::keyToAscii(Qt::Key(key))));
    const auto send = [](bool press, int code, Qt::KeyboardModifiers held, const QString &typed) {
        QWidget *window = KeyWindow();
        if (!window || !window->windowHandle())
            return;
        qt_handleKeyEvent(window->windowHandle(), press ? QEvent::KeyPress : QEvent::KeyRelease, code, held, typed);
        qApp->processEvents();
    };
    const Qt::KeyboardModifiers none;
    if (modifiers & Qt::ShiftModifier)
        send(true, Qt::Key_Shift, none, {});
    if (modifiers & Qt::ControlModifier)
        send(true, Qt::Key_Control, modifiers & Qt::ShiftModifier, {});
    if (modifiers & Qt::AltModifier)
        send(true, Qt::Key_Alt, modifiers & (Qt::ShiftModifier | Qt::ControlModifier), {});
    send(true, key, modifiers, text);
    send(false, key, modifiers, text);
    if (modifiers & Qt::AltModifier)
        send(false, Qt::Key_Alt, modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), {});
    if (modifiers & Qt::ControlModifier)
        send(false, Qt::Key_Control, modifiers & (Qt::ShiftModifier | Qt::ControlModifier), {});
    if (modifiers & Qt::ShiftModifier)
        send(false, Qt::Key_Shift, modifiers & Qt::ShiftModifier, {});
}

// Closes a window as the run ends: a message box by its Escape button, else its first.
void Dismiss(QWidget *w)
{
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        QAbstractButton *button = box->escapeButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().constFirst();
        if (button)
            button->click();
    } else if (auto *dialog = qobject_cast<QDialog *>(w)) {
        dialog->reject();
    } else {
        w->close();
    }
    if (w->isVisible())
        w->hide();
}

QList<QMdiSubWindow *> SubWindows()
{
    MainWindow *main = MainWindow::instance();
    return main ? main->mdiArea()->subWindowList() : QList<QMdiSubWindow *>();
}

// The task windows open, the one in use first, for a reader.
QString WindowsBehind()
{
    MainWindow *main = MainWindow::instance();
    if (!main)
        return {};
    QStringList names;
    // The current one, which stays while a dialog or pop-up has the activation.
    QMdiSubWindow *active = main->mdiArea()->currentSubWindow();
    names << (active && active->widget() ? active->widget()->windowTitle() : QStringLiteral("none"));
    QStringList open;
    for (QMdiSubWindow *sub : SubWindows())
        if (sub->widget())
            open << sub->widget()->windowTitle();
    open.sort();
    return names.constFirst() + QStringLiteral(" in use, open: ") + open.join(QStringLiteral(", "));
}

// The actions of a menu or menu bar a click can aim at.
QList<QAction *> MenuActions(QWidget *menu)
{
    QList<QAction *> out;
    for (QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            out << a;
    return out;
}

QRect ActionRect(QWidget *menu, QAction *a)
{
    if (auto *bar = qobject_cast<QMenuBar *>(menu))
        return bar->actionGeometry(a);
    if (auto *list = qobject_cast<QMenu *>(menu))
        return list->actionGeometry(a);
    return {};
}

// The message boxes of the run: recorded (a save's "成功" is seen), then shown for
// real and answered by the random user; a file dialog answered from the run's events.
class ShownPrompts final : public Prompts
{
public:
    ShownPrompts(RecordingPrompts &record, RandomUser &user) : m_record(record), m_user(user) { setPrompts(this); }
    ~ShownPrompts() override { setPrompts(&m_record); }

    MsgAnswer message(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override
    {
        if (!m_user.running())
            return m_record.message(text, title, icon, buttons);
        m_record.messages.append({text, title, icon, buttons});
        // The box is driven as soon as it is up, wherever it opened from.
        QTimer::singleShot(0, [user = &m_user] {
            if (QWidget *box = QApplication::activeModalWidget(); qobject_cast<QMessageBox *>(box))
                user->driveOpened(box);
        });
        const MsgAnswer answer = m_shown.message(text, title, icon, buttons);
        static const char *const names[] = {"Ok", "Cancel", "Yes", "No"};
        if (buttons != MsgButtons::Ok)
            m_user.countAnswer(QStringLiteral("message boxes with a choice answered ")
                               + QString::fromLatin1(names[int(answer)]));
        return answer;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return m_user.fileAnswer(); }
    QString openFileName(const QString &, const QString &, const QString &) override { return m_user.fileAnswer(); }
    void openWithDesktop(const QString &path, QObject *context, std::function<void(bool)> done) override
    {
        m_record.openWithDesktop(path, context, std::move(done));
    }

private:
    RecordingPrompts &m_record;
    RandomUser &m_user;
    WidgetPrompts m_shown;
};

// The names a user gives a workbook: with and without a Chinese character, with and
// without .xlsx.
const char *const kFileNames[] = {"out.xlsx", "收支.xlsx", "report", "汇总表", "a b.xlsx", "2026-11.xlsx"};

} // namespace

// ---- Events as text ----------------------------------------------------------------

QString UserEvent::text() const
{
    const auto share = [](QPointF p) { return QStringLiteral("%1 %2").arg(p.x(), 0, 'f', 3).arg(p.y(), 0, 'f', 3); };
    switch (kind) {
    case Kind::Key:
        return QStringLiteral("key ") + QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString();
    case Kind::Click: return QStringLiteral("click %1 %2").arg(target, share(at));
    case Kind::DoubleClick: return QStringLiteral("dclick %1 %2").arg(target, share(at));
    case Kind::RightClick: return QStringLiteral("rclick %1 %2").arg(target, share(at));
    case Kind::Cell: return QStringLiteral("cell %1 %2 %3").arg(target).arg(row).arg(column);
    case Kind::Wheel: return QStringLiteral("wheel %1 %2 %3").arg(target, share(at)).arg(delta);
    case Kind::Drag: return QStringLiteral("drag %1 %2 %3").arg(target, share(at), share(to));
    case Kind::Commit: return QStringLiteral("commit ") + commitText;
    case Kind::Close: return QStringLiteral("close");
    case Kind::File: return QStringLiteral("file ") + (commitText.isEmpty() ? QStringLiteral("cancel") : commitText);
    }
    return {};
}

std::optional<UserEvent> UserEvent::fromText(const QString &line)
{
    const QString trimmed = line.trimmed();
    const QStringList parts = trimmed.split(u' ', Qt::SkipEmptyParts);
    UserEvent e;
    if (parts.isEmpty())
        return std::nullopt;
    const QString &word = parts[0];
    // The rest of the line, blanks and all.
    const QString rest = trimmed.mid(word.size() + 1);
    if (parts.size() == 1 && word == QStringLiteral("close")) {
        e.kind = Kind::Close;
        return e;
    }
    if (word == QStringLiteral("commit") && !rest.isEmpty()) {
        e.kind = Kind::Commit;
        e.commitText = rest;
        return e;
    }
    if (word == QStringLiteral("file") && !rest.isEmpty()) {
        e.kind = Kind::File;
        e.commitText = rest == QStringLiteral("cancel") ? QString() : rest;
        return e;
    }
    if (parts.size() == 2 && word == QStringLiteral("key")) {
        const QKeySequence seq = QKeySequence::fromString(parts[1]);
        if (seq.count() != 1)
            return std::nullopt;
        e.key = seq[0].key();
        e.modifiers = seq[0].keyboardModifiers();
        return e;
    }
    if (parts.size() == 4 && word == QStringLiteral("cell")) {
        e.kind = Kind::Cell;
        e.target = parts[1];
        e.row = parts[2].toInt();
        e.column = parts[3].toInt();
        return e;
    }
    static const QHash<QString, std::pair<Kind, int>> pointed = {
        {QStringLiteral("click"), {Kind::Click, 4}},       {QStringLiteral("dclick"), {Kind::DoubleClick, 4}},
        {QStringLiteral("rclick"), {Kind::RightClick, 4}}, {QStringLiteral("wheel"), {Kind::Wheel, 5}},
        {QStringLiteral("drag"), {Kind::Drag, 6}},
    };
    const auto it = pointed.constFind(word);
    if (it == pointed.cend() || parts.size() != it->second)
        return std::nullopt;
    e.kind = it->first;
    e.target = parts[1];
    e.at = QPointF(parts[2].toDouble(), parts[3].toDouble());
    if (e.kind == Kind::Wheel)
        e.delta = parts[4].toInt();
    if (e.kind == Kind::Drag)
        e.to = QPointF(parts[4].toDouble(), parts[5].toDouble());
    return e;
}

QList<UserEvent> EveryKey()
{
    QList<UserEvent> keys;
    for (int group = 0; group < kKeyGroups; ++group)
        for (int key : KeyGroup(group))
            for (const auto &[modifiers, weight] : kModifierMixes)
                keys << KeyEvent(key, modifiers);
    for (const WeightedKey &k : kTyping)
        keys << KeyEvent(k.key, k.modifiers);
    return keys;
}

// How far above its share a window may go before it is left sooner.
constexpr double kRunSlack = 20;

// ---- Naming controls -----------------------------------------------------------------

QString WidgetPath(const QWidget *w)
{
    QStringList segments;
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        segments.prepend(Segment(w));
    return segments.join(u'/');
}

QWidget *WidgetAtPath(const QString &path)
{
    const QStringList segments = path.split(u'/');
    QWidget *w = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && Base(top) == segments[0])
            w = top;
    for (qsizetype i = 1; w && i < segments.size(); ++i) {
        QWidget *found = nullptr;
        for (QWidget *child : ChildWidgets(w))
            if (Segment(child) == segments[i])
                found = child;
        w = found;
    }
    return w;
}

namespace {

QString Titled(const QWidget *window)
{
    const QString title = window->windowTitle();
    if (title.isEmpty())
        return Base(window);
    return window->objectName().isEmpty() ? title : title + QStringLiteral(" (") + window->objectName() + u')';
}

} // namespace

QString WindowLabel(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(no window)");
    const QWidget *top = w->window();
    if (top->windowType() == Qt::Popup && top->parentWidget() && !qobject_cast<const QMenuBar *>(top->parentWidget()))
        return WindowLabel(top->parentWidget());
    if (qobject_cast<const QMessageBox *>(top))
        return QStringLiteral("message box");
    if (qobject_cast<const QMainWindow *>(top) || top->windowType() == Qt::Popup) {
        for (const QWidget *p = w; p; p = p->parentWidget())
            if (auto *sub = qobject_cast<const QMdiSubWindow *>(p); sub && sub->widget())
                return Titled(sub->widget());
        return QStringLiteral("main window and its menus");
    }
    return Titled(top);
}

QString Describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    // The MDI child itself when the control is one of a task window's.
    const QWidget *window = w->window();
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<const QMdiSubWindow *>(p); sub && sub->widget()) {
            window = sub->widget();
            break;
        }
    QStringList tabs;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        auto *stack = qobject_cast<const QStackedWidget *>(p->parentWidget());
        if (auto *tabWidget = stack ? qobject_cast<const QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs.prepend(QStringLiteral("tab ") + tabWidget->tabText(tabWidget->indexOf(const_cast<QWidget *>(p))));
    }
    QString control = w->objectName();
    if (control.isEmpty()) {
        // A part without a name (a spin box's line edit, a view's viewport): the
        // nearest control with one, and what the part is.
        const QWidget *named = w->parentWidget();
        while (named && named != window && named->objectName().isEmpty())
            named = named->parentWidget();
        control = QString::fromLatin1(w->metaObject()->className());
        if (named && named != window)
            control = named->objectName() + u'/' + control;
    }
    QStringList parts{WindowLabel(w)};
    parts << tabs << control;
    return parts.join(QStringLiteral(", "));
}

int ControlCount(const QWidget *window)
{
    int n = 0;
    for (const QWidget *w : window->findChildren<QWidget *>())
        if (!w->isHidden() && w->window() == window->window() && IsControl(w))
            ++n;
    return n;
}

// ---- The user ----------------------------------------------------------------------

void PrintRunOnCrash(int hangSeconds)
{
    g_hangSeconds = hangSeconds;
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGALRM})
        std::signal(signal, CrashNote);
}

void RearmHangAlarm()
{
    if (g_hangSeconds > 0)
        alarm(unsigned(g_hangSeconds));
}

RandomUser::RandomUser(RecordingPrompts &prompts, QWidget *window) : m_prompts(prompts), m_window(window) {}

RandomUser::~RandomUser()
{
    if (m_logFile >= 0)
        ::close(m_logFile);
}

void RandomUser::logTo(const QString &path, const QString &header)
{
    if (m_logFile >= 0)
        ::close(m_logFile);
    const QByteArray name = path.toLocal8Bit();
    m_logFile = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_logFile < 0)
        qFatal("cannot write %s", name.constData());
    qstrncpy(g_logPath, name.constData(), sizeof g_logPath);
    const QByteArray head = header.toUtf8() + '\n';
    (void)!write(m_logFile, head.constData(), size_t(head.size()));
}

void RandomUser::log(const UserEvent &e)
{
    RearmHangAlarm();
    if (m_logFile < 0)
        return;
    const QByteArray line = e.text().toUtf8() + '\n';
    (void)!write(m_logFile, line.constData(), size_t(line.size()));
}

UserRun RandomUser::generate(quint32 seed, int count, const QList<UserEvent> &first)
{
    m_random.seed(seed);
    m_count = count;
    return run(first, true);
}

UserRun RandomUser::replay(const QList<UserEvent> &events)
{
    return run(events, false);
}

UserRun RandomUser::run(const QList<UserEvent> &events, bool generating)
{
    m_generating = generating;
    m_events = events;
    m_next = 0;
    m_programEnded = false;
    ShownPrompts shown(m_prompts, *this);
    AppLifecycle::SetEndProgramHandler([this] { m_programEnded = true; });
    m_running = true;
    drive(nullptr);
    m_running = false;
    AppLifecycle::SetEndProgramHandler({});
    m_task.reset();
    UserRun run = m_tally;
    run.events = m_events.mid(0, m_next);
    run.fault = m_fault;
    run.faultAt = m_faultAt;
    return run;
}

bool RandomUser::ended() const
{
    if (m_programEnded)
        return true;
    if (MainWindow *main = MainWindow::instance())
        return !main->isVisible();
    return !m_window;
}

QWidget *RandomUser::windowInUse() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (MainWindow *main = MainWindow::instance()) {
        if (QMdiSubWindow *sub = main->mdiArea()->activeSubWindow(); sub && sub->widget())
            return sub->widget();
        const QList<QMdiSubWindow *> subs = SubWindows();
        return subs.isEmpty() || !subs.constLast()->widget() ? main : subs.constLast()->widget();
    }
    return m_window;
}

void RandomUser::driveOpened(QWidget *opened)
{
    const QPointer<QWidget> window(opened);
    m_driven.removeAll(nullptr);
    // A box an event opened is driven by that event's watcher, which goes first.
    QCoreApplication::processEvents();
    if (!m_running || !window || !window->isVisible() || m_driven.contains(window))
        return;
    // As a window manager does, the new window gets the keyboard.
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 200))
        count(QStringLiteral("message boxes not activated"));
    if (window && window->isVisible())
        drive(window);
}

void RandomUser::drive(QWidget *dialog)
{
    const QPointer<QWidget> open(dialog);
    if (dialog)
        m_driven << open;
    int inDialog = 0;
    while (m_fault.isEmpty()) {
        if (dialog ? !open || !open->isVisible() : ended())
            break;
        const std::optional<UserEvent> e = nextEvent(dialog, inDialog++);
        if (!e)
            break;
        const qsizetype windowsBefore = SubWindows().size();
        // Behind a modal dialog or message box nothing changes: the window in use
        // stays, and so do the windows open.
        const bool modal = dialog && dialog->isModal();
        const QString behindBefore = modal ? WindowsBehind() : QString();
        deliverWatched(*e);
        if (m_fault.isEmpty() && modal && open && open->isVisible() && !m_ignored.contains(QStringLiteral("behind:")))
            if (const QString behind = WindowsBehind(); behind != behindBefore)
                m_fault = QStringLiteral("behind: %1 in %2 changed the windows behind it from %3 to %4")
                              .arg(e->text(), WindowLabel(open), behindBefore, behind);
        if (!m_fault.isEmpty()) {
            // Found here, or already in a dialog this event opened.
            if (m_faultAt < 0)
                m_faultAt = m_next - 1;
            break;
        }
        // A dialog that closed is checked once the window beneath has taken it back.
        if (dialog && (!open || !open->isVisible()))
            break;
        Settle();
        // The offscreen platform makes a pop-up the active window when it opens, and
        // leaves it so when it closes; under a window manager a pop-up never takes
        // the activation, which stays with the window beneath.
        if (QWidget *active = QApplication::activeWindow();
            active && active->windowType() == Qt::Popup && active != QApplication::activePopupWidget()) {
            if (QWidget *beneath = dialog ? dialog : windowInUse() ? windowInUse()->window() : nullptr) {
                QApplication::setActiveWindow(beneath);
                Settle();
            }
        }
        if (const qsizetype windowsAfter = SubWindows().size(); windowsAfter != windowsBefore)
            count(windowsAfter > windowsBefore ? QStringLiteral("windows opened") : QStringLiteral("windows closed"));
        if (ended())
            break;
        m_fault = check();
        // After the last event sent, in the dialogs this one opened too.
        if (!m_fault.isEmpty())
            m_faultAt = m_next - 1;
    }
    // The run ends here: the dialogs and menus still open close as by their close box.
    m_driven.removeAll(open);
    if (open && open->isVisible())
        Dismiss(open);
}

std::optional<UserEvent> RandomUser::nextEvent(QWidget *dialog, int inDialog)
{
    if (m_next < m_events.size()) {
        log(m_events[m_next]);
        return m_events[m_next++];
    }
    if (!m_generating || m_events.size() >= m_count)
        return std::nullopt;
    m_events << pick(dialog, inDialog);
    log(m_events.constLast());
    return m_events[m_next++];
}

QString RandomUser::fileAnswer()
{
    // A dialog opened outside the run's events (a replay without the answer): cancelled.
    UserEvent answer;
    answer.kind = UserEvent::Kind::File;
    if (m_next < m_events.size()) {
        if (m_events[m_next].kind != UserEvent::Kind::File)
            return {};
        answer = m_events[m_next++];
        log(answer);
    } else if (m_generating && m_running) {
        if (m_random.bounded(4) != 0)
            answer.commitText = QString::fromUtf8(kFileNames[m_random.bounded(int(std::size(kFileNames)))]);
        m_events << answer;
        ++m_next;
        log(answer);
    } else {
        return {};
    }
    count(answer.commitText.isEmpty() ? QStringLiteral("file dialogs cancelled") : QStringLiteral("file dialogs named"));
    return answer.commitText.isEmpty() ? QString() : QDir::home().filePath(answer.commitText);
}

UserEvent RandomUser::pick(QWidget *dialog, int inDialog)
{
    QWidget *top = dialog ? dialog : windowInUse();
    // A piece of work goes first, in the window and in every dialog, list or message
    // box that opens during it; a new one begins now and then, never inside a pop-up.
    if (!m_task && top && m_random.bounded(1000) < kTaskPerMille && !(dialog && inDialog >= kDialogEvents)
        && !QApplication::activePopupWidget()) {
        m_task = PickTask(top, m_random);
        if (m_task)
            count(QStringLiteral("tasks begun"));
    }
    if (m_task && !(dialog && inDialog >= 2 * kDialogEvents)) {
        if (std::optional<UserEvent> next = m_task->next(m_random)) {
            count(QStringLiteral("events in tasks"));
            return *next;
        }
    }
    m_task.reset();
    if (dialog && inDialog >= kDialogEvents) {
        // A message box that has no close box is answered by Enter.
        if (auto *box = qobject_cast<QMessageBox *>(dialog); box && !box->escapeButton())
            return KeyEvent(Qt::Key_Return, {});
        UserEvent e;
        e.kind = UserEvent::Kind::Close;
        return e;
    }
    // A window well above its share of the events is left sooner: a dialog by its
    // close box, a task window for the menus.
    const bool above = top && aboveShare(WindowLabel(top)) > kRunSlack;
    if (dialog && m_random.bounded(100) < (above ? 15 : 1)) {
        UserEvent e;
        e.kind = UserEvent::Kind::Close;
        return e;
    }
    MainWindow *main = MainWindow::instance();
    if (!dialog && above && main && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()
        && m_random.bounded(100) < 6) {
        UserEvent e;
        e.kind = UserEvent::Kind::Click;
        if (aimAt(main->menuBar(), e))
            return e;
    }
    return pickRandom(top);
}

double RandomUser::aboveShare(const QString &label) const
{
    const auto share = m_share.constFind(label);
    if (share == m_share.cend())
        return 0;
    qint64 all = 0;
    for (auto it = m_share.cbegin(); it != m_share.cend(); ++it)
        all += m_before.value(it.key()) + m_tally.perWindow.value(it.key());
    return double(m_before.value(label) + m_tally.perWindow.value(label)) - *share * double(all);
}

bool RandomUser::aimAt(QWidget *target, UserEvent &e)
{
    e.target = WidgetPath(target);
    // Kept to the three decimals printed, so that a printed run replays as it ran.
    const auto share = [this] { return m_random.bounded(1001) / 1000.0; };
    e.at = QPointF(share(), share());
    if (qobject_cast<QMenuBar *>(target) || qobject_cast<QMenu *>(target)) {
        QList<QAction *> actions = MenuActions(target);
        if (actions.isEmpty())
            return false;
        QAction *a = actions[m_random.bounded(int(actions.size()))];
        // 退出 ends the program: the user aims at it less often.
        if (IsExit(a->text()))
            a = actions[m_random.bounded(int(actions.size()))];
        // Half the time a menu opens the window furthest below its share.
        if (qobject_cast<QMenu *>(target) && !m_share.isEmpty() && m_random.bounded(2) == 0) {
            double lowest = 0;
            for (QAction *candidate : std::as_const(actions))
                for (auto it = m_share.cbegin(); it != m_share.cend(); ++it)
                    if (it.key().startsWith(candidate->text() + u' ') || it.key() == candidate->text())
                        if (const double above = aboveShare(it.key()); above < lowest) {
                            lowest = above;
                            a = candidate;
                        }
        }
        const QRect r = ActionRect(target, a);
        if (!r.isValid())
            return false;
        e.at = QPointF(std::round(1000.0 * r.center().x() / qMax(1, target->width() - 1)) / 1000,
                       std::round(1000.0 * r.center().y() / qMax(1, target->height() - 1)) / 1000);
    } else if (auto *frame = qobject_cast<QMdiSubWindow *>(target); frame && frame->widget()) {
        // A sub-window's frame is aimed at its title bar.
        e.at.setY(std::round(e.at.y() * frame->widget()->y() / qMax(1, frame->height()) * 1000) / 1000);
    }
    return true;
}

UserEvent RandomUser::pickRandom(QWidget *top)
{
    UserEvent e;
    const int roll = m_random.bounded(100);
    if (roll < 7) {
        e.kind = UserEvent::Kind::Commit;
        e.commitText = QString::fromUtf8(kCommits[m_random.bounded(int(std::size(kCommits)))]);
        return e;
    }
    if (roll < 47 && top) {
        QList<QWidget *> targets;
        QWidget *popup = QApplication::activePopupWidget();
        if (popup) {
            targets << popup;
            Clickables(popup, targets);
        }
        // Now and then a click beside an open pop-up, which closes it.
        if (!popup || m_random.bounded(10) == 0) {
            const int where = m_random.bounded(100);
            MainWindow *main = MainWindow::instance();
            const bool taskWindow = main && top->window() == main;
            if (main && (where < 5 || (top == main))) {
                // The menus, which open the windows.
                targets << main->menuBar();
            } else if (taskWindow && where < 9 && SubWindows().size() > 1) {
                // Another window, by its title bar or by one of its controls.
                const QList<QMdiSubWindow *> subs = SubWindows();
                QMdiSubWindow *other = subs[m_random.bounded(int(subs.size()))];
                targets << other;
                if (other->widget())
                    Clickables(other->widget(), targets);
            } else {
                Clickables(top, targets);
                if (auto *frame = qobject_cast<QMdiSubWindow *>(top->parentWidget()); frame && taskWindow)
                    targets << frame;
            }
        }
        if (!targets.isEmpty()) {
            QWidget *target = targets[m_random.bounded(int(targets.size()))];
            // 退出 ends the run on that window: the user aims at it less often.
            if (auto *button = qobject_cast<QAbstractButton *>(target); button && IsExit(button->text()))
                target = targets[m_random.bounded(int(targets.size()))];
            const int how = m_random.bounded(100);
            // A third of the clicks on a view aim at one of its cells.
            auto *view = qobject_cast<QAbstractItemView *>(target->parentWidget());
            if (how < 30 && view && view->viewport() == target && view->model() && view->model()->rowCount() > 0
                && view->model()->columnCount() > 0) {
                e.kind = UserEvent::Kind::Cell;
                e.target = WidgetPath(view);
                e.row = m_random.bounded(view->model()->rowCount());
                e.column = m_random.bounded(view->model()->columnCount());
                return e;
            }
            if (!aimAt(target, e))
                return KeyEvent(Qt::Key_Escape, {});
            const bool menu = qobject_cast<QMenuBar *>(target) || qobject_cast<QMenu *>(target);
            if (menu || how < 70) {
                e.kind = UserEvent::Kind::Click;
            } else if (how < 78) {
                e.kind = UserEvent::Kind::DoubleClick;
            } else if (how < 84) {
                e.kind = UserEvent::Kind::RightClick;
            } else if (how < 94) {
                e.kind = UserEvent::Kind::Wheel;
                static const int deltas[] = {120, -120, 240, -240, 40, -360};
                e.delta = deltas[m_random.bounded(int(std::size(deltas)))];
            } else {
                e.kind = UserEvent::Kind::Drag;
                e.to = QPointF(m_random.bounded(1001) / 1000.0, m_random.bounded(1001) / 1000.0);
            }
            return e;
        }
    }
    if (m_random.bounded(100) < kAnyKeyChance) {
        const QList<int> keys = KeyGroup(m_random.bounded(kKeyGroups));
        const int key = keys[m_random.bounded(int(keys.size()))];
        int total = 0;
        for (const auto &mix : kModifierMixes)
            total += mix.second;
        int r = m_random.bounded(total);
        for (const auto &[modifiers, weight] : kModifierMixes)
            if ((r -= weight) < 0)
                return KeyEvent(key, modifiers);
    }
    int total = 0;
    for (const WeightedKey &k : kTyping)
        total += k.weight;
    int r = m_random.bounded(total);
    for (const WeightedKey &k : kTyping) {
        if ((r -= k.weight) < 0) {
            // A letter stands for any letter.
            const int key = k.key == Qt::Key_A ? Qt::Key_A + m_random.bounded(26) : k.key;
            return KeyEvent(key, k.modifiers);
        }
    }
    return e;
}

namespace {

// The windows shown while it is installed: the dialogs, message boxes and pop-ups
// an event opened (a pop-up menu shown again counts again).
class ShownWindows : public QObject
{
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool contains(QWidget *w) const { return m_shown.contains(w); }
    void forget(QWidget *w) { m_shown.removeAll(w); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            m_shown << static_cast<QWidget *>(o);
        return false;
    }

private:
    QList<QPointer<QWidget>> m_shown;
};

// Both clicks of a double click come before the user sees what the first did. A
// window the first click opens (a message box, a dialog, a menu) blocks the window
// clicked, whose queued second click is dropped by the platform: so it is here,
// rather than arriving once the opened window has been answered and closed.
// What the wheel could change in a list, date box or tab strip.
QString WheelValue(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return QStringLiteral("%1 %2").arg(combo->currentIndex()).arg(combo->currentText());
    if (auto *box = qobject_cast<QAbstractSpinBox *>(w))
        return box->text();
    if (auto *tabs = qobject_cast<QTabBar *>(w))
        return tabs->tabText(tabs->currentIndex());
    return {};
}

class RestOfDoubleClick : public QObject
{
public:
    explicit RestOfDoubleClick(QWidget *clicked) : m_clicked(clicked) { qApp->installEventFilter(this); }
    ~RestOfDoubleClick() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::Show && w->isWindow() && w != m_clicked)
            m_opened = true;
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease
                           || e->type() == QEvent::MouseButtonDblClick;
        return m_opened && mouse && m_clicked && w->window() == m_clicked;
    }

private:
    QPointer<QWidget> m_clicked;
    bool m_opened = false;
};

} // namespace

void RandomUser::deliverWatched(const UserEvent &e)
{
    // A dialog, message box or pop-up menu (a calendar's month list) that the event
    // opens runs its own event loop until it closes: the user goes on in it from
    // there. A drag that starts a drag-and-drop runs one too, until the button is
    // let go. (A timer's slot is not entered again while it runs.)
    ShownWindows shown;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (m_release) {
            // Let go from a slot of its own, so that a dialog the release opens is
            // driven from here.
            QTimer::singleShot(0, [this] {
                if (!m_release)
                    return;
                const PendingRelease release = *std::exchange(m_release, std::nullopt);
                if (release.window && release.window->windowHandle())
                    QTest::mouseRelease(release.window->windowHandle(), Qt::LeftButton, {}, release.at);
            });
            return;
        }
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *modal = QApplication::activeModalWidget();
        if (popup && shown.contains(popup) && popup->isVisible()) {
            shown.forget(popup);
            drive(popup);
        } else if (!popup && modal && shown.contains(modal) && modal->isVisible()) {
            const QPointer<QWidget> opened(modal);
            shown.forget(modal);
            // Driven from here, not from its prompt.
            m_driven << opened;
            count(qobject_cast<QMessageBox *>(modal) ? QStringLiteral("message boxes") : QStringLiteral("dialogs"));
            // As a window manager does, the new window gets the keyboard.
            modal->activateWindow();
            if (!QTest::qWaitFor([opened] { return !opened || QApplication::activeWindow() == opened; }, 500))
                count(QStringLiteral("dialogs not activated"));
            if (opened && opened->isVisible())
                drive(opened);
            m_driven.removeAll(opened);
        }
    });
    watcher.start();
    deliver(e);
    watcher.stop();
}

void RandomUser::deliver(const UserEvent &e)
{
    SaveCheck save;
    const qsizetype said = m_prompts.messages.size();
    using Kind = UserEvent::Kind;
    switch (e.kind) {
    case Kind::Close:
        ++m_tally.perWindow[WindowLabel(KeyWindow())];
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        else if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        return;
    case Kind::File:
        // An answer no file dialog took (its dialog was dropped in a shortened run).
        count(QStringLiteral("passed over"));
        return;
    case Kind::Commit: {
        // As the platform sends it: to the focus widget, when that says it takes
        // input-method text.
        QWidget *focus = QApplication::focusWidget();
        QInputMethodQueryEvent query(Qt::ImEnabled);
        if (focus)
            QCoreApplication::sendEvent(focus, &query);
        if (!focus || !focus->testAttribute(Qt::WA_InputMethodEnabled) || !query.value(Qt::ImEnabled).toBool()) {
            count(QStringLiteral("passed over"));
            return;
        }
        ++m_tally.perWindow[WindowLabel(focus)];
        count(QStringLiteral("input-method texts"));
        QInputMethodEvent commit;
        commit.setCommitString(e.commitText);
        QCoreApplication::sendEvent(focus, &commit);
        return;
    }
    case Kind::Key: {
        QWidget *window = KeyWindow();
        if (!window || !window->windowHandle()) {
            count(QStringLiteral("passed over"));
            return;
        }
        ++m_tally.perWindow[WindowLabel(QApplication::focusWidget() ? QApplication::focusWidget() : window)];
        if (e.key >= Qt::Key_F1 && e.key <= Qt::Key_F12)
            count(QStringLiteral("F-keys"));
        if (e.modifiers & (Qt::ControlModifier | Qt::AltModifier))
            count(e.modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier) || e.modifiers.testFlag(Qt::ShiftModifier)
                      ? QStringLiteral("keys with Ctrl or Alt mixed with another modifier")
                      : QStringLiteral("keys with Ctrl or Alt"));
        if (e.key == Qt::Key_Escape && qobject_cast<QMessageBox *>(window))
            count(QStringLiteral("Escape in a message box"));
        const bool presses = e.key == Qt::Key_Space || e.key == Qt::Key_Return || e.key == Qt::Key_Enter;
        if (presses && !e.modifiers.testFlag(Qt::ControlModifier) && !QApplication::activePopupWidget()
            && IsSaveButton(QApplication::focusWidget()))
            save = SaveCheck::before(QApplication::focusWidget());
        SendKey(e.key, e.modifiers);
        break;
    }
    default: {
        QWidget *target = WidgetAtPath(e.target);
        QPoint local(int(e.at.x() * (target ? target->width() - 1 : 0)),
                     int(e.at.y() * (target ? target->height() - 1 : 0)));
        if (auto *view = qobject_cast<QAbstractItemView *>(target); view && view->model() && e.kind == Kind::Cell) {
            const QRect cell = view->visualRect(view->model()->index(e.row, e.column));
            target = view->viewport();
            local = cell.center();
            if (!cell.isValid() || !target->rect().contains(local))
                target = nullptr;
        }
        if (!target || !OnShow(target) || !target->window()->windowHandle()) {
            count(QStringLiteral("passed over"));
            return;
        }
        ++m_tally.perWindow[WindowLabel(target)];
        QWidget *window = target->window();
        QWindow *handle = window->windowHandle();
        const QPoint at = target->mapTo(window, local);
        const bool leftClick = e.kind == Kind::Click || e.kind == Kind::Cell || e.kind == Kind::DoubleClick;
        if (QWidget *under = window->childAt(at); leftClick && IsSaveButton(under))
            save = SaveCheck::before(under);
        switch (e.kind) {
        case Kind::DoubleClick: {
            count(QStringLiteral("double clicks"));
            RestOfDoubleClick dropped(window);
            QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
            break;
        }
        case Kind::RightClick:
            count(QStringLiteral("right clicks"));
            QTest::mouseClick(handle, Qt::RightButton, {}, at);
            break;
        case Kind::Wheel: {
            count(QStringLiteral("wheel turns"));
            // A closed list, date box or tab strip without the keys keeps its value
            // under the wheel, which goes on to the view around it.
            QPointer<QWidget> turned;
            for (QWidget *w = window->childAt(at); w && w != window && !turned; w = w->parentWidget())
                if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTabBar *>(w))
                    turned = w;
            const QWidget *focus = QApplication::focusWidget();
            if (turned && (turned == focus || turned->isAncestorOf(focus) || QApplication::activePopupWidget()))
                turned = nullptr;
            const QString was = turned ? WheelValue(turned) : QString();
            // As TurnWheel sends it: spontaneous, to the window, which hands it on.
            QWheelEvent wheel(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, e.delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(handle, &wheel);
            if (turned && WheelValue(turned) != was && m_fault.isEmpty() && !m_ignored.contains(QStringLiteral("wheel:")))
                m_fault = QStringLiteral("wheel: %1 without the keys went from %2 to %3")
                              .arg(Describe(turned), was, WheelValue(turned));
            break;
        }
        case Kind::Drag: {
            count(QStringLiteral("drags"));
            const QPoint end = target->mapTo(window, QPoint(int(e.to.x() * (target->width() - 1)),
                                                            int(e.to.y() * (target->height() - 1))));
            const QPointer<QWidget> guard(window);
            QTest::mousePress(handle, Qt::LeftButton, {}, at);
            if (guard && guard->windowHandle())
                QTest::mouseMove(guard->windowHandle(), (at + end) / 2);
            // A drag-and-drop that starts here is let go from inside its own loop.
            m_release = PendingRelease{guard, end};
            if (guard && guard->windowHandle())
                QTest::mouseMove(guard->windowHandle(), end);
            if (m_release) {
                m_release.reset();
                if (guard && guard->windowHandle())
                    QTest::mouseRelease(guard->windowHandle(), Qt::LeftButton, {}, end);
            }
            break;
        }
        default:
            QTest::mouseClick(handle, Qt::LeftButton, {}, at);
            break;
        }
        break;
    }
    }
    if (!save.armed())
        return;
    count(QStringLiteral("presses to save or delete"));
    QStringList texts;
    for (qsizetype i = said; i < m_prompts.messages.size(); ++i)
        texts << m_prompts.messages[i].text;
    if (const std::optional<QString> fault = save.after(texts)) {
        count(QStringLiteral("saves checked"));
        count(QStringLiteral("checked: ") + save.label());
        if (!fault->isEmpty() && !m_ignored.contains(QStringLiteral("save:")))
            m_fault = QStringLiteral("save: ") + save.label() + QStringLiteral(": ") + *fault;
    }
}

QString RandomUser::check()
{
    for (QWidget *top : m_ignored.contains(QStringLiteral("date box:")) ? QWidgetList() : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QDateEdit *box : top->findChildren<QDateEdit *>()) {
            if (box->isVisible() && !DateShownAs(box->text(), box->date()))
                return QStringLiteral("date box: %1 shows %2 and holds %3")
                    .arg(Describe(box), box->text(), box->date().toString(Qt::ISODate));
        }
    }
    if (QApplication::activePopupWidget() || m_ignored.contains(QStringLiteral("focus:")))
        return {};
    // The main window with no task window open has nothing to give the keys to.
    if (MainWindow *main = MainWindow::instance(); main && QApplication::activeWindow() == main && SubWindows().isEmpty())
        return {};
    // The offscreen platform, which has no window manager, activates nothing when
    // the active window closes: as a window manager does, the keyboard goes to the
    // window beneath (under X the window manager decides, and this is checked too).
    if (!QApplication::activeWindow() && QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        QWidget *beneath = QApplication::activeModalWidget();
        if (!beneath)
            beneath = MainWindow::instance();
        if (beneath && beneath->isVisible()) {
            ++m_tally.tally[QStringLiteral("windows activated as by a window manager")];
            beneath->activateWindow();
            (void)QTest::qWaitFor([beneath] { return QApplication::activeWindow() == beneath; }, 1000);
        }
    }
    // A window manager activates in its own time: the keys must be back within a
    // second, as a user who pauses would find them.
    if (!focusFault().isEmpty())
        (void)QTest::qWaitFor([] { return focusFault().isEmpty(); }, 1000);
    return focusFault();
}

// A control on show in the active window has the keys.
QString RandomUser::focusFault()
{
    QWidget *active = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    if (!active)
        return QStringLiteral("focus: no window is active");
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != active)
        return QStringLiteral("focus: %1 is active over the open %2").arg(WindowLabel(active), WindowLabel(modal));
    if (!focus)
        return QStringLiteral("focus: no control of %1 has the keys").arg(WindowLabel(active));
    if (!focus->isVisible())
        return QStringLiteral("focus: %1 has the keys, hidden").arg(Describe(focus));
    if (focus->window() != active)
        return QStringLiteral("focus: %1 has the keys outside the active %2").arg(Describe(focus), WindowLabel(active));
    return {};
}

QList<UserEvent> ShortestFailing(QList<UserEvent> events,
                                 const std::function<int(const QList<QList<UserEvent>> &)> &firstFailing,
                                 int maxTries, int batch)
{
    int parts = 2;
    int tries = 0;
    while (events.size() >= 2 && tries < maxTries) {
        const qsizetype chunk = (events.size() + parts - 1) / parts;
        QList<QList<UserEvent>> candidates;
        for (qsizetype start = 0; start < events.size(); start += chunk)
            candidates << events.mid(0, start) + events.mid(start + chunk);
        bool shorter = false;
        for (qsizetype i = 0; i < candidates.size() && tries < maxTries; i += batch) {
            const QList<QList<UserEvent>> wave = candidates.mid(i, qMin<qsizetype>(batch, maxTries - tries));
            tries += int(wave.size());
            if (const int failing = firstFailing(wave); failing >= 0) {
                events = wave[failing];
                parts = qMax(parts - 1, 2);
                shorter = true;
                break;
            }
        }
        if (!shorter) {
            if (parts >= events.size())
                break;
            parts = int(qMin<qsizetype>(events.size(), qsizetype(parts) * 2));
        }
    }
    return events;
}
