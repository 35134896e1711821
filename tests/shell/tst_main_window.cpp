/*
 * Qt Test cases for the main window: each slot builds its own MainWindow and drives it through its
 * public calls, key presses or menu actions, then checks menus, child windows, the centring and
 * banner helpers, the background picture and how the program ends. Child windows are registered by
 * name with a factory lambda and opened with ShowChild, which must reuse a live window and call
 * the factory again only after the old one has been deleted. The exit test installs a handler
 * through AppLifecycle and sets an empty one back at the end.
 */
#include "shell/app_lifecycle.h"
#include "shell/main_window.h"
#include "shell/mdi_center.h"
#include "support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

// The pixels of each menu title as the bar draws it now.
QList<QImage> TitleLooks(QMenuBar *bar)
{
    // Grabs the bar once and cuts each title's rectangle out of it, so index i of the list matches
    // the i-th action of the bar.
    const QImage shown = bar->grab().toImage();
    QList<QImage> looks;
    for (QAction *title : bar->actions())
        looks << shown.copy(bar->actionGeometry(title));
    return looks;
}

// A press and release of Alt with no other key between them, which puts the bar in keyboard mode
// without opening a menu.
void AltAlone(QWidget *to)
{
    QTest::keyPress(to, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(to, Qt::Key_Alt);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menusInOrder()
    {
        MainWindow main;
        QStringList menus;
        QStringList items;
        // Titles are compared by objectName and items by text; each item's objectName must equal
        // its text, which is how exitEndsTheProgram finds its action with findChild.
        for (QAction *menuAction : main.menuBar()->actions()) {
            menus << menuAction->objectName();
            for (QAction *item : menuAction->menu()->actions()) {
                items << item->text();
                QCOMPARE(item->objectName(), item->text());
            }
        }
        QCOMPARE(menus, (QStringList{"基本设置L", "收支管理L", "统计报表L", "退出系统", "关于"}));
        QCOMPARE(items, (QStringList{"项目设置", "开票类型设置", "收款方式设置", "业主收支管理", "员工收支管理",
                                     "其他收支管理", "业主收支统计表", "员工收支统计表", "其他收支统计表", "汇总统计",
                                     "退出", "关于软件"}));
        QCOMPARE(main.windowTitle(), QStringLiteral("物业管理Corvane"));
        QVERIFY(!main.windowIcon().isNull());
    }

    void childWindowsExistOnce()
    {
        MainWindow main;
        main.resize(1000, 700);
        main.show();
        // Counts factory calls, so the test can tell a reused window from a freshly built one.
        int loads = 0;
        main.RegisterChild(QStringLiteral("测试窗口"), [&loads] {
            ++loads;
            auto *w = new QLabel(QStringLiteral("child"));
            w->setObjectName(QStringLiteral("child"));
            return w;
        });
        main.RegisterChild(QStringLiteral("坏窗口"), [] { return nullptr; });

        QWidget *first = main.ShowChild(QStringLiteral("测试窗口"));
        QVERIFY(first);
        // Changing the text means that getting it back after the second ShowChild proves the
        // window was kept rather than rebuilt.
        static_cast<QLabel *>(first)->setText(QStringLiteral("typed"));
        QWidget *again = main.ShowChild(QStringLiteral("测试窗口"));
        QCOMPARE(again, first);
        QCOMPARE(loads, 1);
        QCOMPARE(static_cast<QLabel *>(again)->text(), QStringLiteral("typed"));
        QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), first);
        QVERIFY(!QApplication::overrideCursor());

        // Closing frees the window; the next command loads it afresh.
        main.mdiArea()->activeSubWindow()->close();
        // The closed subwindow is deleted later; sending the DeferredDelete events now makes it go
        // before OpenChild looks for it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // OpenChild returns null and does not call the factory: loads is still 1 here and becomes
        // 2 only through the next ShowChild.
        QVERIFY(!main.OpenChild(QStringLiteral("测试窗口")));
        QVERIFY(main.ShowChild(QStringLiteral("测试窗口")));
        QCOMPARE(loads, 2);

        // A window whose loading fails, and a menu item without a window, open nothing.
        QVERIFY(!main.ShowChild(QStringLiteral("坏窗口")));
        // 汇总统计 has no registered factory, so nothing opens for it.
        QVERIFY(!main.ShowChild(QStringLiteral("汇总统计")));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    }

    // Closing a window brings back the one the user was in before it.
    void closingReturnsToTheWindowBefore()
    {
        MainWindow main;
        main.resize(1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
            main.RegisterChild(name, [name] {
                auto *w = new QLabel(name);
                w->setObjectName(name);
                return w;
            });
        main.ShowChild(QStringLiteral("甲"));
        QWidget *second = main.ShowChild(QStringLiteral("乙"));
        main.ShowChild(QStringLiteral("丙"));
        main.mdiArea()->activeSubWindow()->close();
        // Activation order is 甲, 乙, 丙; closing 丙 must activate 乙, the previous one, and not 甲, the
        // first.
        QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), second);
    }

    void centerInClientArea()
    {
        MainWindow main;
        main.resize(1000, 700);
        main.show();
        main.RegisterChild(QStringLiteral("固定大小"), [] {
            auto *w = new QWidget;
            w->setFixedSize(300, 200);
            return w;
        });
        QWidget *w = main.ShowChild(QStringLiteral("固定大小"));
        QMdiSubWindow *sub = main.mdiArea()->subWindowList().first();
        CenterInMdiClient(w);
        const QSize client = main.mdiArea()->viewport()->size();
        // Integer halves of the free space, e.g. a 1000-wide viewport and a 310-wide frame give x
        // = 345.
        QCOMPARE(sub->pos(), QPoint((client.width() - sub->width()) / 2, (client.height() - sub->height()) / 2));
    }

    void bannerPlan_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("strips");
        QTest::addColumn<int>("lastStrip");
        // The rows follow one pattern: strips start at 9150 and step by 300, each planned only
        // while its left edge is strictly below width - 4000, up to 10000 strips; width 15000
        // gives the limit 11000 and the lefts 9150 to 10950, seven strips, while width 13150 puts
        // 9150 on the limit itself and gives none.
        QTest::newRow("no room for strips") << 13150 << 0 << 0;
        QTest::newRow("first strip needs its left edge strictly left of W - 4000") << 13151 << 1 << 9150;
        QTest::newRow("several") << 15000 << 7 << 10950;
        // 8850 + 300 * 10000 is 3008850, far below 20000000 - 4000, so only the cap stops the
        // strips.
        QTest::newRow("at most 10000 strips") << 20000000 << 10000 << 8850 + 300 * 10000;
    }
    void bannerPlan()
    {
        QFETCH(int, width);
        QFETCH(int, strips);
        QFETCH(int, lastStrip);
        const BannerPlan plan = PlanBanner(width);
        QCOMPARE(plan.stripLefts.size(), strips);
        if (strips)
            QCOMPARE(plan.stripLefts.last(), lastStrip);
        QCOMPARE(plan.rightPieceLeft, width - 4000);
    }

    void backgroundFollowsThePictureFile()
    {
        const QString path = MdiClient::BackgroundPath();
        QFile::remove(path);
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(path, "BMP"));
        MainWindow main;
        main.resize(800, 600);
        main.show();
        QCOMPARE(main.mdiArea()->background().textureImage().pixelColor(5, 5), QColor(Qt::red));
        // Without the file, the next resize gives a plain background.
        QFile::remove(path);
        main.resize(700, 500);
        QApplication::processEvents();
        const QImage plain = main.mdiArea()->background().textureImage();
        // Without the picture, the texture is filled with the palette's Button colour and sized to
        // the viewport.
        QCOMPARE(plain.pixelColor(5, 5), main.mdiArea()->palette().color(QPalette::Button));
        QCOMPARE(plain.size(), main.mdiArea()->viewport()->size());
        // Minimising and restoring reads the file again, whether or not the size changed.
        QVERIFY(red.save(path, "BMP"));
        main.showMinimized();
        // showNormal brings back the 700x500 size that was already drawn, so a red texture here
        // comes from the restore itself.
        main.showNormal();
        QApplication::processEvents();
        QCOMPARE(main.mdiArea()->background().textureImage().pixelColor(5, 5), QColor(Qt::red));
        QFile::remove(path);
    }

    // After Alt alone, or Escape out of an open menu, the bar has the keys: the title
    // whose menu Down opens is highlighted, and no other.
    void menuTitleShowsWhereTheKeysAre_data()
    {
        // Keys sent after the lone Alt; each one goes to the open popup menu if there is one,
        // otherwise to the bar.
        QTest::addColumn<QList<int>>("keys"); // after Alt
        QTest::addColumn<QString>("title");
        QTest::newRow("Alt") << QList<int>{} << "基本设置L";
        QTest::newRow("Alt, Right") << QList<int>{Qt::Key_Right} << "收支管理L";
        // Left from the first title wraps round to the last one.
        QTest::newRow("Alt, Left") << QList<int>{Qt::Key_Left} << "关于";
        QTest::newRow("Escape out of a menu") << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape} << "收支管理L";
        QTest::newRow("Escape out of the menu moved to")
            << QList<int>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Escape} << "统计报表L";
    }
    void menuTitleShowsWhereTheKeysAre()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, title);
        MainWindow main;
        main.resize(1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QMenuBar *bar = main.menuBar();
        const QList<QImage> plain = TitleLooks(bar);

        // Alt goes to the focus widget when there is one, otherwise to the window itself.
        AltAlone(QApplication::focusWidget() ? QApplication::focusWidget() : &main);
        for (int key : keys) {
            QWidget *to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar;
            QTest::keyClick(to, Qt::Key(key));
        }
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(bar->activeAction());
        QCOMPARE(bar->activeAction()->objectName(), title);
        const QList<QImage> shown = TitleLooks(bar);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            const QString name = bar->actions().at(i)->objectName();
            // A title must differ from its plain look exactly when it is the expected one, so a
            // second highlighted title fails as well.
            QVERIFY2((shown.at(i) != plain.at(i)) == (name == title), qPrintable(name));
        }

        // Down opens the menu shown; Escape twice leaves the bar as it was.
        QTest::keyClick(bar, Qt::Key_Down);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->menuAction()->objectName(), title);
        QTest::keyClick(menu, Qt::Key_Escape);
        // The first Escape closes the menu and the second leaves the bar, after which every title
        // must look as it did before Alt.
        QTest::keyClick(bar, Qt::Key_Escape);
        QVERIFY(!bar->activeAction());
        QCOMPARE(TitleLooks(bar), plain);
    }

    void exitEndsTheProgram()
    {
        bool ended = false;
        // The handler records the end instead of ending the test process.
        AppLifecycle::SetEndProgramHandler([&ended] { ended = true; });
        MainWindow main;
        main.findChild<QAction *>(QStringLiteral("退出"))->trigger();
        QVERIFY(ended);
        ended = false;
        main.show();
        // Closing the main window must end the program just as the menu item does.
        main.close();
        QVERIFY(ended);
        // An empty handler is set back so that the lambda, which refers to the local ended, is not
        // called once this function has returned.
        AppLifecycle::SetEndProgramHandler({});
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
