#include "app/register_windows.h"
#include "common/db_connection.h"
#include "shell/app_lifecycle.h"
#include "shell/login_window.h"
#include "support/party_window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

Q_DECLARE_METATYPE(PartyKind)

// Enter and Escape in every field of every window and dialog: a field's Enter and
// Escape write nothing and close nothing, and no dialog has a default button that
// Enter would press from a field. The login window alone closes on Escape.

namespace {

// One more open 代收代付 receipt of each party, so that the write-off lists one.
const char *const kOpenReceipts =
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, SC, 管理处) VALUES"
    " ('1', '业主', '201', '2026-11-08', 50, '水费', 0, '01'),"
    " ('1002', '员工', '201', '2026-11-08', 50, '水费', 0, NULL);";

// What this connection has written so far (nothing before a login connects).
qint64 Changes()
{
    if (!DbConnection::isOpen())
        return 0;
    return DbConnection::current().scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
}

// The controls of a window that take the focus and are no buttons, as far as they
// are shown: boxes, lists, date pickers, grids, trees, tab bars and check boxes,
// each once (not the line edit inside a combo box or a date picker).
QList<QWidget *> ShownFields(QWidget *window)
{
    QList<QWidget *> fields;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (qobject_cast<QPushButton *>(w) || (qobject_cast<QAbstractButton *>(w) && !w->inherits("QCheckBox")))
            continue;
        if (w->inherits("QScrollArea")) // a panel's frame, not a field
            continue;
        bool inner = false;
        for (QWidget *p = w->parentWidget(); p && p != window && !inner; p = p->parentWidget())
            inner = p->inherits("QAbstractSpinBox") || p->inherits("QComboBox");
        if (!inner)
            fields << w;
    }
    return fields;
}

QString Describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

} // namespace

class TestEnterAndEscape : public QObject, protected PartyWindowFixture
{
    Q_OBJECT

private:
    // Presses Enter and then Escape in every field of the window, on every page of
    // its tabs (chosen by a click on the tab); what went wrong is listed, one line
    // per key and field. isOpen says whether the window is still there;
    // escapeCloses: the window's Escape closes it, after which reopen() gives it back.
    QStringList PressInEveryField(QWidget *window, const std::function<bool()> &isOpen, bool escapeCloses,
                                  const std::function<void()> &reopen = {}) const
    {
        QStringList faults;
        QList<QWidget *> visited;
        auto pressInShownFields = [&] {
            for (QWidget *field : ShownFields(window)) {
                if (visited.contains(field) || !field->isVisible() || !field->isEnabled())
                    continue;
                visited << field;
                if (!PressIn(field, isOpen, escapeCloses, reopen, faults))
                    return false;
            }
            return true;
        };
        if (!pressInShownFields())
            return faults;
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            for (int page = 0; page < tabs->count(); ++page) {
                if (!tabs->isVisible())
                    continue;
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
                if (!pressInShownFields())
                    return faults;
            }
        }
        if (visited.isEmpty())
            faults << QStringLiteral("no field found");
        return faults;
    }

    // Enter, keypad Enter and Escape in one field; false once the window closed
    // where it should not have.
    bool PressIn(QWidget *field, const std::function<bool()> &isOpen, bool escapeCloses,
                 const std::function<void()> &reopen, QStringList &faults) const
    {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            const qint64 before = Changes();
            m_prompts->clear();
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(field, key);
            const QString what = Describe(field) + (key == Qt::Key_Escape ? QStringLiteral(" Escape") : QStringLiteral(" Enter"));
            if (Changes() != before)
                faults << what + QStringLiteral(" wrote to the database");
            if (!m_prompts->messages.isEmpty())
                faults << what + QStringLiteral(" showed ") + m_prompts->texts().join(u'|');
            const bool closes = key == Qt::Key_Escape && escapeCloses;
            if (isOpen() == closes) {
                faults << what + (closes ? QStringLiteral(" left the window open") : QStringLiteral(" closed the window"));
                if (!closes)
                    return false;
            }
            if (closes && reopen)
                reopen();
        }
        return true;
    }

    // Opens the party's window (its first payment highlighted, the one 修改 corrects),
    // clicks its button and runs act on the modal dialog that opens; the dialog is
    // closed afterwards if act left it open. False when no dialog opened.
    bool WithDialog(PartyKind kind, const QString &button, const std::function<void(QDialog *)> &act)
    {
        OpenWindow(kind, QString::fromUtf8(kOpenReceipts));
        if (!QTest::qWaitForWindowActive(m_w.get()))
            return false;
        SetGridCurrent(Grid(QStringLiteral("MSFlexGrid3")), 0, 1);
        bool opened = false;
        QTimer::singleShot(0, m_w.get(), [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !QTest::qWaitForWindowActive(dialog))
                return;
            opened = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        return opened;
    }

    // Opens the pop-up that the control opens: the item tree by its button (then
    // focused by a click on its top node, which picks nothing), the calendar by the
    // date picker's arrow, a list by Alt+Down.
    static QWidget *OpenPopUp(QDialog *dialog, const QString &control)
    {
        auto *opener = NamedChild<QWidget>(dialog, control);
        if (control == u"Command1") {
            auto *tree = NamedChild<QTreeWidget>(dialog, QStringLiteral("TreeView1"));
            QTest::mouseClick(opener, Qt::LeftButton);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
            return tree;
        }
        if (auto *dateEdit = qobject_cast<QDateEdit *>(opener)) {
            QTest::mouseClick(dateEdit, Qt::LeftButton, {}, QPoint(dateEdit->width() - 6, dateEdit->height() / 2));
            return QApplication::activePopupWidget();
        }
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Down, Qt::AltModifier);
        return QApplication::activePopupWidget();
    }

    bool m_ended = false;

