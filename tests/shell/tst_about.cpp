/*
 * Drives the about window through the main window's child registry and checks its captions, its
 * frameless centred placement in the MDI area, which keys close it, and how it starts the external
 * system-information viewer. Each case builds its own TestDatabase before any window is made, so
 * settings such as SysInfoPath are in place from the start. The private open helper shows the main
 * window at a fixed size, asks it for the child by name and flushes events before returning.
 * RecordingPrompts captures the texts of shown messages, so a viewer that cannot start is checked
 * as recorded text.
 */
#include "shell/about_window.h"
#include "app/register_windows.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

class TestAbout : public QObject
{
    Q_OBJECT

private:
    // Fixes the main window's size before showing it, so the viewport has a known size for the
    // centring check. processEvents lets the pending show and layout events run before the caller
    // reads any geometry. The result is null when the named child is not an AboutWindow, because
    // qobject_cast returns null then.
    AboutWindow *open(MainWindow &main)
    {
        main.resize(1000, 700);
        main.show();
        auto *about = qobject_cast<AboutWindow *>(main.ShowChild(QStringLiteral("关于软件")));
        QApplication::processEvents();
        return about;
    }

private slots:
    void showsTitleAndVersion()
    {
        TestDatabase db;
        MainWindow main;
        RegisterAllWindows(main);
        AboutWindow *about = open(main);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("关于Velmora系统2011版"));
        // The expected text is built from the build's own version macros, so this check follows
        // any version bump without being edited.
        QCOMPARE(about->Label7->text(), QStringLiteral("系统信息设置系统%1.%2.%3")
                                            .arg(CORVANE_VERSION_MAJOR)
                                            .arg(CORVANE_VERSION_MINOR)
                                            .arg(CORVANE_VERSION_PATCH));
        QCOMPARE(about->lblTitle->text(), QStringLiteral("Velmora系统2011版的一部分"));
        // The about widget sits inside a QMdiSubWindow, and it is that sub-window's flags, not the
        // widget's own, that carry the title-bar buttons.
        auto *sub = qobject_cast<QMdiSubWindow *>(about->parentWidget());
        QVERIFY(sub);
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        // No control box: no window menu with Move, Size and Stay on Top either.
        QVERIFY(!sub->systemMenu());
        QVERIFY(!(sub->windowFlags() & Qt::WindowSystemMenuHint));
        // Placed in the middle of the client area.
        const QSize client = main.mdiArea()->viewport()->size();
        // Worked example: a 980x660 viewport with a 400x300 sub-window gives (290, 180). Integer
        // division rounds an odd remainder down.
        QCOMPARE(sub->pos(), QPoint((client.width() - sub->width()) / 2, (client.height() - sub->height()) / 2));
    }

    // Only the last row keeps the window open: Enter on the 系统信息 button tries the viewer instead
    // of closing.
    void keysClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("focusOnSysInfo");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << true;
        QTest::newRow("Esc on 系统信息") << int(Qt::Key_Escape) << true << true;
        QTest::newRow("Enter on 系统信息 starts the viewer") << int(Qt::Key_Return) << true << false;
    }
    void keysClose()
    {
        QFETCH(int, key);
        QFETCH(bool, focusOnSysInfo);
        QFETCH(bool, closes);
        TestDatabase db;
        // Points the viewer setting at a file that does not exist, so the Enter-on-系统信息 row
        // records a prompt instead of running anything.
        db.setSetting(QStringLiteral("SysInfoPath"), db.configDir() + QStringLiteral("/no-such-viewer"));
        RecordingPrompts prompts;
        MainWindow main;
        RegisterAllWindows(main);
        AboutWindow *about = open(main);
        // Activates the main window so that the button given focus next is the real focus widget
        // when the key arrives.
        QApplication::setActiveWindow(&main);
        (focusOnSysInfo ? about->cmdSysInfo : about->cmdOK)->setFocus();
        // The static_cast gives both arms of the conditional the same type, because cmdSysInfo and
        // cmdOK are declared as different types.
        QTest::keyClick(focusOnSysInfo ? static_cast<QWidget *>(about->cmdSysInfo) : about->cmdOK, Qt::Key(key));
        // Flushes deferred deletions, so a child closed through deleteLater is really gone before
        // OpenChild is asked for it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(main.OpenChild(QStringLiteral("关于软件")) == nullptr, closes);
        QCOMPARE(prompts.texts(), closes ? QStringList() : QStringList{QStringLiteral("此时系统信息不可用")});
    }

    // An empty setting leaves SysInfoPath unset, and with PATH emptied as well there is no viewer
    // left to find.
    void viewer_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("started");
        QTest::newRow("setting names a program") << "viewer.sh" << true;
        QTest::newRow("setting names a missing program") << "missing.sh" << false;
        QTest::newRow("nothing set, nothing on the PATH") << "" << false;
    }
    void viewer()
    {
        QFETCH(QString, setting);
        QFETCH(bool, started);
        TestDatabase db;
        const QString marker = db.configDir() + QStringLiteral("/started");
        QFile script(db.configDir() + QStringLiteral("/viewer.sh"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script touches a "started" marker next to itself. It sets its own PATH because the
        // test empties the process PATH before the script runs.
        script.write("#!/bin/sh\nPATH=/usr/bin:/bin\ntouch \"$(dirname \"$0\")/started\"\n");
        script.close();
        // Owner execute permission is what lets the script be started as a program.
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!setting.isEmpty())
            db.setSetting(QStringLiteral("SysInfoPath"), db.configDir() + u'/' + setting);
        const QByteArray path = qgetenv("PATH");
        // Points PATH at a directory that does not exist, so no viewer can be found through it.
        qputenv("PATH", db.configDir().toUtf8() + "/empty");

        RecordingPrompts prompts;
        AboutWindow about;
        about.showSystemInfo();
        // Restores PATH before any check, so a failing QCOMPARE cannot leave PATH changed for
        // later tests.
        qputenv("PATH", path);
        QCOMPARE(prompts.texts(), started ? QStringList() : QStringList{QStringLiteral("此时系统信息不可用")});
        // The script may still be running when showSystemInfo returns. QTRY_VERIFY keeps
        // processing events and retries until its timeout.
        if (started)
            QTRY_VERIFY(QFile::exists(marker));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
