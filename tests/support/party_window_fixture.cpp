/*
 * Opens a party ledger window of either kind with its party already chosen, for tests of what both
 * kinds share. OpenWindow builds the database from kPartyMovementRows and the test's rows, fixes
 * the clock and login, then builds the window. An owner window chooses office 01, node $1 and then
 * owner @101Z1. An employee window chooses department $0101 and then staff 1002. m_kind, set here,
 * is what PartyKey reads afterwards.
 */
#include "support/party_window_fixture.h"

#include "common/office_scope.h"
#include "employee/employee_navigator.h"
#include "employee/employee_window.h"
#include "owner/owner_navigator.h"
#include "owner/owner_window.h"
#include "shell/item_tree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

// Receipts 12-15, advance receipts 5-8, payments 8-11 (after the demo's).
const char *const kPartyMovementRows =
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 摘要, 开票类型, 收款方式, 收款人, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '101', '2026-11-06', 10, '物业费', '01', '01', NULL, '1001', 0, '01'),"
    " ('1', '业主', '201', '2026-11-07', 20, '水费', NULL, '01', NULL, '1001', 0, '01'),"
    " ('1002', '员工', '203', '2026-11-04', 60, '押金', '01', '01', '1004', '1001', 0, NULL),"
    " ('1002', '员工', '201', '2026-11-05', 30, '水费', NULL, '01', NULL, '1001', 0, NULL);"
    "INSERT INTO DSDF预收记录 (名称, 对象类型, 收款日期, 金额, 摘要, 收款方式, CzyDH, SC, 管理处) VALUES"
    " ('1002', '员工', '2026-10-20', 300, '预支', '01', '1001', 0, NULL),"
    " ('1002', '员工', '2026-11-02', 200, '预支', '01', '1001', 0, NULL),"
    " ('1002', '员工', '2026-11-03', 1000, '作废', '01', '1001', 1, NULL),"
    " ('1', '业主', '2026-11-03', 1000, '作废', '01', '1001', 1, '01');"
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 付款方式, 付款人, 预收支付, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '201', '2026-11-09', 20, '代付水费', '01', NULL, 0, '1001', 0, '01'),"
    " ('1002', '员工', '101', '2026-11-09', 50, '预支抵扣', '01', '1001', 1, '1001', 0, NULL),"
    " ('1002', '员工', '201', '2026-11-10', 30, '代付水费', '01', NULL, 0, '1001', 0, NULL);"
    "INSERT INTO DSDF代收代付New (FK_ID, SK_ID, czydh, updatedate) VALUES"
    " (9, 13, '1001', '2026-11-09 10:00:00'), (11, 15, '1001', '2026-11-10 10:00:00');";

// The test's rows are appended after the party rows, so they are inserted after them.
void PartyWindowFixture::OpenWindow(PartyKind kind, const QString &extraRows, PaymentDialogFactory *dialogs)
{
    m_kind = kind;
    m_db = std::make_unique<TestDatabase>(TestDatabase::WithDemoData,
                                          QString::fromUtf8(kPartyMovementRows) + extraRows);
    m_prompts = std::make_unique<RecordingPrompts>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("财务主管"));
    CanSeeAllOffices = true;
    if (kind == PartyKind::Owner) {
        auto *w = new OwnerLedgerWindow;
        m_w.reset(w);
        w->show();
        auto *offices = Find<QComboBox>(QStringLiteral("Combo1"));
        offices->setCurrentIndex(offices->findText(QStringLiteral("01"), Qt::MatchStartsWith));
        w->OfficeNavigator()->officeChosen();
        auto *tree = Find<QTreeWidget>(QStringLiteral("TreeView1"));
        // The navigator's handlers are called directly with the found nodes rather than through
        // clicks on the tree.
        w->OfficeNavigator()->nodeClicked(FindNodeByKey(tree, QStringLiteral("$1")));
        w->OfficeNavigator()->nodeClicked(FindNodeByKey(tree, QStringLiteral("@101Z1")));
    } else {
        auto *w = new EmployeeLedgerWindow(dialogs);
        m_w.reset(w);
        w->show();
        auto *tree = Find<QTreeWidget>(QStringLiteral("TreeView1"));
        w->DepartmentNavigator()->departmentClicked(FindNodeByKey(tree, QStringLiteral("$0101")));
        auto *staff = Find<QComboBox>(QStringLiteral("Combo1"));
        // The trailing blank keeps 1002 from matching a longer code that starts with it.
        staff->setCurrentIndex(staff->findText(QStringLiteral("1002 "), Qt::MatchStartsWith));
        w->DepartmentNavigator()->employeeChosen();
    }
    // When no party is chosen, QVERIFY returns from here and the prompts are not cleared.
    QVERIFY(m_w->Party().isChosen());
    // The messages raised while opening are dropped, so a test sees only those its own steps
    // raise.
    m_prompts->clear();
}

// The window goes first, before the clock, prompts and database it was built against.
void PartyWindowFixture::CloseWindow()
{
    m_w.reset();
    m_clock.reset();
    m_prompts.reset();
    m_db.reset();
}

void PartyWindowFixture::Click(const QString &button) const
{
    Find<QPushButton>(button)->click();
}

QTableView *PartyWindowFixture::Grid(const QString &name) const
{
    return Find<QTableView>(name);
}

QString PartyWindowFixture::Balance() const
{
    return Find<QLineEdit>(QStringLiteral("Text6"))->text();
}

// Each node whose key is "$" plus the code is handed to the receipts tab's ItemPicked directly,
// whichever party kind is open.
void PartyWindowFixture::PickItem(const QString &code) const
{
    QTreeWidget *picker = Find<QTreeWidget>(QStringLiteral("TreeView2"));
    for (QTreeWidgetItemIterator it(picker); *it; ++it)
        if (NodeKey(*it) == u'$' + code)
            m_w->ReceiptTab()->ItemPicked(*it);
}

// The same keys the movement rows store in 名称: "1" for owner 1, "1002" for the employee.
QString PartyWindowFixture::PartyKey() const
{
    return m_kind == PartyKind::Owner ? QStringLiteral("1") : QStringLiteral("1002");
}
