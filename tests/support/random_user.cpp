#include "support/random_user.h"

#include "shell/main_window.h"
#include "support/save_check.h"
#include "support/test_env.h"
#include "support/user_tasks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <unistd.h>

namespace {

quint32 g_runSeed = 0;
int g_runEvents = 0;

// Only what a signal handler may call: digits by hand and write().
void WriteNumber(unsigned long n)
{
    char digits[24];
    int i = sizeof digits;
    do {
        digits[--i] = char('0' + n % 10);
        n /= 10;
    } while (n && i > 0);
    (void)!write(STDERR_FILENO, digits + i, sizeof digits - i);
}

void CrashNote(int signal)
{
    const char head[] = "\nThe random user's run ended the program (a crash, or a hang stopped); replay with CORVANE_RANDOM_SEED=";
    (void)!write(STDERR_FILENO, head, sizeof head - 1);
    WriteNumber(g_runSeed);
    const char middle[] = " CORVANE_RANDOM_EVENTS=";
    (void)!write(STDERR_FILENO, middle, sizeof middle - 1);
    WriteNumber(unsigned(g_runEvents));
    (void)!write(STDERR_FILENO, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

struct WeightedKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
    int weight;
};

// Digits and separators most, since dates and amounts are typed; then the keys
// that move, press, close and open.
const WeightedKey kKeys[] = {
    {Qt::Key_0, {}, 4}, {Qt::Key_1, {}, 5}, {Qt::Key_2, {}, 5}, {Qt::Key_3, {}, 3}, {Qt::Key_4, {}, 2},
    {Qt::Key_5, {}, 2}, {Qt::Key_6, {}, 2}, {Qt::Key_7, {}, 2}, {Qt::Key_8, {}, 2}, {Qt::Key_9, {}, 3},
    {Qt::Key_Minus, {}, 2}, {Qt::Key_A, {}, 2}, {Qt::Key_X, {}, 1},
    {Qt::Key_Tab, {}, 8}, {Qt::Key_Backtab, Qt::ShiftModifier, 5},
    {Qt::Key_Left, {}, 4}, {Qt::Key_Right, {}, 4}, {Qt::Key_Up, {}, 3}, {Qt::Key_Down, {}, 4},
    {Qt::Key_Return, {}, 6}, {Qt::Key_Escape, {}, 3}, {Qt::Key_Space, {}, 5},
    {Qt::Key_Backspace, {}, 5}, {Qt::Key_Delete, {}, 2},
    {Qt::Key_PageUp, {}, 2}, {Qt::Key_PageDown, {}, 2},
    {Qt::Key_PageUp, Qt::ControlModifier, 2}, {Qt::Key_PageDown, Qt::ControlModifier, 2},
    {Qt::Key_F4, {}, 2}, {Qt::Key_Down, Qt::AltModifier, 2},
};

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

// The controls of a window a click can aim at: what a user sees and points to.
void Clickables(QWidget *top, QList<QWidget *> &out)
{
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (w->window() != top->window() || !OnShow(w))
            continue;
        if (qobject_cast<QHeaderView *>(w))
            continue;
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            if (OnShow(view->viewport()))
                out << view->viewport();
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                   || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                   || qobject_cast<QTabBar *>(w)) {
            // A spin box's own line edit is reached through the box.
            if (!qobject_cast<QLineEdit *>(w) || !qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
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

} // namespace

void PrintRunOnCrash(quint32 seed)
{
    g_runSeed = seed;
    g_runEvents = 0;
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM})
        std::signal(signal, CrashNote);
}

QString UserEvent::text() const
{
    switch (kind) {
    case Kind::Key:
        return QStringLiteral("key ") + QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString();
    case Kind::Click:
        return QStringLiteral("click %1 %2 %3").arg(target).arg(at.x(), 0, 'f', 3).arg(at.y(), 0, 'f', 3);
    case Kind::Cell:
        return QStringLiteral("cell %1 %2 %3").arg(target).arg(row).arg(column);
    case Kind::Close:
        return QStringLiteral("close");
    case Kind::Commit:
        return QStringLiteral("commit ") + commitText;
    }
    return {};
}

std::optional<UserEvent> UserEvent::fromText(const QString &line)
{
    if (line.startsWith(QStringLiteral("commit "))) {
        UserEvent e;
        e.kind = Kind::Commit;
        e.commitText = line.mid(7).trimmed();
        return e;
    }
    const QStringList parts = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    UserEvent e;
    if (parts.size() == 1 && parts[0] == QStringLiteral("close")) {
        e.kind = Kind::Close;
        return e;
    }
    if (parts.size() == 2 && parts[0] == QStringLiteral("key")) {
        const QKeySequence seq = QKeySequence::fromString(parts[1]);
        if (seq.isEmpty())
            return std::nullopt;
        e.key = seq[0].key();
        e.modifiers = seq[0].keyboardModifiers();
        return e;
    }
    if (parts.size() == 4 && parts[0] == QStringLiteral("cell")) {
        e.kind = Kind::Cell;
        e.target = parts[1];
        e.row = parts[2].toInt();
        e.column = parts[3].toInt();
        return e;
    }
    if (parts.size() == 4 && parts[0] == QStringLiteral("click")) {
        e.kind = Kind::Click;
        e.target = parts[1];
        e.at = QPointF(parts[2].toDouble(), parts[3].toDouble());
        return e;
    }
    return std::nullopt;
}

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
    drive(nullptr);
    UserRun run = m_tally;
    run.events = m_events.mid(0, m_next);
    run.fault = m_fault;
    run.faultAt = m_faultAt;
    return run;
}

