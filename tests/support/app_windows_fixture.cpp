/*
 * Builds a full application for window tests: a test database with demo and extra rows, recorded
 * prompts, a fixed clock, a logged-in user and the shown main window, created by SetUpApp in that
 * order and released by TearDownApp in the reverse one. open() shows a menu item's window and, by
 * its type, drives it until its grids hold rows. withDialog queues a timer before clicking, so
 * that its callback runs inside the modal dialog's own event loop. BringForward and ClickAt act
 * through the tab bars and the widget under the point, as a user's mouse would.
 */
#include "support/app_windows_fixture.h"

#include "app/register_windows.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "employee/employee_navigator.h"
#include "employee/employee_window.h"
#include "owner/owner_navigator.h"
#include "owner/owner_window.h"
#include "shell/item_tree.h"
#include "shell/main_window.h"
#include "statements/owner_statement_window.h"
#include "summary/other_statement_window.h"
#include "summary/summary_window.h"
#include "support/named_child.h"
#include "support/party_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Next to the demo rows and those of the party windows' tests, all of November 2026:
// two more advance receipts of owner 1 and one of employee 1002, open 代收代付
// receipts of both (their write-offs list two or more), a second unified payment of
// office 01, and office 01's other parties.
const char *kRows =
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 摘要, 收款方式, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '2026-11-04', 100, '预收', '01', '1001', 0, '01'),"
    " ('1', '业主', '2026-11-05', 200, '预收', '01', '1001', 0, '01'),"
    " ('1002', '员工', '2026-11-06', 300, '预支', '01', '1001', 0, NULL);"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, 收款方式, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '201', '2026-11-08', 40, '水费', '01', '1001', 0, '01'),"
    " ('1', '业主', '202', '2026-11-08', 50, '电费', '01', '1001', 0, '01'),"
    " ('1002', '员工', '201', '2026-11-08', 40, '水费', '01', '1001', 0, NULL),"
    " ('保洁公司', '其他', '101', '2026-11-11', 60, '场地', '01', '1001', 0, '01');"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 付款方式, 付款人, 预收支付, CzyDH, SC, 管理处) VALUES"
    " ('统一付款', '业主', '202', '2026-11-12', 90, '代付电费', '01', NULL, 0, '1001', 0, '01'),"
    " ('维修队', '其他', '301', '2026-11-12', 70, '维修', '01', '1001', 0, '1001', 0, '01'),"
    " ('保洁公司', '其他', '302', '2026-11-13', 30, '退款', '01', '1001', 0, '1001', 0, '01');";

// Only top-level items are ticked; their children are left as they are.
void TickAll(QTreeWidget *tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// September to December 2026 covers every inserted November row and the clock's date.
void SetRange(ReportFrame *w)
{
    w->startDate()->setDate(QDate(2026, 9, 1));
    w->endDate()->setDate(QDate(2026, 12, 31));
}

// Picks the first office whose text starts with "01" and tells the navigator, then clicks two tree
// nodes in turn, the way a user would.
void PrepareOwnerLedger(OwnerLedgerWindow *w)
{
    auto *offices = NamedChild<QComboBox>(w, QStringLiteral("Combo1"));
    // When no entry matches, findText gives -1 and the combo is left with no selection.
    offices->setCurrentIndex(offices->findText(QStringLiteral("01"), Qt::MatchStartsWith));
    w->OfficeNavigator()->officeChosen();
    auto *tree = NamedChild<QTreeWidget>(w, QStringLiteral("TreeView1"));
    w->OfficeNavigator()->nodeClicked(FindNodeByKey(tree, QStringLiteral("$1")));
    w->OfficeNavigator()->nodeClicked(FindNodeByKey(tree, QStringLiteral("@101Z1")));
}

void PrepareEmployeeLedger(EmployeeLedgerWindow *w)
{
    auto *tree = NamedChild<QTreeWidget>(w, QStringLiteral("TreeView1"));
    // The department is clicked first, so that its staff are listed in Combo1.
    w->DepartmentNavigator()->departmentClicked(FindNodeByKey(tree, QStringLiteral("$0101")));
    auto *staff = NamedChild<QComboBox>(w, QStringLiteral("Combo1"));
    // The trailing space matches "1002 …" but not an entry such as "10020 …".
    staff->setCurrentIndex(staff->findText(QStringLiteral("1002 "), Qt::MatchStartsWith));
    w->DepartmentNavigator()->employeeChosen();
}

// The owner statement lists the first office's owners; the employee statement the
// user's department.
void RunStatement(StatementWindow *w)
{
    // Only the owner statement needs an office chosen before its party tree is filled; index 0 is
    // the first office.
    if (auto *owners = qobject_cast<OwnerStatementWindow *>(w)) {
        owners->officeList()->setCurrentIndex(0);
        owners->officeChosen();
    }
    TickAll(w->partyTree());
    FindNodeByKey(w->itemTree(), QStringLiteral("Root"))->setCheckState(0, Qt::Checked);
    // Every statement kind is switched on, so the run covers them all.
    for (StatementKind k : kStatementKinds)
        w->kindBox(k)->setChecked(true);
    SetRange(w);
    w->runButton()->click();
}

void RunOtherStatement(OtherStatementWindow *w)
{
    w->officeList()->selectAll();
    NamedChild<QCheckBox>(w, QStringLiteral("Check2"))->setChecked(true);
    NamedChild<QCheckBox>(w, QStringLiteral("Check3"))->setChecked(true);
    FindNodeByKey(w->itemTree(), QStringLiteral("Root"))->setCheckState(0, Qt::Checked);
    SetRange(w);
    w->runButton()->click();
}

void RunSummary(SummaryWindow *w)
{
    TickAll(w->groupTree(SummaryTab::ByOwner));
    FindNodeByKey(w->itemTree(SummaryTab::ByOwner), QStringLiteral("Root"))->setCheckState(0, Qt::Checked);
    SetRange(w);
    w->runButton()->click();
}

} // namespace

