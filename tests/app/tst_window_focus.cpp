#include "support/app_windows_fixture.h"
#include "support/named_child.h"
#include "support/tab_walk.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

// A task window keeps the control that has its keys, whatever happens to the window
// around it: a window opened over it and closed again, the window minimised and
// brought back, maximised or restored. Everything is pressed by keys, as a keyboard
// user does; a window closed hands the keys back to the control that had them even
// when the user has passed through the window's frame before (Tab round the end of
// its controls).

namespace {

QString Name(const QWidget *w)
{
    return w ? w->objectName() : QStringLiteral("(none)");
}

QPushButton *ButtonWithText(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

QMdiSubWindow *FrameOf(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w))
            return frame;
    return nullptr;
}

// A point of the widget that no other window covers, left of its middle (a date box's
// text, not its arrow), inside its border; (-1, -1) when it is all covered.
QPoint UncoveredPoint(QWidget *widget)
{
    QWidget *window = widget->window();
    for (int y = 4; y < widget->height() - 4; y += 6)
        for (int x = 4; x < widget->width() / 2; x += 6) {
            QWidget *top = window->childAt(widget->mapTo(window, QPoint(x, y)));
            if (top && (top == widget || widget->isAncestorOf(top)))
                return {x, y};
        }
    return {-1, -1};
}

} // namespace

class TestWindowFocus : public QObject, protected AppWindowsFixture
{
    Q_OBJECT