private slots:
    void init()
    {
        m_ended = false;
        AppLifecycle::SetEndProgramHandler([this] { m_ended = true; });
    }
    void cleanup()
    {
        CloseWindow();
        AppLifecycle::SetEndProgramHandler({});
    }

    // The payments tab's dialogs and the export window, opened by their buttons.
    void dialogs_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("button");
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const char *who = kind == PartyKind::Owner ? "owner" : "employee";
            QTest::addRow("%s 预收支付", who) << kind << "Command14";
            QTest::addRow("%s 代收代付", who) << kind << "Command15";
            QTest::addRow("%s 修改", who) << kind << "Command17";
            QTest::addRow("%s 输出到Excel", who) << kind << "Command12";
        }
    }
    void dialogs()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, button);
        QStringList faults;
        QVERIFY(WithDialog(kind, button, [&](QDialog *dialog) {
            faults = PressInEveryField(dialog, [dialog] { return dialog->isVisible(); }, false);
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->isDefault())
                    faults << Describe(b) + QStringLiteral(" is the default button");
        }));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The owner's and the employee's window with a party chosen, every tab's panel
    // enabled.
    void partyWindows_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::newRow("owner") << PartyKind::Owner;
        QTest::newRow("employee") << PartyKind::Employee;
    }
    void partyWindows()
    {
        QFETCH(PartyKind, kind);
        OpenWindow(kind, QString::fromUtf8(kOpenReceipts));
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        const QStringList faults = PressInEveryField(m_w.get(), [this] { return m_w->isVisible(); }, false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Enter on a focused button presses it, as Space does: here 取消, which closes
    // the dialog without writing.
    void focusedButtonTakesEnter_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("cancel");
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const char *who = kind == PartyKind::Owner ? "owner" : "employee";
            QTest::addRow("%s 预收支付", who) << kind << "Command14" << "Command6";
            QTest::addRow("%s 代收代付", who) << kind << "Command15" << "Command2";
            QTest::addRow("%s 修改", who) << kind << "Command17" << "Command6";
        }
    }
    void focusedButtonTakesEnter()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, button);
        QFETCH(QString, cancel);
        qint64 before = -1;
        bool closedByEnter = false;
        QVERIFY(WithDialog(kind, button, [&](QDialog *dialog) {
            before = Changes();
            auto *cancelButton = NamedChild<QPushButton>(dialog, cancel);
            cancelButton->setFocus(Qt::TabFocusReason);
            QTest::keyClick(cancelButton, Qt::Key_Return);
            closedByEnter = !dialog->isVisible() && dialog->result() == QDialog::Rejected;
        }));
        QVERIFY(closedByEnter);
        QCOMPARE(Changes(), before);
    }

    // Escape in an open pop-up of a dialog closes the pop-up and nothing more; a
    // second Escape closes nothing either.
    void popUpsCloseOnEscape_data()
    {
        QTest::addColumn<PartyKind>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("control"); // what opens the pop-up
        for (PartyKind kind : {PartyKind::Owner, PartyKind::Employee}) {
            const char *who = kind == PartyKind::Owner ? "owner" : "employee";
            QTest::addRow("%s 预收支付 item tree", who) << kind << "Command14" << "Command1";
            QTest::addRow("%s 预收支付 list", who) << kind << "Command14" << "Combo2";
            QTest::addRow("%s 代收代付 calendar", who) << kind << "Command15" << "DTPicker1";
            QTest::addRow("%s 修改 list", who) << kind << "Command17" << "Combo3";
        }
    }
    void popUpsCloseOnEscape()
    {
        QFETCH(PartyKind, kind);
        QFETCH(QString, button);
        QFETCH(QString, control);
        QStringList faults;
        QVERIFY(WithDialog(kind, button, [&](QDialog *dialog) {
            QWidget *popUp = OpenPopUp(dialog, control);
            if (!popUp || !popUp->isVisible()) {
                faults << QStringLiteral("the pop-up did not open");
                return;
            }
            // A pop-up window takes the keys; the item tree has the focus.
            QWidget *popUpWindow = QApplication::activePopupWidget();
            QWidget *target = popUpWindow && popUpWindow->focusWidget() ? popUpWindow->focusWidget() : popUp;
            QTest::keyClick(target, Qt::Key_Escape);
            if (popUp->isVisible())
                faults << QStringLiteral("Escape left the pop-up open");
            if (!dialog->isVisible())
                faults << QStringLiteral("the first Escape closed the dialog");
            // The dialog's control that has the focus once the pop-up is gone.
            QWidget *focus = dialog->focusWidget();
            QTest::keyClick(focus ? focus : dialog, Qt::Key_Escape);
            if (!dialog->isVisible())
                faults << QStringLiteral("the second Escape closed the dialog");
        }));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Every task window of the menus.
    void taskWindows_data()
    {
        QTest::addColumn<QString>("menuItem");
        for (const char *item : {"项目设置", "开票类型设置", "收款方式设置", "业主收支管理", "员工收支管理", "其他收支管理",
                                 "业主收支统计表", "员工收支统计表", "其他收支统计表", "汇总统计"})
            QTest::newRow(item) << QString::fromUtf8(item);
    }
    void taskWindows()
    {
        QFETCH(QString, menuItem);
        TestDatabase db(TestDatabase::WithDemoData, QString::fromUtf8(kPartyMovementRows));
        LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
                QStringLiteral("P01"), QStringLiteral("财务主管"));
        m_prompts = std::make_unique<RecordingPrompts>();
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(1280, 900);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QWidget *window = main.ShowChild(menuItem);
        QVERIFY(window);
        QApplication::processEvents();
        const QPointer<QWidget> alive = window;
        const QStringList faults = PressInEveryField(
            window, [&] { return !alive.isNull() && alive->isVisible(); }, false);
        m_prompts.reset();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The login window: Enter in a box goes on to the next control, Escape ends the
    // program.
    void loginWindow()
    {
        TestDatabase db(TestDatabase::WithDemoData);
        m_prompts = std::make_unique<RecordingPrompts>();
        LoginWindow login;
        login.load({});
        QVERIFY(QTest::qWaitForWindowActive(&login));
        const QStringList faults = PressInEveryField(
            &login, [&] { return login.isVisible() && !m_ended; }, true, [&] { m_ended = false; });
        m_prompts.reset();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestEnterAndEscape)
#include "tst_enter_and_escape.moc"