void RandomUser::drive(QWidget *dialog)
{
    const QPointer<QWidget> open(dialog);
    int inDialog = 0;
    while (m_fault.isEmpty()) {
        if (dialog ? !open || !open->isVisible() : !m_window)
            return;
        const std::optional<UserEvent> e = nextEvent(dialog, inDialog++);
        if (!e)
            break;
        const qsizetype index = m_next - 1;
        deliverWatched(*e);
        if (!m_fault.isEmpty()) {
            // Found here, or already in a dialog this event opened.
            if (m_faultAt < 0)
                m_faultAt = index;
            break;
        }
        // A dialog that closed is checked once the window beneath has taken it back.
        if (dialog && (!open || !open->isVisible()))
            return;
        Settle();
        // The offscreen platform makes a pop-up the active window when it opens, and
        // leaves it so when it closes; under a window manager a pop-up never takes
        // the activation, which stays with the window beneath.
        if (QWidget *active = QApplication::activeWindow();
            active && active->windowType() == Qt::Popup && active != QApplication::activePopupWidget()) {
            if (QWidget *beneath = dialog ? dialog : m_window ? m_window->window() : nullptr) {
                QApplication::setActiveWindow(beneath);
                Settle();
            }
        }
        if (!m_window) {
            // The window closed: the user goes on in the one beneath, if any.
            ++m_tally.windowsClosed;
            QMdiSubWindow *beneath = MainWindow::instance() ? MainWindow::instance()->mdiArea()->activeSubWindow() : nullptr;
            m_window = beneath ? beneath->widget() : nullptr;
            if (!m_window)
                return;
        }
        m_fault = check();
        if (!m_fault.isEmpty())
            m_faultAt = index;
    }
    // The run ends here: the dialogs and menus still open close as by their close box.
    if (open && open->isVisible())
        open->close();
}

std::optional<UserEvent> RandomUser::nextEvent(QWidget *dialog, int inDialog)
{
    if (m_next < m_events.size())
        return m_events[m_next++];
    if (!m_generating || m_events.size() >= m_count)
        return std::nullopt;
    m_events << pick(dialog, inDialog);
    g_runEvents = int(m_events.size());
    return m_events[m_next++];
}

