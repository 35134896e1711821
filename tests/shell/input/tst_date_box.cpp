#include "shell/input/date_box.h"

#include "date_box_reference.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Where the typing starts: the box entered by Tab or Shift+Tab, a click on the
// year, or the whole text selected.
enum class Start { Tab, Backtab, ClickOnYear, AllSelected, ClickOnMonth, ClickOnDay, End, Right };

const QDate kHeld(2026, 11, 15);

} // namespace

Q_DECLARE_METATYPE(Start)

// The date box between two text boxes, holding 15 November 2026: what it holds
// after typed keys, clicks and Tab.
class TestDateBox : public QObject
{
    Q_OBJECT

private:
    QWidget *m_window = nullptr;
    QLineEdit *m_before = nullptr;
    QDateEdit *m_box = nullptr;
    QLineEdit *m_after = nullptr;

    QLineEdit *Edit() const { return m_box->findChild<QLineEdit *>(); }

    // Types keys into the box: digits and separators as typed, '<' for Backspace,
    // 'X' for Delete, 'P' and 'N' for Page Up and Page Down, 'L' and 'R' for Left
    // and Right.
    void Type(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == u'L' || c == u'R')
                QTest::keyClick(m_box, c == u'L' ? Qt::Key_Left : Qt::Key_Right);
            else if (c == u'<')
                QTest::keyClick(m_box, Qt::Key_Backspace);
            else if (c == u'X')
                QTest::keyClick(m_box, Qt::Key_Delete);
            else if (c == u'P' || c == u'N')
                QTest::keyClick(m_box, c == u'P' ? Qt::Key_PageUp : Qt::Key_PageDown);
            else
                QTest::keyClick(m_box, c.toLatin1());
        }
    }

    // The calendar open over the box, and its grid of days, which has the keys.
    QWidget *CalendarDays() const
    {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return nullptr;
        auto *calendar = popup->findChild<QCalendarWidget *>();
        return calendar ? calendar->findChild<QAbstractItemView *>() : nullptr;
    }

    void EnterBox(Start start)
    {
        switch (start) {
        case Start::Tab:
            m_before->setFocus();
            QTest::keyClick(m_before, Qt::Key_Tab);
            break;
        case Start::Backtab:
            m_after->setFocus();
            QTest::keyClick(m_after, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Start::ClickOnYear:
        case Start::ClickOnMonth:
        case Start::ClickOnDay: {
            // Between the part's first and second digit.
            const QString before = start == Start::ClickOnYear    ? QStringLiteral("20")
                                   : start == Start::ClickOnMonth ? QStringLiteral("2026-1")
                                                                  : QStringLiteral("2026-11-1");
            const int x = Edit()->fontMetrics().horizontalAdvance(before) + 2;
            QTest::mouseClick(Edit(), Qt::LeftButton, {}, QPoint(x, Edit()->height() / 2));
            break;
        }
        case Start::End:
        case Start::Right:
            m_before->setFocus();
            QTest::keyClick(m_before, Qt::Key_Tab);
            QTest::keyClick(m_box, start == Start::End ? Qt::Key_End : Qt::Key_Right);
            break;
        case Start::AllSelected:
            m_before->setFocus();
            QTest::keyClick(m_before, Qt::Key_Tab);
            Edit()->selectAll();
            break;
        }
        QCOMPARE(QApplication::focusWidget(), m_box);
    }

    // Points of the frame around the text: neither the text nor the arrow.
    QList<QPair<QByteArray, QPoint>> FramePoints() const
    {
        const QRect text = Edit()->geometry();
        const int arrowLeft = CalendarArrowRect(m_box).left();
        const int w = m_box->width();
        const int h = m_box->height();
        return {{"left", {0, h / 2}},
                {"top", {text.center().x(), 0}},
                {"bottom", {text.center().x(), h - 1}},
                {"top left", {0, 0}},
                {"top, next to the arrow", {arrowLeft - 1, 0}},
                {"bottom, next to the arrow", {arrowLeft - 1, h - 1}},
                {"top right", {w - 1, 0}},
                {"bottom right", {w - 1, h - 1}}};
    }

    // A user pressing random keys and clicking at random in and around the box,
    // against the reference of its rule. A sequence is made on the reference alone
    // (what it does depends on whether the calendar is open, which the reference
    // knows) and then played on the box, so that it can be played again shortened.
    struct RandomUser
    {
        enum class Act {
            Type, Backspace, Delete, PageUp, PageDown, Left, Right, Up, Down, TabAround, F4, AltDown, AltUp,
            Enter, Escape, ClickPart, ClickDay, ReadButton, PeekButton, Commit
        };
        struct Action
        {
            Act act;
            QChar typed = {};
            int part = 0;
            QDate day = {};
            QString committed = {}; // by an input method, with its preedit
            QString preedit = {};
        };
        struct Sequence
        {
            QDate held;
            int start = 0; // index into kStarts
            QList<Action> actions;
        };
        struct Seen
        {
            int wholeFrom[3] = {};
            int firstYear = 0;
            int lastYear = 0;
            int afterRefusal = 0;
            int dayClicks = 0;
            int readClicks = 0;
            int peekClicks = 0;
            int deletes = 0;
            int altArrows = 0;
            int pageKeys = 0;
            int commits = 0;
            int committedOthers = 0; // characters the box does not take
        };

        struct StartAt
        {
            Start start;
            int part;
            const char *name;
        };
        static constexpr StartAt kStarts[] = {
            {Start::Tab, 0, "Tab"},          {Start::Backtab, 0, "Shift+Tab"},    {Start::ClickOnYear, 0, "click on the year"},
            {Start::AllSelected, 0, "all selected"}, {Start::ClickOnMonth, 1, "click on the month"},
            {Start::ClickOnDay, 2, "click on the day"}, {Start::End, 2, "End"}, {Start::Right, 1, "Right"}};

        TestDateBox &t;
        QPushButton *read;  // takes the focus, as 保存 does
        QPushButton *peek;  // reads the box without taking the focus
        QDate lastRead;
        Seen seen;

        explicit RandomUser(TestDateBox &test)
            : t(test)
            , read(new QPushButton(QStringLiteral("read"), t.m_window))
            , peek(new QPushButton(QStringLiteral("peek"), t.m_window))
        {
            peek->setFocusPolicy(Qt::NoFocus);
            t.m_window->layout()->addWidget(read);
            t.m_window->layout()->addWidget(peek);
            for (QPushButton *button : {read, peek})
                QObject::connect(button, &QPushButton::clicked, button, [this] { lastRead = t.m_box->date(); });
        }
        ~RandomUser()
        {
            delete read;
            delete peek;
        }

        static bool InCalendar(Act act)
        {
            return act == Act::Up || act == Act::Down || act == Act::Enter || act == Act::Escape || act == Act::ClickDay;
        }
        static bool InBoxAndCalendar(Act act)
        {
            return act == Act::Type || act == Act::Left || act == Act::Right || act == Act::PageUp || act == Act::PageDown;
        }

        // What the action does to the reference; false when it cannot be done there.
        static bool Press(DateBoxReference &ref, const Action &a)
        {
            using Key = DateBoxReference::Key;
            if (!InBoxAndCalendar(a.act) && InCalendar(a.act) != ref.calendarOpen)
                return false;
            switch (a.act) {
            case Act::Type: ref.press(a.typed.isDigit() ? Key::Digit : Key::Separator, a.typed); break;
            case Act::Backspace: ref.press(Key::Backspace); break;
            case Act::Delete: ref.press(Key::Delete); break;
            case Act::PageUp: ref.press(Key::PageUp); break;
            case Act::PageDown: ref.press(Key::PageDown); break;
            case Act::Left: ref.press(Key::Left); break;
            case Act::Right: ref.press(Key::Right); break;
            case Act::Up: ref.press(Key::Up); break;
            case Act::Down: ref.press(Key::Down); break;
            case Act::F4:
            case Act::AltDown:
            case Act::AltUp: ref.press(Key::Calendar); break;
            case Act::Enter: ref.press(Key::Enter); break;
            case Act::Escape: ref.press(Key::Escape); break;
            case Act::ClickPart: ref.click(a.part); break;
            case Act::ClickDay:
                if (a.day >= ref.minimum && a.day <= ref.maximum) // a day outside the box cannot be picked
                    ref.pick(a.day);
                break;
            case Act::TabAround:
            case Act::ReadButton: ref.press(Key::Tab); break; // left, and entered again by Tab
            case Act::PeekButton: break;
            case Act::Commit: ref.commit(a.committed); break;
            }
            return true;
        }

        static QString Describe(const Action &a)
        {
            switch (a.act) {
            case Act::Type: return QStringLiteral("'%1'").arg(a.typed);
            case Act::Backspace: return QStringLiteral("Backspace");
            case Act::Delete: return QStringLiteral("Delete");
            case Act::PageUp: return QStringLiteral("PageUp");
            case Act::PageDown: return QStringLiteral("PageDown");
            case Act::Left: return QStringLiteral("Left");
            case Act::Right: return QStringLiteral("Right");
            case Act::Up: return QStringLiteral("Up");
            case Act::Down: return QStringLiteral("Down");
            case Act::TabAround: return QStringLiteral("Tab+Shift+Tab");
            case Act::F4: return QStringLiteral("F4");
            case Act::AltDown: return QStringLiteral("Alt+Down");
            case Act::AltUp: return QStringLiteral("Alt+Up");
            case Act::Enter: return QStringLiteral("Enter");
            case Act::Escape: return QStringLiteral("Escape");
            case Act::ClickPart: return QStringLiteral("click-on-part-%1").arg(a.part);
            case Act::ClickDay: return QStringLiteral("click-on-%1").arg(a.day.toString(Qt::ISODate));
            case Act::ReadButton: return QStringLiteral("click-on-read");
            case Act::PeekButton: return QStringLiteral("click-on-peek");
            case Act::Commit:
                return a.preedit.isEmpty() ? QStringLiteral("commit(%1)").arg(a.committed)
                                           : QStringLiteral("commit(%1|preedit %2)").arg(a.committed, a.preedit);
            }
            return {};
        }

        QString describe(const Sequence &s) const
        {
            QStringList keys;
            for (const Action &a : s.actions)
                keys << Describe(a);
            return QStringLiteral("held %1, entered by %2: %3")
                .arg(s.held.toString(Qt::ISODate), QLatin1String(kStarts[s.start].name), keys.join(u' '));
        }

        // Keys typed, one action each.
        static void TypeKeys(QList<Action> &move, const QString &keys)
        {
            for (QChar c : keys)
                move << Action{Act::Type, c};
        }

        // A whole date, or most of one, often impossible, often of the box's first
        // or last year, in one of the ways a date is typed.
        QString WholeDate(QRandomGenerator &random)
        {
            const quint32 pickYear = random.bounded(100);
            const int year = pickYear < 25 ? 1752 : pickYear < 45 ? 9999 : pickYear < 52 ? 1753 : random.bounded(1752, 10000);
            seen.firstYear += year == 1752;
            seen.lastYear += year == 9999;
            const int bad[] = {0, 13, 19};
            const int month = random.bounded(100) < 88 ? random.bounded(1, 13) : bad[random.bounded(3)];
            const int badDays[] = {0, 29, 30, 31, 32, 35};
            const int day = random.bounded(100) < 80 ? random.bounded(1, 29) : badDays[random.bounded(6)];
            switch (random.bounded(6)) {
            case 0: return QString::asprintf("%04d-%02d-%02d", year, month, day);
            case 1: return QString::asprintf("%d-%d-%d", year, month, day);
            case 2: return QString::asprintf("%04d%02d%02d", year, month, day);
            case 3: return QString::asprintf("%04d/%02d/%02d", year, month, day);
            case 4: return QString::asprintf("%04d.%d.%d", year, month, day);
            default: return QString::asprintf("%04d-%02d", year, month);
            }
        }

        static QList<Action> One(Action a) { return {a}; }

        // Text an input method commits: one to three characters, mostly digits
        // and separators, now and then a Chinese one; sometimes with a text
        // still being composed, or that alone.
        Action Committed(QRandomGenerator &random)
        {
            ++seen.commits;
            Action a{Act::Commit};
            const quint32 shape = random.bounded(100);
            if (shape < 20)
                a.preedit = shape < 5 ? QStringLiteral("ri") : QStringLiteral("r");
            if (shape < 5)
                return a;
            const QString others = QStringLiteral("年月日水");
            for (int i = 0, n = random.bounded(1, 4); i < n; ++i) {
                const quint32 kind = random.bounded(100);
                if (kind < 68) {
                    a.committed += QChar(u'0' + random.bounded(10));
                } else if (kind < 85) {
                    a.committed += QLatin1Char("-/."[random.bounded(3)]);
                } else {
                    a.committed += others[random.bounded(int(others.size()))];
                    ++seen.committedOthers;
                }
            }
            return a;
        }

        // The next few actions, as the reference stands.
        QList<Action> nextMove(QRandomGenerator &random, const DateBoxReference &ref)
        {
            const quint32 roll = random.bounded(100);
            if (ref.calendarOpen) {
                const Act moves[] = {Act::Left, Act::Right, Act::Up, Act::Down};
                if (roll < 30)
                    return One({moves[random.bounded(4)]});
                if (roll < 42)
                    return One({random.bounded(2) ? Act::PageUp : Act::PageDown});
                if (roll < 50)
                    return One({Act::Type, QChar(u'0' + random.bounded(10))});
                if (roll < 62)
                    return One({Act::Enter});
                if (roll < 72)
                    return One({Act::Escape});
                // A day on the page shown: of its month, or the last of the month
                // before or the first of the next, which every page shows.
                ++seen.dayClicks;
                const QDate first(ref.calendar.year(), ref.calendar.month(), 1);
                const quint32 which = random.bounded(100);
                const QDate day = which < 15   ? first.addDays(-1)
                                  : which < 30 ? first.addMonths(1)
                                               : first.addDays(random.bounded(first.daysInMonth()));
                return One({Act::ClickDay, {}, 0, day});
            }
            QList<Action> move;
            if (random.bounded(100) < 8)
                return One(Committed(random));
            if (roll < 26) {
                const int part = random.bounded(3);
                move << Action{Act::ClickPart, {}, part};
                ++seen.wholeFrom[part];
                TypeKeys(move, WholeDate(random));
                return move;
            }
            if (roll < 36) {
                // A part refused at once, then keys typed after it.
                const int part = random.bounded(3);
                move << Action{Act::ClickPart, {}, part};
                const char *bad[3][3] = {{"0026", "1751", "0999"}, {"13", "00", "19"}, {"00", "32", "35"}};
                TypeKeys(move, QLatin1String(bad[part][random.bounded(3)]));
                const char *after = "0123456789012-";
                for (int i = 0, n = random.bounded(1, 7); i < n; ++i)
                    move << Action{Act::Type, QLatin1Char(after[random.bounded(int(qstrlen(after)))])};
                if (random.bounded(2)) {
                    move << Action{Act::Backspace};
                    for (int i = 0, n = random.bounded(3); i < n; ++i)
                        move << Action{Act::Type, QChar(u'0' + random.bounded(10))};
                }
                return move;
            }
            if (roll < 50) {
                const char *keys = "01234567890123012-/.";
                return One({Act::Type, QLatin1Char(keys[random.bounded(int(qstrlen(keys)))])});
            }
            if (roll < 56)
                return One({Act::Backspace});
            if (roll < 60) {
                ++seen.deletes;
                return One({Act::Delete});
            }
            if (roll < 66) {
                ++seen.pageKeys;
                return One({random.bounded(2) ? Act::PageUp : Act::PageDown});
            }
            if (roll < 72)
                return One({random.bounded(2) ? Act::Left : Act::Right});
            if (roll < 76)
                return One({Act::TabAround});
            if (roll < 82) {
                const Act open[] = {Act::F4, Act::AltDown, Act::AltUp};
                const Act act = open[random.bounded(3)];
                seen.altArrows += act != Act::F4;
                return One({act});
            }
            if (roll < 87) {
                ++seen.readClicks;
                return One({Act::ReadButton});
            }
            if (roll < 91) {
                ++seen.peekClicks;
                return One({Act::PeekButton});
            }
            if (roll < 95)
                return One({Act::ClickPart, {}, int(random.bounded(3))});
            // A year alone, often the box's first or last.
            const char *years[] = {"1752", "9999", "1753", "2024"};
            const int y = random.bounded(4);
            seen.firstYear += y == 0;
            seen.lastYear += y == 1;
            move << Action{Act::ClickPart, {}, 0};
            TypeKeys(move, QLatin1String(years[y]));
            return move;
        }

        Sequence generate(QRandomGenerator &random)
        {
            const QDate dates[] = {kHeld,         {2026, 3, 31}, {2026, 1, 31}, {2024, 2, 29},
                                   {2025, 12, 31}, {2000, 3, 1}, {1752, 9, 20}, {9999, 12, 20}};
            Sequence s{dates[random.bounded(int(std::size(dates)))], int(random.bounded(int(std::size(kStarts))))};
            DateBoxReference ref(s.held, kStarts[s.start].part);
            for (int moves = random.bounded(3, 9); moves > 0; --moves)
                for (const Action &a : nextMove(random, ref)) {
                    if ((a.act == Act::Type || a.act == Act::Commit) && ref.refused())
                        ++seen.afterRefusal;
                    Press(ref, a);
                    s.actions << a;
                }
            if (ref.calendarOpen)
                s.actions << Action{Act::Escape};
            s.actions << Action{Act::TabAround};
            return s;
        }

        // The date the box's text reads as, if it is one of the box's dates; a part
        // half typed is read as it stands ("2026-1-5").
        static std::optional<QDate> ReadShown(const QString &text, const DateBoxReference &ref)
        {
            const QStringList parts = text.split(u'-');
            if (parts.size() != 3)
                return std::nullopt;
            int v[3];
            for (int i = 0; i < 3; ++i) {
                bool ok = false;
                v[i] = parts[i].toInt(&ok);
                if (!ok || parts[i].isEmpty())
                    return std::nullopt;
            }
            const QDate d(v[0], v[1], v[2]);
            if (!d.isValid() || d < ref.minimum || d > ref.maximum)
                return std::nullopt;
            return d;
        }

        // The box against the reference: whether the calendar is open, the date
        // held, and the date shown.
        QString check(const DateBoxReference &ref) const
        {
            if (bool(QApplication::activePopupWidget()) != ref.calendarOpen)
                return QStringLiteral("the calendar is %1").arg(ref.calendarOpen ? "closed" : "open");
            const QDate held = t.m_box->date();
            const QString text = t.m_box->text();
            if (held != ref.date())
                return QStringLiteral("the box holds %1 and shows %2, the rule holds %3")
                    .arg(held.toString(Qt::ISODate), text, ref.date().toString(Qt::ISODate));
            const std::optional<QDate> shown = ReadShown(text, ref);
            const bool showsHeld = ref.typing && !ref.refused() ? (shown ? *shown == held : held == ref.from)
                                                                : text == held.toString(u"yyyy-MM-dd");
            if (!showsHeld)
                return QStringLiteral("the box shows %1 and holds %2").arg(text, held.toString(Qt::ISODate));
            if (ref.calendarOpen)
                return {};
            const int highlighted = HighlightedPart(t.Edit());
            if (highlighted != ref.nextPart())
                return QStringLiteral("the box shows %1 with part %2 highlighted (\"%3\", cursor at %4); the next key "
                                      "types into part %5")
                    .arg(text)
                    .arg(highlighted)
                    .arg(t.Edit()->selectedText())
                    .arg(t.Edit()->cursorPosition())
                    .arg(ref.nextPart());
            // Up and Down step the part highlighted (with the whole text selected,
            // the one the cursor is at).
            if (!ref.typing && t.Edit()->selectedText() != text && t.m_box->currentSectionIndex() != ref.part)
                return QStringLiteral("Up and Down would step part %1 while part %2 is highlighted")
                    .arg(t.m_box->currentSectionIndex())
                    .arg(ref.part);
            return {};
        }

        // The part the box highlights: the one selected, or with nothing selected
        // (a part half typed, after a click) the one the cursor is in; the year
        // with the whole text selected, which typing replaces from the year; -1
        // when the selection is neither one whole part nor the whole text.
        static int HighlightedPart(const QLineEdit *edit)
        {
            const QString text = edit->text();
            const auto partAt = [&text](int at) { return int(text.left(at).count(u'-')); };
            if (!edit->hasSelectedText() || edit->selectedText() == text)
                return partAt(edit->hasSelectedText() ? 0 : edit->cursorPosition());
            const int start = edit->selectionStart();
            const int end = start + int(edit->selectedText().size());
            const bool onePart = (start == 0 || text[start - 1] == u'-') && (end == text.size() || text[end] == u'-')
                                 && !edit->selectedText().contains(u'-');
            return onePart ? partAt(start) : -1;
        }

        // The cell of the open calendar that shows the day, found as a user finds it:
        // by its number, the days before the month's first at the top of the page,
        // those after its last at the bottom.
        static QModelIndex CellOf(QCalendarWidget *calendar, QAbstractItemView *view, QDate day)
        {
            const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
            const bool fromTheTop = day < first || (day < first.addMonths(1) && day.day() <= 14);
            const int firstRow = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
            const int firstColumn = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
            QModelIndex found;
            for (int row = firstRow; row < view->model()->rowCount(); ++row)
                for (int column = firstColumn; column < view->model()->columnCount(); ++column) {
                    const QModelIndex cell = view->model()->index(row, column);
                    if (cell.data().toInt() != day.day())
                        continue;
                    if (fromTheTop)
                        return cell;
                    found = cell;
                }
            return found;
        }

        // Plays the action on the box; an empty text when it went as the rule says.
        QString play(const Action &a, DateBoxReference &ref)
        {
            QWidget *focus = QApplication::focusWidget();
            const QString textBefore = t.m_box->text();
            if (!Press(ref, a))
                return QStringLiteral("skipped");
            switch (a.act) {
            case Act::Type: QTest::keyClick(focus, a.typed.toLatin1()); break;
            case Act::Backspace: QTest::keyClick(focus, Qt::Key_Backspace); break;
            case Act::Delete: QTest::keyClick(focus, Qt::Key_Delete); break;
            case Act::PageUp: QTest::keyClick(focus, Qt::Key_PageUp); break;
            case Act::PageDown: QTest::keyClick(focus, Qt::Key_PageDown); break;
            case Act::Left: QTest::keyClick(focus, Qt::Key_Left); break;
            case Act::Right: QTest::keyClick(focus, Qt::Key_Right); break;
            case Act::Up: QTest::keyClick(focus, Qt::Key_Up); break;
            case Act::Down: QTest::keyClick(focus, Qt::Key_Down); break;
            case Act::F4: QTest::keyClick(focus, Qt::Key_F4); break;
            case Act::AltDown: QTest::keyClick(focus, Qt::Key_Down, Qt::AltModifier); break;
            case Act::AltUp: QTest::keyClick(focus, Qt::Key_Up, Qt::AltModifier); break;
            case Act::Enter: QTest::keyClick(focus, Qt::Key_Return); break;
            case Act::Escape: QTest::keyClick(focus, Qt::Key_Escape); break;
            case Act::TabAround:
                QTest::keyClick(t.m_box, Qt::Key_Tab);
                if (QApplication::focusWidget() != t.m_after)
                    return QStringLiteral("Tab did not leave the box");
                QTest::keyClick(t.m_after, Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case Act::Commit: {
                // As the platform sends it: to the focus widget, when it takes
                // input methods.
                if (!focus->testAttribute(Qt::WA_InputMethodEnabled)
                    || !focus->inputMethodQuery(Qt::ImEnabled).toBool())
                    return QStringLiteral("the box takes no input method");
                QInputMethodEvent event(a.preedit, {});
                event.setCommitString(a.committed);
                QApplication::sendEvent(focus, &event);
                break;
            }
            case Act::ClickPart: {
                // Where the part lies in a whole date, which the box shows again
                // before the click places the cursor.
                const char *before[] = {"20", "2026-1", "2026-11-1"};
                const int x = t.Edit()->fontMetrics().horizontalAdvance(QLatin1String(before[a.part])) + 2;
                QTest::mouseClick(t.Edit(), Qt::LeftButton, {}, QPoint(x, t.Edit()->height() / 2));
                break;
            }
            case Act::ClickDay: {
                auto *calendar = QApplication::activePopupWidget()->findChild<QCalendarWidget *>();
                auto *view = calendar->findChild<QAbstractItemView *>();
                const QModelIndex cell = CellOf(calendar, view, a.day);
                if (!cell.isValid())
                    return QStringLiteral("the calendar shows no %1").arg(a.day.toString(Qt::ISODate));
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
                break;
            }
            case Act::ReadButton:
            case Act::PeekButton: {
                lastRead = {};
                QTest::mouseClick(a.act == Act::ReadButton ? read : peek, Qt::LeftButton);
                const std::optional<QDate> shownBefore = ReadShown(textBefore, ref);
                const std::optional<QDate> shownAfter = ReadShown(t.m_box->text(), ref);
                // The date read is the one on show at the click, and the one shown after.
                if (lastRead != t.m_box->date() || (shownAfter && lastRead != *shownAfter)
                    || (shownBefore && lastRead != *shownBefore))
                    return QStringLiteral("the button read %1; the box showed %2 before and %3 after")
                        .arg(lastRead.toString(Qt::ISODate), textBefore, t.m_box->text());
                if (a.act == Act::ReadButton) {
                    t.m_before->setFocus();
                    QTest::keyClick(t.m_before, Qt::Key_Tab);
                }
                break;
            }
            }
            if (QApplication::focusWidget() != t.m_box && !ref.calendarOpen)
                return QStringLiteral("the box lost the focus");
            return check(ref);
        }

        // Plays the sequence on the box from its start; an empty text when every
        // action went as the rule says.
        QString run(const Sequence &s)
        {
            if (QApplication::activePopupWidget())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            t.m_before->setFocus();
            t.m_box->setDate(s.held);
            t.EnterBox(kStarts[s.start].start);
            DateBoxReference ref(s.held, kStarts[s.start].part);
            for (qsizetype i = 0; i < s.actions.size(); ++i) {
                const QString failure = play(s.actions[i], ref);
                if (failure == u"skipped")
                    continue;
                if (!failure.isEmpty())
                    return QStringLiteral("after %1 (action %2): %3").arg(Describe(s.actions[i])).arg(i + 1).arg(failure);
            }
            return {};
        }

        // The sequence with every action left out whose leaving out still fails.
        Sequence shorten(Sequence s)
        {
            for (bool shorter = true; shorter;) {
                shorter = false;
                for (qsizetype i = s.actions.size() - 1; i >= 0; --i) {
                    Sequence fewer = s;
                    fewer.actions.removeAt(i);
                    if (!run(fewer).isEmpty()) {
                        s = fewer;
                        shorter = true;
                    }
                }
            }
            return s;
        }
    };

private slots:
    void init()
    {
        m_window = new QWidget;
        m_before = new QLineEdit(m_window);
        m_box = MakeDateBox(m_window, QStringLiteral("DTPicker1"));
        m_after = new QLineEdit(m_window);
        auto *layout = new QVBoxLayout(m_window);
        layout->addWidget(m_before);
        layout->addWidget(m_box);
        layout->addWidget(m_after);
        m_box->setDate(kHeld);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    void cleanup() { delete m_window; }

    void madeAsEveryDateBox()
    {
        QCOMPARE(m_box->objectName(), QStringLiteral("DTPicker1"));
        QCOMPARE(m_box->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(m_box->calendarPopup());
        QCOMPARE(m_box->text(), QStringLiteral("2026-11-15"));
    }

    // The date the box holds once the keys are typed and Tab has left it.
    void typedDateIsHeld_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("held");
        const struct
        {
            const char *keys;
            QDate held;
        } typed[] = {
            {"2026-01-05", {2026, 1, 5}},
            {"2025-12-31", {2025, 12, 31}},
            {"2026-11-03", {2026, 11, 3}},
            {"2024-02-29", {2024, 2, 29}},
            {"20260105", {2026, 1, 5}},
            {"2026-1-5", {2026, 1, 5}},
            {"2026-2-3", {2026, 2, 3}},
            {"2026-12-1", {2026, 12, 1}}, // a short last part, taken on Tab
            {"2026/01/05", {2026, 1, 5}},
            // Impossible: the box keeps its date.
            {"2026-02-30", kHeld},
            {"2026-02-29", kHeld},
            {"20260230", kHeld},
            {"2026-13-01", kHeld},
            {"2026-04-31", kHeld},
            {"2026-01-00", kHeld},
        };
        const struct
        {
            const char *name;
            Start start;
        } starts[] = {{"after Tab", Start::Tab},
                      {"after Shift+Tab", Start::Backtab},
                      {"after a click on the year", Start::ClickOnYear},
                      {"all selected", Start::AllSelected},
                      // A whole date typed from another part is taken from the year.
                      {"after a click on the month", Start::ClickOnMonth},
                      {"after a click on the day", Start::ClickOnDay},
                      {"after End", Start::End},
                      {"after Right", Start::Right}};
        for (const auto &s : starts)
            for (const auto &t : typed)
                QTest::addRow("%s: %s", s.name, t.keys) << s.start << QString::fromLatin1(t.keys) << t.held;
        // A part typed where the cursor is, without the year, is that part.
        QTest::newRow("month and day") << Start::ClickOnMonth << "12-31" << QDate(2026, 12, 31);
        QTest::newRow("month and day, digits alone") << Start::ClickOnMonth << "1231" << QDate(2026, 12, 31);
        QTest::newRow("month 1 and day") << Start::Right << "1-20" << QDate(2026, 1, 20);
        QTest::newRow("day 20") << Start::ClickOnDay << "20" << QDate(2026, 11, 20);
        QTest::newRow("day 19") << Start::End << "19" << QDate(2026, 11, 19);
        QTest::newRow("day 3") << Start::ClickOnDay << "3" << QDate(2026, 11, 3);
        // A part typed again is typed afresh; a whole date is one for any year.
        QTest::newRow("day typed again") << Start::ClickOnDay << "2021" << QDate(2026, 11, 21);
        QTest::newRow("day 19 then 09") << Start::End << "1909" << QDate(2026, 11, 9);
        QTest::newRow("day 20 then 21, then Tab") << Start::Right << "-2021" << QDate(2026, 11, 21);
        QTest::newRow("whole date of 2100 from the year") << Start::Tab << "2100-01-01" << QDate(2100, 1, 1);
        QTest::newRow("whole date of 1999 from the day") << Start::ClickOnDay << "1999-06-30" << QDate(1999, 6, 30);
        // A whole date whose digits are refused on the way, as any digits are.
        QTest::newRow("whole date of 2100 from the day, day 00 on the way")
            << Start::ClickOnDay << "2100-01-01" << kHeld;
        QTest::newRow("whole date of 1999 from the month, month 19 on the way")
            << Start::ClickOnMonth << "1999-06-30" << kHeld;
        QTest::newRow("whole date of 2100 from the day, digits alone") << Start::ClickOnDay << "21000101" << kHeld;
        QTest::newRow("month 2, then day 05") << Start::ClickOnMonth << "205" << QDate(2026, 2, 5);
        QTest::newRow("month 2 and day 5 with separators") << Start::Right << "2-5" << QDate(2026, 2, 5);
        QTest::newRow("month 13") << Start::ClickOnMonth << "13" << kHeld;
        QTest::newRow("day 32") << Start::ClickOnDay << "32" << kHeld;
        QTest::newRow("year 0026") << Start::Tab << "0026" << kHeld;
        QTest::newRow("a short year") << Start::Tab << "26-1-1" << kHeld;
        // Backspace takes back the last digit typed, and the separators after it.
        QTest::newRow("Backspace after a part") << Start::Tab << "2025-0<" << QDate(2025, 11, 15);
        QTest::newRow("Backspace in the year") << Start::Tab << "2025<4" << QDate(2024, 11, 15);
        QTest::newRow("Backspace over the separator") << Start::Tab << "2025-<<23-" << QDate(2023, 11, 15);
        QTest::newRow("Backspace takes back what made it impossible")
            << Start::Tab << "2026-02-30<<28" << QDate(2026, 2, 28);
        QTest::newRow("Backspace past the beginning") << Start::Tab << "20<<<<1999" << QDate(1999, 11, 15);
        QTest::newRow("Backspace with nothing typed") << Start::ClickOnDay << "<" << kHeld;
        QTest::newRow("Backspace, then the day") << Start::ClickOnDay << "2<<7" << QDate(2026, 11, 7);
        QTest::newRow("typing over an impossible date is dropped") << Start::Tab << "2026-02-3012" << kHeld;
        // What is typed after a refused key counts for nothing; one Backspace takes
        // the refused key back.
        QTest::newRow("keys after a refused day, one Backspace")
            << Start::Tab << "2026-02-3012<" << QDate(2026, 2, 3);
        QTest::newRow("keys after month 13, one Backspace, month 12")
            << Start::Tab << "2026-135<2" << QDate(2026, 12, 15);
        QTest::newRow("day 35, then a whole date's digits") << Start::ClickOnDay << "35010101" << kHeld;
        QTest::newRow("day 35, then digits, one Backspace") << Start::ClickOnDay << "35010101<" << QDate(2026, 11, 3);
    }
    void typedDateIsHeld()
    {
        QFETCH(Start, start);
        QFETCH(QString, keys);
        QFETCH(QDate, held);
        EnterBox(start);
        Type(keys);
        QTest::keyClick(m_box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_after);
        QCOMPARE(m_box->date(), held);
        QCOMPARE(m_box->text(), held.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // At every key the box shows the date it holds: a year or month typed over a
    // day that month lacks keeps the day at the month's last day, a refused key
    // shows the date from before the typing, and Delete and the Page keys change
    // nothing. What the keys leave is shown and held, and Tab keeps it.
    void typingShowsTheDateHeld_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("keys"); // as typed; '<' Backspace, 'X' Delete, 'P' and 'N' Page Up and Down
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("held");
        QTest::addColumn<QDate>("left"); // once Tab has left the box
        const QDate march31(2026, 3, 31);
        QTest::newRow("month 4 over the 31st") << march31 << Start::Right << "4" << "2026-04-30" << QDate(2026, 4, 30)
                                               << QDate(2026, 4, 30);
        QTest::newRow("month 2 over the 31st") << QDate(2026, 1, 31) << Start::Right << "2" << "2026-02-28"
                                               << QDate(2026, 2, 28) << QDate(2026, 2, 28);
        QTest::newRow("year 2025 over the 29th of February")
            << QDate(2024, 2, 29) << Start::Tab << "2025" << "2025-02-28" << QDate(2025, 2, 28) << QDate(2025, 2, 28);
        QTest::newRow("then month 3: the day held comes back")
            << QDate(2024, 2, 29) << Start::Tab << "2025-3" << "2025-03-29" << QDate(2025, 3, 29) << QDate(2025, 3, 29);
        QTest::newRow("then month 1, half typed")
            << QDate(2024, 2, 29) << Start::Tab << "2025-1" << "2025-01-29" << QDate(2025, 1, 29) << QDate(2025, 1, 29);
        QTest::newRow("year and month over the 31st") << QDate(2025, 12, 31) << Start::Tab << "2026-02" << "2026-02-28"
                                                      << QDate(2026, 2, 28) << QDate(2026, 2, 28);
        QTest::newRow("the day typed after it") << march31 << Start::Right << "4-15" << "2026-04-15"
                                                << QDate(2026, 4, 15) << QDate(2026, 4, 15);
        QTest::newRow("the 31st typed after it") << march31 << Start::Right << "4-31" << "2026-03-31" << march31
                                                 << march31;
        QTest::newRow("year 1752 before the box's first day") << march31 << Start::Tab << "1752" << "1752-09-14"
                                                              << QDate(1752, 9, 14) << QDate(1752, 9, 14);
        QTest::newRow("then month 10") << march31 << Start::Tab << "1752-10" << "1752-10-31" << QDate(1752, 10, 31)
                                       << QDate(1752, 10, 31);
        QTest::newRow("then month 8, refused") << march31 << Start::Tab << "1752-08" << "2026-03-31" << march31
                                               << march31;
        QTest::newRow("then the 13th of September, refused")
            << march31 << Start::Tab << "1752-09-13" << "2026-03-31" << march31 << march31;
        QTest::newRow("the 14th of September 1752") << march31 << Start::Tab << "1752-09-14" << "1752-09-14"
                                                    << QDate(1752, 9, 14) << QDate(1752, 9, 14);
        QTest::newRow("year 9999") << march31 << Start::Tab << "9999" << "9999-03-31" << QDate(9999, 3, 31)
                                   << QDate(9999, 3, 31);
        QTest::newRow("a year half typed") << kHeld << Start::Tab << "20" << "20-11-15" << kHeld << kHeld;
        QTest::newRow("a day 0 half typed") << kHeld << Start::End << "0" << "2026-11-0" << kHeld << kHeld;
        QTest::newRow("the 30th of February refused, digits after it")
            << kHeld << Start::Tab << "2026-02-3012" << "2026-11-15" << kHeld << kHeld;
        QTest::newRow("and one Backspace takes back the refused 0")
            << kHeld << Start::Tab << "2026-02-3012<" << "2026-02-03" << QDate(2026, 2, 3) << QDate(2026, 2, 3);
        QTest::newRow("month 13 refused, 5, Backspace, 2")
            << kHeld << Start::Tab << "2026-135<2" << "2026-12-15" << QDate(2026, 12, 15) << QDate(2026, 12, 15);
        QTest::newRow("day 35 refused, then 010101") << kHeld << Start::End << "35010101" << "2026-11-15" << kHeld
                                                     << kHeld;
        QTest::newRow("Page Up and Page Down") << kHeld << Start::Tab << "PPN" << "2026-11-15" << kHeld << kHeld;
        QTest::newRow("Page keys in the month") << kHeld << Start::Right << "PPN" << "2026-11-15" << kHeld << kHeld;
        QTest::newRow("Page keys in the day") << kHeld << Start::End << "NNP" << "2026-11-15" << kHeld << kHeld;
        QTest::newRow("Delete") << kHeld << Start::End << "XX" << "2026-11-15" << kHeld << kHeld;
        QTest::newRow("Page keys and Delete while typing")
            << kHeld << Start::Tab << "2025-0PXN3" << "2025-03-15" << QDate(2025, 3, 15) << QDate(2025, 3, 15);
    }
    void typingShowsTheDateHeld()
    {
        QFETCH(QDate, before);
        QFETCH(Start, start);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QDate, held);
        QFETCH(QDate, left);
        m_box->setDate(before);
        EnterBox(start);
        Type(keys);
        QCOMPARE(m_box->text(), shown);
        QCOMPARE(m_box->date(), held);
        QTest::keyClick(m_box, Qt::Key_Tab);
        QCOMPARE(m_box->date(), left);
        QCOMPARE(m_box->text(), left.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // The arrow opens the calendar on the date held, and so do F4, Alt+Down and
    // Alt+Up, which change no date; a day picked there is the date held.
    void calendarOpens_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on the arrow
        QTest::addColumn<int>("modifiers");
        QTest::newRow("click on the arrow") << 0 << int(Qt::NoModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier);
    }
    void calendarOpens()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        if (key == 0) {
            QTest::mouseClick(m_box, Qt::LeftButton, {}, CalendarArrowRect(m_box).center());
        } else {
            EnterBox(Start::Tab);
            QTest::keyClick(m_box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QCOMPARE(m_box->date(), kHeld);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        auto *calendar = popup->findChild<QCalendarWidget *>();
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), kHeld);
        QWidget *days = calendar->findChild<QAbstractItemView *>();
        QVERIFY(days);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(m_box->date(), QDate(2026, 11, 16));
    }

    // In the calendar the arrow keys and Page Up/Down move and pick nothing; Enter or
    // a click on a day picks, Escape closes and leaves the date the box held.
    // Digits typed there do nothing.
    void calendarPicksOnlyByEnterOrClick_data()
    {
        QTest::addColumn<QString>("keys"); // R, L, U, D: arrows; P, N: Page Up/Down; digits as typed
        QTest::addColumn<QString>("close"); // "Enter", "Escape" or "click"
        QTest::addColumn<QDate>("held");
        QTest::newRow("moved, Escape") << "RR" << "Escape" << kHeld;
        QTest::newRow("moved, Enter") << "RR" << "Enter" << QDate(2026, 11, 17);
        QTest::newRow("a week back, Enter") << "U" << "Enter" << QDate(2026, 11, 8);
        QTest::newRow("a month on, Escape") << "N" << "Escape" << kHeld;
        QTest::newRow("a month on and back, a day, Enter") << "NPPL" << "Enter" << QDate(2026, 10, 14);
        QTest::newRow("digits, Escape") << "15" << "Escape" << kHeld;
        QTest::newRow("digits, Enter") << "11-03" << "Enter" << kHeld;
        QTest::newRow("a day on, digits, Enter") << "R3" << "Enter" << QDate(2026, 11, 16);
        QTest::newRow("moved, a click on the 20th") << "D" << "click" << QDate(2026, 11, 20);
    }
    void calendarPicksOnlyByEnterOrClick()
    {
        QFETCH(QString, keys);
        QFETCH(QString, close);
        QFETCH(QDate, held);
        EnterBox(Start::Tab);
        QTest::keyClick(m_box, Qt::Key_Right);
        QTest::keyClick(m_box, Qt::Key_F4);
        QWidget *days = CalendarDays();
        QVERIFY(days);
        auto *calendar = QApplication::activePopupWidget()->findChild<QCalendarWidget *>();
        for (QChar c : keys) {
            const Qt::Key key = c == u'R'   ? Qt::Key_Right
                                : c == u'L' ? Qt::Key_Left
                                : c == u'U' ? Qt::Key_Up
                                : c == u'D' ? Qt::Key_Down
                                : c == u'P' ? Qt::Key_PageUp
                                : c == u'N' ? Qt::Key_PageDown
                                            : Qt::Key(c.unicode());
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : days, key, {},
                            c.isDigit() || c == u'-' ? c.toLatin1() : 0);
            QVERIFY2(m_box->date() == kHeld, "the calendar set the date before a pick");
            QVERIFY(QApplication::activePopupWidget());
        }
        if (close == u"click") {
            auto *view = qobject_cast<QAbstractItemView *>(days);
            QModelIndex twentieth;
            for (int row = 0; row < view->model()->rowCount() && !twentieth.isValid(); ++row)
                for (int col = 0; col < view->model()->columnCount(); ++col) {
                    const QModelIndex cell = view->model()->index(row, col);
                    if (cell.data().toInt() == 20 && row > 0) {
                        twentieth = cell;
                        break;
                    }
                }
            QVERIFY(twentieth.isValid());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(twentieth).center());
        } else {
            QTest::keyClick(QApplication::focusWidget(), close == u"Enter" ? Qt::Key_Return : Qt::Key_Escape);
        }
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(m_box->date(), held);
        QCOMPARE(m_box->text(), held.toString(QStringLiteral("yyyy-MM-dd")));
        if (close != u"Escape")
            QCOMPARE(calendar->selectedDate(), held);
        // Back in the box, at the part it was left in, and Tab keeps the date.
        QCOMPARE(QApplication::focusWidget(), m_box);
        QCOMPARE(m_box->currentSectionIndex(), 1);
        QTest::keyClick(m_box, Qt::Key_Tab);
        QCOMPARE(m_box->date(), held);
    }

    // Random keys and clicks from every start and several dates held: after every
    // one the box holds what its rule says (the reference, written from the README)
    // and shows the date it holds; a button pressed reads the date on show; Tab
    // keeps it. The sequences are weighted so that whole dates typed from every
    // part, the box's first and last years, keys typed after a refusal, clicks on
    // the calendar's days and on buttons, Delete, Alt+Down/Up and the Page keys come
    // hundreds of times. CORVANE_DATE_BOX_SEQUENCES and CORVANE_DATE_BOX_SEED run
    // more or other sequences; a failure prints its seed and its keys, and the
    // fewest of them that still fail.
    void randomKeysFollowTheRule()
    {
        const int sequences = qEnvironmentVariableIsSet("CORVANE_DATE_BOX_SEQUENCES")
                                  ? qEnvironmentVariableIntValue("CORVANE_DATE_BOX_SEQUENCES")
                                  : 2500;
        const quint32 seed = qEnvironmentVariableIsSet("CORVANE_DATE_BOX_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("CORVANE_DATE_BOX_SEED"))
                                 : 20261216u;
        RandomUser user(*this);
        QRandomGenerator random(seed);
        for (int i = 0; i < sequences; ++i) {
            RandomUser::Sequence sequence = user.generate(random);
            const QString failure = user.run(sequence);
            if (failure.isEmpty())
                continue;
            const RandomUser::Sequence shortest = user.shorten(sequence);
            QFAIL(qPrintable(QStringLiteral("seed %1, sequence %2:\n  %3\n  %4\nshortened:\n  %5\n  %6")
                                 .arg(seed)
                                 .arg(i)
                                 .arg(user.describe(sequence), failure, user.describe(shortest),
                                      user.run(shortest))));
        }
        if (sequences < 2500)
            return;
        const auto &seen = user.seen;
        for (auto [what, count] : {std::pair{"whole dates from the year", seen.wholeFrom[0]},
                                   {"whole dates from the month", seen.wholeFrom[1]},
                                   {"whole dates from the day", seen.wholeFrom[2]},
                                   {"the year 1752", seen.firstYear},
                                   {"the year 9999", seen.lastYear},
                                   {"keys after a refusal", seen.afterRefusal},
                                   {"clicks on a calendar day", seen.dayClicks},
                                   {"clicks on a button that takes the focus", seen.readClicks},
                                   {"clicks on a button that does not", seen.peekClicks},
                                   {"Delete", seen.deletes},
                                   {"Alt+Down and Alt+Up", seen.altArrows},
                                   {"Page keys in the closed box", seen.pageKeys},
                                   {"texts committed by an input method", seen.commits},
                                   {"committed characters the box does not take", seen.committedOthers}})
            QVERIFY2(count >= 200, qPrintable(QStringLiteral("%1: %2 times").arg(QLatin1String(what)).arg(count)));
    }

    // Text committed by an input method (how Chinese is typed) is the keys that
    // spell it, whether it is sent to the box, as the platform sends it to the
    // focus widget, or to its line edit; a text still being composed is nothing.
    // Each row is played both ways, by keys and committed, with the same result.
    void committedTextIsTypedAsItsKeys_data()
    {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("preedit");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<bool>("toLineEdit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("held");
        const QDate nov6(2026, 11, 6);
        QTest::newRow("0 into the year") << nov6 << Start::Tab << "" << "0" << false << "0-11-06" << nov6;
        QTest::newRow("0 into the year, to the line edit") << nov6 << Start::Tab << "" << "0" << true << "0-11-06"
                                                           << nov6;
        QTest::newRow("a whole date") << kHeld << Start::ClickOnDay << "" << "2026-01-05" << false << "2026-01-05"
                                      << QDate(2026, 1, 5);
        QTest::newRow("a month and a day") << kHeld << Start::Right << "" << "1/5" << true << "2026-01-05"
                                           << QDate(2026, 1, 5);
        QTest::newRow("an impossible date") << kHeld << Start::Tab << "" << "2026-02-30" << false << "2026-11-15"
                                            << kHeld;
        QTest::newRow("a year, then a Chinese character") << kHeld << Start::Tab << "" << "2025年" << false
                                                          << "2025-11-15" << QDate(2025, 11, 15);
        QTest::newRow("half a year, then a Chinese character") << kHeld << Start::Tab << "" << "20年" << true
                                                               << "2026-11-15" << kHeld;
        QTest::newRow("a text being composed") << kHeld << Start::Tab << "ri" << "" << false << "2026-11-15" << kHeld;
        QTest::newRow("a text being composed, to the line edit") << kHeld << Start::End << "ri" << "" << true
                                                                 << "2026-11-15" << kHeld;
        QTest::newRow("a digit committed while composing") << kHeld << Start::End << "ri" << "3" << false
                                                           << "2026-11-03" << QDate(2026, 11, 3);
    }
    void committedTextIsTypedAsItsKeys()
    {
        QFETCH(QDate, before);
        QFETCH(Start, start);
        QFETCH(QString, preedit);
        QFETCH(QString, committed);
        QFETCH(bool, toLineEdit);
        QFETCH(QString, shown);
        QFETCH(QDate, held);
        QString highlightedByKeys;
        for (bool byInputMethod : {false, true}) {
            m_box->setDate(before);
            EnterBox(start);
            QWidget *focus = QApplication::focusWidget();
            if (byInputMethod) {
                QVERIFY(focus->testAttribute(Qt::WA_InputMethodEnabled));
                QInputMethodEvent event(preedit, {});
                event.setCommitString(committed);
                QApplication::sendEvent(toLineEdit ? Edit() : focus, &event);
            } else {
                for (QChar c : committed)
                    QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(c.toUpper().unicode()), QString(c), {});
            }
            const char *way = byInputMethod ? "committed" : "typed";
            QVERIFY2(m_box->text() == shown, qPrintable(QStringLiteral("%1: %2").arg(way, m_box->text())));
            QVERIFY2(m_box->date() == held, way);
            const QString highlighted = QStringLiteral("\"%1\" at %2, cursor at %3")
                                            .arg(Edit()->selectedText())
                                            .arg(Edit()->selectionStart())
                                            .arg(Edit()->cursorPosition());
            if (byInputMethod)
                QCOMPARE(highlighted, highlightedByKeys);
            highlightedByKeys = highlighted;
        }
    }

    // After a refused key the part it was refused in is highlighted, which is the
    // part the keys go to once Backspace has taken it back, and the one Left,
    // Right or a key the box does not take leave it in.
    void refusedPartIsHighlighted_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QString>("keys"); // as Type() takes them
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QDate>("held");
        QTest::newRow("day 32") << Start::Tab << "2026-11-32" << "15" << 8 << "<0" << QDate(2026, 11, 30);
        QTest::newRow("day 32, then digits dropped") << Start::Tab << "2026-11-3299" << "15" << 8 << "<0"
                                                     << QDate(2026, 11, 30);
        QTest::newRow("the 30th of February") << Start::ClickOnMonth << "02-30" << "15" << 8 << "<<28"
                                              << QDate(2026, 2, 28);
        QTest::newRow("month 13") << Start::Tab << "2026-13" << "11" << 5 << "<2" << QDate(2026, 12, 15);
        QTest::newRow("year 1751") << Start::Tab << "1751" << "2026" << 0 << "<3" << QDate(1753, 11, 15);
        QTest::newRow("day 32, then Left") << Start::Tab << "2026-11-32L" << "11" << 5 << "12" << QDate(2026, 12, 15);
        QTest::newRow("month 13, then Right") << Start::Tab << "2026-13R" << "15" << 8 << "20" << QDate(2026, 11, 20);
        QTest::newRow("month 13, then a letter") << Start::Tab << "2026-13a" << "11" << 5 << "5" << QDate(2026, 5, 15);
    }
    void refusedPartIsHighlighted()
    {
        QFETCH(Start, start);
        QFETCH(QString, keys);
        QFETCH(QString, highlighted);
        QFETCH(int, at);
        QFETCH(QString, then);
        QFETCH(QDate, held);
        EnterBox(start);
        Type(keys);
        QCOMPARE(m_box->text(), QStringLiteral("2026-11-15"));
        QCOMPARE(Edit()->selectedText(), highlighted);
        QCOMPARE(Edit()->selectionStart(), at);
        Type(then);
        QTest::keyClick(m_box, Qt::Key_Tab);
        QCOMPARE(m_box->date(), held);
    }

    // After an impossible date the box takes a date typed afresh from the year.
    void typingAgainAfterAnImpossibleDate()
    {
        EnterBox(Start::Tab);
        QTest::keyClicks(m_box, QStringLiteral("2026-02-30"));
        QCOMPARE(m_box->date(), kHeld);
        QTest::keyClick(m_box, Qt::Key_Home);
        QTest::keyClicks(m_box, QStringLiteral("2026-02-28"));
        QCOMPARE(m_box->date(), QDate(2026, 2, 28));
    }

    // A press on the frame around the text changes nothing, whether the box had
    // the focus or takes it with that press; nor does a double click there.
    void frameClickChangesNothing_data()
    {
        QTest::addColumn<bool>("focused");
        for (bool focused : {false, true})
            QTest::addRow("%s", focused ? "focused" : "unfocused") << focused;
    }
    void frameClickChangesNothing()
    {
        QFETCH(bool, focused);
        for (const auto &[where, at] : FramePoints()) {
            if (focused)
                EnterBox(Start::Tab);
            else
                m_before->setFocus();
            QVERIFY2(!Edit()->geometry().contains(at) && !CalendarArrowRect(m_box).contains(at), where);
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(m_box, Qt::LeftButton, {}, at);
            QTest::mouseDClick(m_box, Qt::LeftButton, {}, at);
            QVERIFY2(!QApplication::activePopupWidget(), where);
            QVERIFY2(m_box->date() == kHeld, where + ": " + m_box->date().toString(Qt::ISODate).toLatin1());
        }
    }

    // Tab and Shift+Tab leave the box from each of its parts, changing nothing.
    void tabLeavesFromEveryPart_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("forward");
        for (int part = 0; part < 3; ++part)
            for (bool forward : {true, false})
                QTest::addRow("part %d, %s", part, forward ? "Tab" : "Shift+Tab") << part << forward;
    }
    void tabLeavesFromEveryPart()
    {
        QFETCH(int, part);
        QFETCH(bool, forward);
        EnterBox(Start::Tab);
        for (int i = 0; i < part; ++i)
            QTest::keyClick(m_box, Qt::Key_Right);
        QCOMPARE(m_box->currentSectionIndex(), part);
        if (forward)
            QTest::keyClick(m_box, Qt::Key_Tab);
        else
            QTest::keyClick(m_box, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), forward ? m_after : m_before);
        QCOMPARE(m_box->date(), kHeld);
    }

    // Left/Right and a separator move between the parts; Up/Down step the part.
    void keysMoveBetweenParts()
    {
        EnterBox(Start::Tab);
        QCOMPARE(Edit()->selectedText(), QStringLiteral("2026"));
        QTest::keyClick(m_box, Qt::Key_Right);
        QCOMPARE(Edit()->selectedText(), QStringLiteral("11"));
        QTest::keyClick(m_box, Qt::Key_Up);
        QCOMPARE(m_box->date(), QDate(2026, 12, 15));
        QTest::keyClick(m_box, Qt::Key_Minus);
        QCOMPARE(Edit()->selectedText(), QStringLiteral("15"));
        QTest::keyClick(m_box, Qt::Key_Right); // the last part stays
        QCOMPARE(m_box->currentSectionIndex(), 2);
        QTest::keyClick(m_box, Qt::Key_Down);
        QCOMPARE(m_box->date(), QDate(2026, 12, 14));
        QTest::keyClick(m_box, Qt::Key_Left);
        QTest::keyClick(m_box, Qt::Key_Left);
        QCOMPARE(Edit()->selectedText(), QStringLiteral("2026"));
        QCOMPARE(QApplication::focusWidget(), m_box);
    }
};

QTEST_MAIN(TestDateBox)
#include "tst_date_box.moc"
