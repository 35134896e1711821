#include "app/register_windows.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "shell/file_dialogs.h"
#include "support/party_window_fixture.h"
#include "support/wheel_probe.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Every date box, list and tab strip of every window and dialog: a wheel over one
// that does not have the focus changes nothing. The controls are found in each
// window as it opens, so that one added later is turned too.

namespace {

enum class Opener { Menu, OwnerWindow, EmployeeWindow, FileDialog };

} // namespace

Q_DECLARE_METATYPE(Opener)

class TestWheelOverWindows : public QObject, protected PartyWindowFixture
{
    Q_OBJECT

private:
    static void Check(const QStringList &changes, int wheeled)
    {
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(QStringLiteral("; "))));
        qInfo("%d controls turned", wheeled);
    }

    // A menu item's window, in a main window on the demo data, for a user who sees
    // every office.
    static void CheckMenuWindow(const QString &menuItem)
    {
        TestDatabase db(TestDatabase::WithDemoData);
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
        CanSeeAllOffices = true;
        RecordingPrompts prompts;
        FixedClock clock(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(1600, 1000);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QWidget *window = main.ShowChild(menuItem);
        QVERIFY(window);
        QApplication::processEvents();
        int wheeled = 0;
        const QStringList changes = WheelChangesUnfocused(window, &wheeled);
        Check(changes, wheeled);
    }

    // A dialog that a button of the party's window opens, with the party chosen and
    // its first payment highlighted.
    void CheckDialog(PartyKind kind, const QString &button)
    {
        OpenWindow(kind);
        SetGridCurrent(Grid(QStringLiteral("MSFlexGrid3")), 0, 1);
        QString opened;
        QStringList changes;
        int wheeled = 0;
        QTimer::singleShot(0, m_w.get(), [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = dialog->objectName();
            QApplication::processEvents();
            changes = WheelChangesUnfocused(dialog, &wheeled);
            if (dialog->isVisible())
                dialog->reject();
        });
        Click(button);
        QApplication::processEvents();
        QVERIFY2(!opened.isEmpty(), "no dialog opened");
        Check(changes, wheeled);
    }

    static void CheckFileDialog()
    {
        QTemporaryDir dir;
        const auto dialog = MakeFileDialog(nullptr, FileDialogMode::Save, QString(), dir.path(),
                                           QStringLiteral("Excel表(.xlsx) (*.xlsx)"));
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        int wheeled = 0;
        const QStringList changes = WheelChangesUnfocused(dialog.get(), &wheeled);
        Check(changes, wheeled);
    }

private slots:
    void cleanup() { CloseWindow(); }

    void wheelOverUnfocusedControlsChangesNothing_data()
    {
        QTest::addColumn<Opener>("opener");
        QTest::addColumn<QString>("name"); // the menu item, or the window's button
        // Every menu item that opens a window.
        MainWindow main;
        RegisterAllWindows(main);
        for (const QAction *item : main.findChildren<QAction *>()) {
            if (item->menu() || item->objectName() != item->text() || item->text() == QStringLiteral("退出"))
                continue;
            QTest::addRow("%s", qPrintable(item->text())) << Opener::Menu << item->text();
        }
        for (Opener party : {Opener::OwnerWindow, Opener::EmployeeWindow}) {
            const char *who = party == Opener::OwnerWindow ? "owner" : "employee";
            QTest::addRow("%s 预收支付", who) << party << "Command14";
            QTest::addRow("%s 代收代付", who) << party << "Command15";
            QTest::addRow("%s 修改", who) << party << "Command17";
            QTest::addRow("%s 输出到Excel", who) << party << "Command12";
        }
        QTest::newRow("file dialog") << Opener::FileDialog << QString();
    }
    void wheelOverUnfocusedControlsChangesNothing()
    {
        QFETCH(Opener, opener);
        QFETCH(QString, name);
        switch (opener) {
        case Opener::Menu: CheckMenuWindow(name); break;
        case Opener::OwnerWindow: CheckDialog(PartyKind::Owner, name); break;
        case Opener::EmployeeWindow: CheckDialog(PartyKind::Employee, name); break;
        case Opener::FileDialog: CheckFileDialog(); break;
        }
    }
};

QTEST_MAIN(TestWheelOverWindows)
#include "tst_wheel_over_windows.moc"