UserEvent RandomUser::pick(QWidget *dialog, int inDialog)
{
    UserEvent e;
    // A piece of work goes first, in the window and in every dialog, list or
    // message box that opens during it; a new one begins now and then, never
    // inside a pop-up.
    if (!m_task && m_random.bounded(1000) < kTaskPerMille && !(dialog && inDialog >= kDialogEvents)
        && !QApplication::activePopupWidget())
        m_task = PickTask(dialog ? dialog : m_window.data(), m_random);
    if (m_task && !(dialog && inDialog >= 2 * kDialogEvents)) {
        if (std::optional<UserEvent> next = m_task->next(m_random)) {
            ++m_tally.taskEvents;
            return *next;
        }
    }
    m_task.reset();
    if (dialog && (inDialog >= kDialogEvents || m_random.bounded(100) < 1)) {
        e.kind = UserEvent::Kind::Close;
        return e;
    }
    if (m_random.bounded(100) < 35) {
        QList<QWidget *> targets;
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *top = dialog ? dialog : m_window.data();
        if (popup) {
            targets << popup;
            Clickables(popup, targets);
        }
        // Now and then a click beside an open pop-up, which closes it.
        if (!popup || m_random.bounded(10) == 0) {
            Clickables(top, targets);
            if (auto *frame = qobject_cast<QMdiSubWindow *>(top->parentWidget()); frame && !dialog)
                targets << frame;
        }
        if (!targets.isEmpty()) {
            QWidget *target = targets[m_random.bounded(int(targets.size()))];
            // 退出 ends the run on that window: the user aims at it less often.
            if (auto *button = qobject_cast<QAbstractButton *>(target);
                button && button->text().remove(u' ') == QStringLiteral("退出"))
                target = targets[m_random.bounded(int(targets.size()))];
            // Half the clicks on a view aim at one of its cells.
            auto *view = qobject_cast<QAbstractItemView *>(target->parentWidget());
            if (view && view->viewport() == target && view->model() && view->model()->rowCount() > 0
                && view->model()->columnCount() > 0 && m_random.bounded(2) == 0) {
                e.kind = UserEvent::Kind::Cell;
                e.target = WidgetPath(view);
                e.row = m_random.bounded(view->model()->rowCount());
                e.column = m_random.bounded(view->model()->columnCount());
                return e;
            }
            e.kind = UserEvent::Kind::Click;
            e.target = WidgetPath(target);
            // Kept to the three decimals printed, so that a printed run replays as it ran.
            const auto share = [this] { return m_random.bounded(1001) / 1000.0; };
            e.at = QPointF(share(), share());
            // A sub-window's frame is aimed at its title bar.
            if (auto *frame = qobject_cast<QMdiSubWindow *>(target); frame && frame->widget())
                e.at.setY(std::round(e.at.y() * frame->widget()->y() / qMax(1, frame->height()) * 1000) / 1000);
            return e;
        }
    }
    int total = 0;
    for (const WeightedKey &k : kKeys)
        total += k.weight;
    int r = m_random.bounded(total);
    for (const WeightedKey &k : kKeys) {
        if ((r -= k.weight) < 0) {
            e.key = k.key;
            e.modifiers = k.modifiers;
            break;
        }
    }
    return e;
}

