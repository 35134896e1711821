#include "app/register_windows.h"
#include "support/test_env.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QtTest>

// The fixed-size task windows open at their own size, centred in the client
// area and without minimise and maximise buttons, whatever state the other
// task windows are in.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private:
    static bool Centred(const MainWindow &main, const QMdiSubWindow *sub)
    {
        const QSize client = main.mdiArea()->viewport()->size();
        const QPoint expected((client.width() - sub->width()) / 2, (client.height() - sub->height()) / 2);
        if (sub->pos() != expected)
            qWarning() << "at" << sub->pos() << "expected" << expected;
        return sub->pos() == expected;
    }

    static void CheckOwnSize(const MainWindow &main, QMdiSubWindow *sub)
    {
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->widget()->size(), sub->widget()->minimumSize());
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(Centred(main, sub));
    }

private slots:
    void fixedWindowsBesideAMaximisedLedger_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("item categories") << "项目设置";
        QTest::newRow("invoice types") << "开票类型设置";
        QTest::newRow("receipt methods") << "收款方式设置";
        QTest::newRow("about") << "关于软件";
    }
    void fixedWindowsBesideAMaximisedLedger()
    {
        QFETCH(QString, menuItem);
        TestDatabase db(TestDatabase::WithDemoData);
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
        RecordingPrompts prompts;
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(1280, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        QWidget *ledger = main.ShowChild(QStringLiteral("业主收支管理"));
        QVERIFY(ledger);
        auto *ledgerSub = qobject_cast<QMdiSubWindow *>(ledger->parentWidget());
        QTRY_VERIFY(ledgerSub->isMaximized());

        QWidget *window = main.ShowChild(menuItem);
        QVERIFY(window);
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QApplication::processEvents();
        CheckOwnSize(main, sub);
        QVERIFY(ledgerSub->isMaximized());

        // Asked to maximise all the same, the frame keeps the window's size.
        sub->showMaximized();
        QApplication::processEvents();
        QCOMPARE(sub->widget()->size(), sub->widget()->minimumSize());
        sub->showNormal();
        QApplication::processEvents();
        QVERIFY(Centred(main, sub));

        // The ledger restored and maximised again by its activation; the fixed
        // window brought back by its menu item stays as it was.
        ledgerSub->showNormal();
        main.mdiArea()->setActiveSubWindow(ledgerSub);
        QTRY_VERIFY(ledgerSub->isMaximized());
        QCOMPARE(main.ShowChild(menuItem), window);
        QApplication::processEvents();
        CheckOwnSize(main, sub);
        QVERIFY(prompts.messages.isEmpty());
    }

    // A fixed window larger than the client area (the other-party window on a
    // small screen) starts at 0 along each side where it does not fit, so that
    // its caption can be reached; along the other side it stays centred. The
    // area scrolls to the rest of it.
    void windowLargerThanTheClientArea_data()
    {
        QTest::addColumn<QSize>("mainSize");
        QTest::addColumn<bool>("fitsAcross");
        QTest::newRow("too wide and too high") << QSize(640, 480) << false;
        QTest::newRow("too high only") << QSize(1200, 480) << true;
    }
    void windowLargerThanTheClientArea()
    {
        QFETCH(QSize, mainSize);
        QFETCH(bool, fitsAcross);
        TestDatabase db(TestDatabase::WithDemoData);
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
        RecordingPrompts prompts;
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(mainSize);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // The area as the window finds it, before scroll bars take room from it.
        const QSize client = main.mdiArea()->viewport()->size();
        QWidget *window = main.ShowChild(QStringLiteral("其他收支管理"));
        QVERIFY(window);
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QApplication::processEvents();
        QVERIFY(sub->height() > client.height());
        QCOMPARE(sub->width() <= client.width(), fitsAcross);
        QCOMPARE(sub->y(), 0);
        QCOMPARE(sub->x(), fitsAcross ? (client.width() - sub->width()) / 2 : 0);
        // What lies below the area can be scrolled into view.
        QTRY_VERIFY(main.mdiArea()->verticalScrollBar()->isVisible());
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