const QStringList AppWindowsFixture::kTaskWindows = {
    "项目设置",     "开票类型设置",   "收款方式设置",   "业主收支管理",   "员工收支管理",
    "其他收支管理", "业主收支统计表", "员工收支统计表", "其他收支统计表", "汇总统计"};

void AppWindowsFixture::SetUpApp(const std::function<void()> &databaseReady)
{
    // The party windows' rows come first and kRows follows them in the same script.
    m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData,
                                          QString::fromUtf8(kPartyMovementRows) + QString::fromUtf8(kRows));
    // The callback sees only the filled database, since prompts, clock, login and main window do
    // not exist yet.
    if (databaseReady)
        databaseReady();
    m_prompts = std::make_unique<RecordingPrompts>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("财务主管"));
    // The registrar is set before the main window is built, so that its menus can reach every task
    // window.
    MainWindow::SetWindowRegistrar(RegisterAllWindows);
    m_main = std::make_unique<MainWindow>();
    m_main->load();
    m_main->resize(1600, 1000);
    m_main->show();
    // On failure QVERIFY records it and returns from this function.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void AppWindowsFixture::TearDownApp()
{
    m_main.reset();
    m_clock.reset();
    m_prompts.reset();
    m_db.reset();
}

QWidget *AppWindowsFixture::open(const QString &menuItem)
{
    // qFatal ends the whole test process, naming the menu item.
    QWidget *w = m_main->ShowChild(menuItem);
    if (!w)
        qFatal("no window for %s", qPrintable(menuItem));
    // The first matching cast decides; windows of none of these types are returned untouched.
    if (auto *owner = qobject_cast<OwnerLedgerWindow *>(w))
        PrepareOwnerLedger(owner);
    else if (auto *employee = qobject_cast<EmployeeLedgerWindow *>(w))
        PrepareEmployeeLedger(employee);
    else if (auto *statement = qobject_cast<StatementWindow *>(w))
        RunStatement(statement);
    else if (auto *otherStatement = qobject_cast<OtherStatementWindow *>(w))
        RunOtherStatement(otherStatement);
    else if (auto *summary = qobject_cast<SummaryWindow *>(w))
        RunSummary(summary);
    // Lets queued work from the clicks above finish before the caller reads the window.
    QCoreApplication::processEvents();
    return w;
}

void AppWindowsFixture::inWindowOrDialog(const QString &menuItem, const QString &button,
                                         const std::function<void(QWidget &)> &act)
{
    QWidget *w = open(menuItem);
    // With no button name, act runs on the window itself.
    if (button.isEmpty()) {
        act(*w);
        return;
    }
    auto *opener = NamedChild<QPushButton>(w, button);
    // The button's tabs are shown first, so it is visible when clicked, as for a user.
    BringForward(opener);
    QVERIFY2(withDialog(opener, [&](QDialog &dialog) { act(dialog); }), qPrintable(button));
}

bool AppWindowsFixture::withDialog(QPushButton *button, const std::function<void(QDialog &)> &act)
{
    bool opened = false;
    // exec() of a modal dialog runs a nested event loop, and this zero-timer fires inside it while
    // the dialog is open. If the modal widget is missing or is not a QDialog, opened stays false.
    QTimer::singleShot(0, button, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        // Keys go where the user types: into the dialog, once it is the active window.
        dialog->activateWindow();
        // qWaitFor gives up after its default timeout, and then the process is ended.
        if (!QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            qFatal("the dialog %s did not become active", qPrintable(dialog->objectName()));
        act(*dialog);
        // Rejecting the dialog ends its exec(), which lets click() below return.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Blocks while the dialog it opens is running.
    button->click();
    // When no dialog opened, this gives the queued timer its turn, and it finds none.
    QCoreApplication::processEvents();
    return opened;
}

void BringForward(QWidget *control)
{
    // A tab page is a child of the tab widget's internal QStackedWidget, so each page found on the
    // way up is paired with its QTabWidget.
    QList<QPair<QTabWidget *, QWidget *>> tabs; // innermost first
    for (QWidget *w = control; w && w->parentWidget(); w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabWidget = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs.append({tabWidget, w});
    }
    // Outer tabs are clicked first, because an inner tab bar is only shown once its outer page is
    // current.
    for (auto it = tabs.crbegin(); it != tabs.crend(); ++it) {
        QTabBar *bar = it->first->tabBar();
        const int index = it->first->indexOf(it->second);
        if (it->first->currentIndex() != index)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // QCOMPARE returns from this function on a mismatch.
        QCOMPARE(it->first->currentIndex(), index);
    }
}

void ClickAt(QWidget *widget, const QPoint &at)
{
    QWidget *window = widget->window();
    // For example, a widget placed at (10, 20) in its window and a point of (5, 5) give (15, 25).
    const QPoint inWindow = widget->mapTo(window, at);
    QWidget *target = window->childAt(inWindow);
    // When no child lies at that point, the window itself takes the click.
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, inWindow));
}