void RandomUser::deliverWatched(const UserEvent &e)
{
    // A dialog, or a pop-up menu (a calendar's month list), that opens runs its own
    // event loop until it closes: the user goes on in it from there.
    const QPointer<QWidget> modalBefore = QApplication::activeModalWidget();
    const QPointer<QWidget> popupBefore = QApplication::activePopupWidget();
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *modal = QApplication::activeModalWidget();
        if (popup && popup != popupBefore && popup->isVisible()) {
            watcher.stop();
            drive(popup);
        } else if (modal && modal != modalBefore && modal->isVisible()) {
            watcher.stop();
            ++m_tally.dialogs;
            // As a window manager does, the new window gets the keyboard.
            modal->activateWindow();
            (void)QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }, 2000);
            drive(modal);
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
    if (e.kind == UserEvent::Kind::Close) {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        else if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        return;
    }
    if (e.kind == UserEvent::Kind::Commit) {
        // As the platform sends it: to the focus widget, when it takes input methods.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !focus->testAttribute(Qt::WA_InputMethodEnabled)) {
            ++m_tally.passedOver;
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(e.commitText);
        QCoreApplication::sendEvent(focus, &commit);
        return;
    }
    if (e.kind == UserEvent::Kind::Key) {
        QWidget *window = KeyWindow();
        if (!window || !window->windowHandle()) {
            ++m_tally.passedOver;
            return;
        }
        const bool presses = e.key == Qt::Key_Space || e.key == Qt::Key_Return || e.key == Qt::Key_Enter;
        if (presses && !QApplication::activePopupWidget() && IsSaveButton(QApplication::focusWidget()))
            save = SaveCheck::before(QApplication::focusWidget());
        QTest::keyClick(window->windowHandle(), Qt::Key(e.key), e.modifiers);
    } else {
        QWidget *target = WidgetAtPath(e.target);
        QPoint local(int(e.at.x() * (target ? target->width() - 1 : 0)),
                     int(e.at.y() * (target ? target->height() - 1 : 0)));
        if (auto *view = qobject_cast<QAbstractItemView *>(target); view && view->model() && e.kind == UserEvent::Kind::Cell) {
            const QRect cell = view->visualRect(view->model()->index(e.row, e.column));
            target = view->viewport();
            local = cell.center();
            if (!cell.isValid() || !target->rect().contains(local))
                target = nullptr;
        }
        if (!target || !OnShow(target)) {
            ++m_tally.passedOver;
            return;
        }
        QWidget *window = target->window();
        const QPoint at = target->mapTo(window, local);
        if (!window->windowHandle())
            return;
        if (QWidget *under = window->childAt(at); IsSaveButton(under))
            save = SaveCheck::before(under);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }
    if (!save.armed())
        return;
    ++m_tally.savePresses;
    QStringList texts;
    for (qsizetype i = said; i < m_prompts.messages.size(); ++i)
        texts << m_prompts.messages[i].text;
    if (const std::optional<QString> fault = save.after(texts)) {
        ++m_tally.saves;
        ++m_tally.checked[save.label()];
        if (!fault->isEmpty() && !m_ignored.contains(QStringLiteral("save:")))
            m_fault = QStringLiteral("save: ") + save.label() + QStringLiteral(": ") + *fault;
    }
}

QString RandomUser::check() const
{
    for (QWidget *top : m_ignored.contains(QStringLiteral("date box:")) ? QWidgetList() : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QDateEdit *box : top->findChildren<QDateEdit *>()) {
            if (box->isVisible() && !DateShownAs(box->text(), box->date()))
                return QStringLiteral("date box: %1 shows %2 and holds %3")
                    .arg(WidgetPath(box), box->text(), box->date().toString(Qt::ISODate));
        }
    }
    if (QApplication::activePopupWidget() || m_ignored.contains(QStringLiteral("focus:")))
        return {};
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
        return QStringLiteral("focus: %1 is active over the open %2").arg(Base(active), Base(modal));
    if (!focus)
        return QStringLiteral("focus: no control of %1 has the keys").arg(Base(active));
    if (!focus->isVisible())
        return QStringLiteral("focus: %1 has the keys, hidden").arg(WidgetPath(focus));
    if (focus->window() != active)
        return QStringLiteral("focus: %1 has the keys outside the active %2").arg(WidgetPath(focus), Base(active));
    return {};
}

QList<UserEvent> ShortestFailing(QList<UserEvent> events, const QString &kind,
                                 const std::function<QString(const QList<UserEvent> &)> &fails, int maxTries)
{
    int parts = 2;
    int tries = 0;
    while (events.size() >= 2 && tries < maxTries) {
        const qsizetype chunk = (events.size() + parts - 1) / parts;
        bool shorter = false;
        for (qsizetype start = 0; start < events.size() && tries < maxTries; start += chunk) {
            QList<UserEvent> rest = events.mid(0, start) + events.mid(start + chunk);
            ++tries;
            if (fails(rest).startsWith(kind)) {
                events = rest;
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
