#include "shell/input/date_box.h"

#include "date_box_reference.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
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

    // Types keys into the box: digits and separators as typed, '<' for Backspace.
    void Type(const QString &keys)
    {
        for (QChar c : keys) {
            if (c == u'<')
                QTest::keyClick(m_box, Qt::Key_Backspace);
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
        QTest::newRow("whole date of 2100 from the day") << Start::ClickOnDay << "2100-01-01" << QDate(2100, 1, 1);
        QTest::newRow("whole date of 1999 from the month") << Start::ClickOnMonth << "1999-06-30" << QDate(1999, 6, 30);
        QTest::newRow("whole date of 2100, digits alone") << Start::ClickOnDay << "21000101" << QDate(2100, 1, 1);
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

    // Random keys from every start and several dates held, the box against the
    // reference of its rule after every key, and the date kept once Tab leaves.
    void randomKeysFollowTheRule()
    {
        using Key = DateBoxReference::Key;
        const QDate dates[] = {kHeld, {2026, 1, 31}, {2024, 2, 29}, {2025, 12, 31}, {2000, 3, 1}, {1752, 9, 20}};
        const struct
        {
            Start start;
            int part;
        } starts[] = {{Start::Tab, 0},         {Start::Backtab, 0},      {Start::ClickOnYear, 0},
                      {Start::AllSelected, 0}, {Start::ClickOnMonth, 1}, {Start::ClickOnDay, 2},
                      {Start::End, 2},         {Start::Right, 1}};
        const char *typedKeys = "0123456789012301231-/.";
        QRandomGenerator random(20261215);
        int sequences = 0;
        for (int round = 0; round < 60; ++round)
            for (QDate held : dates)
                for (const auto &s : starts) {
                    ++sequences;
                    m_before->setFocus();
                    m_box->setDate(held);
                    EnterBox(s.start);
                    DateBoxReference ref(held, s.part);
                    QString trail = QStringLiteral("held %1, start %2:").arg(held.toString(Qt::ISODate)).arg(int(s.start));
                    const int length = 1 + int(random.bounded(14));
                    for (int i = 0; i < length; ++i) {
                        const quint32 roll = random.bounded(100);
                        if (ref.calendarOpen) {
                            const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::PageUp, Key::PageDown};
                            const Qt::Key qtKeys[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                                                      Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
                            QWidget *days = QApplication::focusWidget();
                            QVERIFY2(days && QApplication::activePopupWidget(), qPrintable(trail));
                            if (roll < 60) {
                                const int k = int(random.bounded(6));
                                QTest::keyClick(days, qtKeys[k]);
                                ref.press(keys[k]);
                                trail += QStringLiteral(" cal-%1").arg(QKeySequence(qtKeys[k]).toString());
                            } else if (roll < 80) {
                                const char digit = char('0' + random.bounded(10));
                                QTest::keyClick(days, digit);
                                ref.press(Key::Digit, QChar::fromLatin1(digit));
                                trail += QStringLiteral(" cal-'%1'").arg(digit);
                            } else {
                                const bool enter = roll < 90;
                                QTest::keyClick(days, enter ? Qt::Key_Return : Qt::Key_Escape);
                                ref.press(enter ? Key::Enter : Key::Escape);
                                trail += enter ? u" cal-Enter"_qs : u" cal-Escape"_qs;
                            }
                        } else if (roll < 62) {
                            const char c = typedKeys[random.bounded(int(qstrlen(typedKeys)))];
                            QTest::keyClick(m_box, c);
                            ref.press(QChar::fromLatin1(c).isDigit() ? Key::Digit : Key::Separator, QChar::fromLatin1(c));
                            trail += QStringLiteral(" '%1'").arg(c);
                        } else if (roll < 75) {
                            QTest::keyClick(m_box, Qt::Key_Backspace);
                            ref.press(Key::Backspace);
                            trail += u" BS"_qs;
                        } else if (roll < 85) {
                            const bool right = roll < 80;
                            QTest::keyClick(m_box, right ? Qt::Key_Right : Qt::Key_Left);
                            ref.press(right ? Key::Right : Key::Left);
                            trail += right ? u" Right"_qs : u" Left"_qs;
                        } else if (roll < 92) {
                            QTest::keyClick(m_box, Qt::Key_Tab);
                            QTest::keyClick(m_after, Qt::Key_Backtab, Qt::ShiftModifier);
                            ref.press(Key::Tab);
                            trail += u" Tab+ShiftTab"_qs;
                        } else {
                            QTest::keyClick(m_box, Qt::Key_F4);
                            ref.press(Key::Calendar);
                            trail += u" F4"_qs;
                        }
                        const bool idle = !ref.typing && !ref.calendarOpen;
                        if (idle && m_box->text() != ref.held.toString(u"yyyy-MM-dd"))
                            QFAIL(qPrintable(QStringLiteral("%1: the box shows %2, the rule %3")
                                                 .arg(trail, m_box->text(), ref.held.toString(Qt::ISODate))));
                        if (m_box->date() != ref.date() || bool(QApplication::activePopupWidget()) != ref.calendarOpen)
                            QFAIL(qPrintable(QStringLiteral("%1: the box holds %2, the rule %3")
                                                 .arg(trail, m_box->date().toString(Qt::ISODate),
                                                      ref.date().toString(Qt::ISODate))));
                    }
                    if (ref.calendarOpen) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                        ref.press(Key::Escape);
                    }
                    QTest::keyClick(m_box, Qt::Key_Tab);
                    ref.press(Key::Tab);
                    if (m_box->date() != ref.held || m_box->text() != ref.held.toString(u"yyyy-MM-dd"))
                        QFAIL(qPrintable(QStringLiteral("%1 Tab: the box shows %2, the rule %3")
                                             .arg(trail, m_box->text(), ref.held.toString(Qt::ISODate))));
                }
        QVERIFY(sequences > 2000);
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