    // The ledger with the focus on 保存 of its receipts, given by keys after the
    // Tab walk asked for.
    QPushButton *LedgerOnSave(const QString &window, const QString &walk)
    {
        QWidget *ledger = open(window);
        auto *save = NamedChild<QPushButton>(ledger, QStringLiteral("Command2"));
        if (!QTest::qWaitFor([ledger] { return ledger->isVisible(); }))
            return nullptr;
        // Round the end of the window's Tab order, through its frame: from the first
        // control back to the last, and on again to the first.
        if (!walk.isEmpty()) {
            FirstTabStop(ledger)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            if (walk == QLatin1String("Tab"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        save->setFocus(Qt::TabFocusReason);
        return QApplication::focusWidget() == save ? save : nullptr;
    }

private slots:
    void init() { SetUpApp(); }
    void cleanup() { TearDownApp(); }

    void closedWindowHandsBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("walk"); // the keys that went round the ledger's Tab order first
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("closedBy"); // a key, or the button pressed by Enter
        for (const char *window : {"业主收支管理", "员工收支管理"})
            for (const char *walk : {"", "Shift+Tab", "Tab"})
                for (const auto &[opened, closedBy] : {std::pair{"关于软件", "Escape"}, std::pair{"关于软件", "确定"},
                                                       std::pair{"收款方式设置", "退出"}})
                    QTest::addRow("%s %s %s %s", window, walk, opened, closedBy) << window << walk << opened << closedBy;
    }
    // About or 收款方式设置 opened from the menu over a ledger and closed: the ledger has
    // the keys again on 保存, which had them.
    void closedWindowHandsBack()
    {
        QFETCH(QString, window);
        QFETCH(QString, walk);
        QFETCH(QString, opened);
        QFETCH(QString, closedBy);
        QPushButton *save = LedgerOnSave(window, walk);
        QVERIFY(save);
        m_main->findChild<QAction *>(opened)->trigger();
        QWidget *over = m_main->OpenChild(opened);
        QVERIFY(over);
        QTRY_VERIFY(over->isAncestorOf(QApplication::focusWidget()));
        if (closedBy == QLatin1String("Escape")) {
            Press(Qt::Key_Escape);
        } else {
            QPushButton *button = ButtonWithText(over, closedBy);
            QVERIFY(button);
            button->setFocus(Qt::TabFocusReason);
            Press(Qt::Key_Return);
        }
        QTRY_VERIFY(!m_main->OpenChild(opened));
        QTRY_COMPARE(Name(QApplication::focusWidget()), save->objectName());
        QCOMPARE(QApplication::activeWindow(), m_main.get());
    }

    void clickedControlHasKeysBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("had");     // the button that had the keys before
        QTest::addColumn<QString>("control"); // the objectName of the control clicked
        for (const char *control : {"MSFlexGrid1", "FixedColumn", "DTPicker1", "TreeView1"})
            QTest::addRow("业主收支统计表 %s", control) << "业主收支统计表" << "Command1" << control;
        for (const char *control : {"MSFlexGrid1", "DTPicker2", "TreeView1"})
            QTest::addRow("业主收支管理 %s", control) << "业主收支管理" << "Command2" << control;
    }
    // A window brought forward from under 收款方式设置 by a click on one of its controls:
    // About opened over it and closed again hands the keys back to the control clicked,
    // not to the button that had them before the window was left (统计, 保存).
    void clickedControlHasKeysBack()
    {
        QFETCH(QString, window);
        QFETCH(QString, had);
        QFETCH(QString, control);
        QWidget *task = open(window);
        NamedChild<QPushButton>(task, had)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(Name(QApplication::focusWidget()), had);

        QWidget *over = open(QStringLiteral("收款方式设置"));
        QTRY_VERIFY(over->isAncestorOf(QApplication::focusWidget()));
        auto *clicked = NamedChild<QWidget>(task, control);
        QVERIFY(clicked->isVisible());
        if (auto *view = qobject_cast<QAbstractScrollArea *>(clicked))
            clicked = view->viewport();
        const QPoint at = UncoveredPoint(clicked);
        QVERIFY2(at.x() >= 0, "the control lies under the window over it");
        ClickAt(clicked, at);
        QWidget *keys = QApplication::focusWidget();
        QVERIFY(keys && keys->objectName() != had && task->isAncestorOf(keys));
        QCOMPARE(m_main->mdiArea()->activeSubWindow(), FrameOf(task));

        m_main->findChild<QAction *>(QStringLiteral("关于软件"))->trigger();
        QWidget *about = m_main->OpenChild(QStringLiteral("关于软件"));
        QVERIFY(about);
        QTRY_VERIFY(about->isAncestorOf(QApplication::focusWidget()));
        Press(Qt::Key_Escape);
        QTRY_VERIFY(!m_main->OpenChild(QStringLiteral("关于软件")));
        QTRY_COMPARE(Name(QApplication::focusWidget()), Name(keys));
        QCOMPARE(QApplication::focusWidget(), keys);
        QCOMPARE(m_main->mdiArea()->activeSubWindow(), FrameOf(task));
    }

    void ledgerBroughtBackKeepsItsKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("owner") << "业主收支管理";
        QTest::newRow("employee") << "员工收支管理";
    }
    // A ledger minimised comes back maximised, as it opens, when chosen again from the
    // menu; restored from its maximised state it is maximised again. The keys stay on
    // 保存 throughout, and the window fills the work area with its controls in place.
    void ledgerBroughtBackKeepsItsKeys()
    {
        QFETCH(QString, window);
        QPushButton *save = LedgerOnSave(window, QString());
        QVERIFY(save);
        QMdiSubWindow *frame = FrameOf(save);
        QVERIFY(frame);
        const QSize area = m_main->mdiArea()->viewport()->size();
        QTRY_VERIFY(frame->isMaximized());
        const QRect saveAt = save->geometry();

        auto expectInPlace = [&](const char *step) {
            QTRY_VERIFY2(frame->isMaximized() && !frame->isMinimized(), step);
            QCOMPARE(frame->size(), area);
            QCOMPARE(save->geometry(), saveAt);
            QVERIFY2(save->isVisible(), step);
            QTRY_COMPARE(Name(QApplication::focusWidget()), save->objectName());
        };

        frame->showMinimized();
        QTRY_VERIFY(frame->isMinimized());
        m_main->findChild<QAction *>(window)->trigger();
        expectInPlace("chosen again from the menu");

        frame->showNormal();
        expectInPlace("restored from maximised");

        frame->showMinimized();
        QTRY_VERIFY(frame->isMinimized());
        frame->showNormal();
        expectInPlace("restored from minimised");
    }
};

QTEST_MAIN(TestWindowFocus)
#include "tst_window_focus.moc"
