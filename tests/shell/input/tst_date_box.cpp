#include "shell/input/date_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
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
    }
    void typedDateIsHeld()
    {
        QFETCH(Start, start);
        QFETCH(QString, keys);
        QFETCH(QDate, held);
        EnterBox(start);
        QTest::keyClicks(m_box, keys);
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
