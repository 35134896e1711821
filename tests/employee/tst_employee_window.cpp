/*
 * Tests the employee ledger window: how its department tree is built and highlighted, which staff
 * a department click lists, and which month a load uses. It also covers how failed loads and
 * receiver choices show up in the grids and entry panel, what the payment buttons hand to the
 * dialog factory, and how the window opens from the main window. PartyWindowFixture supplies the
 * window in m_w, the database in m_db, the recorded message boxes in m_prompts and the widget
 * lookups; OpenWindow seeds kStaffRows next to the demo data, and cleanup closes the window after
 * each test. RecordingDialogs stands in for the dialog factory where a test needs to see what the
 * buttons pass on.
 */
#include "app/register_windows.h"
#include "common/db_connection.h"
#include "employee/employee_navigator.h"
#include "employee/employee_window.h"
#include "shell/department_tree_view.h"
#include "shell/item_tree.h"
#include "shell/payment_dialog_factory.h"
#include "support/party_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Next to the demo departments: a pair of departments linked to each other only, a
// live department that also links to itself, a second post of 1002 in 财务部 and a
// member of 财务部 who has left.
const QString kStaffRows = QStringLiteral(
    "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 终止日期) VALUES ('09', '环甲', NULL), ('0901', '环乙', NULL);"
    "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 终止日期) VALUES ('09', '0901', NULL), ('0901', '09', NULL),"
    " ('0102', '0102', NULL);"
    "INSERT INTO 员工档案 (工号, 帐号密码, 姓名, 离职日期) VALUES ('1009', '123', '孙离', '2025-06-30');"
    "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号) VALUES"
    " ('P09', '会计', '0101', '02', '1009'), ('P10', '出纳', '0101', '02', '1002');");

// A factory that records what the payments tab hands over and opens a dialog that
// closes at once.
class RecordingDialogs final : public PaymentDialogFactory
{
public:
    // Each override records its call name and context, then returns a dialog that rejects itself
    // as soon as its event loop runs, so a button click comes back without any input.
    std::unique_ptr<QDialog> advancePayment(const PaymentDialogContext &context, LedgerOpener &, QWidget *) override
    {
        calls << QStringLiteral("advance");
        contexts << context;
        return closing();
    }
    std::unique_ptr<QDialog> writeOff(const PaymentDialogContext &context, LedgerOpener &, QWidget *) override
    {
        calls << QStringLiteral("writeOff");
        contexts << context;
        return closing();
    }
    std::unique_ptr<QDialog> correction(const PaymentDialogContext &context, const LedgerRow &stored, LedgerOpener &,
                                        QWidget *) override
    {
        calls << QStringLiteral("correction");
        contexts << context;
        // Only the correction also keeps the stored row, so the test can compare its key, amount
        // and item code.
        corrected = stored;
        return closing();
    }
    static std::unique_ptr<QDialog> closing()
    {
        auto d = std::make_unique<QDialog>();
        // Queued with the dialog as context, the reject runs once the dialog's exec starts its
        // event loop. It is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, d.get(), &QDialog::reject);
        return d;
    }
    QStringList calls;
    QList<PaymentDialogContext> contexts;
    LedgerRow corrected;
};


// Walks the tree in pre-order and gives each node as "parent code>text". As the expected lists
// show, top-level nodes start with a bare '>'.
QStringList TreeShape(QTreeWidget *tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out << NodeCode((*it)->parent()) + u'>' + (*it)->text(0);
    return out;
}

} // namespace

class TestEmployeeWindow : public QObject, protected PartyWindowFixture
{
    Q_OBJECT

private:
    // A static cast, so this is only valid once the fixture has opened an employee window.
    EmployeeLedgerWindow *Window() const { return static_cast<EmployeeLedgerWindow *>(m_w.get()); }
    QTreeWidget *Tree() const { return Find<QTreeWidget>(QStringLiteral("TreeView1")); }
    // Fails the test when the department has no node. Otherwise it calls the navigator's click
    // slot directly instead of sending a mouse event.
    void ClickDepartment(const QString &code) const
    {
        QTreeWidgetItem *node = FindNodeByKey(Tree(), DepartmentKey(code));
        QVERIFY2(node, qPrintable(code));
        Window()->DepartmentNavigator()->departmentClicked(node);
    }
    void ChooseEmployee(const QString &id) const
    {
        auto *staff = Find<QComboBox>(QStringLiteral("Combo1"));
        // Matching the id followed by a space keeps "1001" from matching a longer id. When nothing
        // matches, index -1 clears the choice.
        staff->setCurrentIndex(staff->findText(id + u' ', Qt::MatchStartsWith));
        Window()->DepartmentNavigator()->employeeChosen();
    }
    // Only sets the combo texts. A load takes the month at the next department click, as
    // monthIsTakenAtTheDepartmentClick shows.
    void ChooseMonth(const QString &year, const QString &month) const
    {
        Find<QComboBox>(QStringLiteral("Combo11"))->setCurrentText(year);
        Find<QComboBox>(QStringLiteral("Combo12"))->setCurrentText(month);
    }
    bool Highlighted(const QString &code) const
    {
        // Dereferences the node unchecked, so the code must be in the tree.
        return FindNodeByKey(Tree(), DepartmentKey(code))->background(0).color() == kDepartmentHighlight;
    }

private slots:
    void cleanup() { CloseWindow(); }

    void loadsWithOwnDepartmentHighlighted()
    {
        // Seeds the staff rows; the window OpenWindow made is then replaced by a fresh one, so
        // only the constructor's loading is observed.
        OpenWindow(PartyKind::Employee, kStaffRows);
        // A fresh window: only the loading, no department clicked yet.
        m_w.reset(new EmployeeLedgerWindow);
        m_w->show();
        QCOMPARE(m_w->objectName(), QStringLiteral("frm员工收支管理"));
        QCOMPARE(m_w->windowTitle(), QStringLiteral("员工收支管理"));
        // The cycle 09/0901 and the ended 0203 are left out; 0102's self link ends.
        QCOMPARE(TreeShape(Tree()), (QStringList{">01 公司总部", "01>0101 财务部", "01>0102 工程部", ">02 物业项目部",
                                                 "02>0201 一管理处", "02>0202 二管理处"}));
        QCOMPARE(Tree()->topLevelItem(0)->icon(0).cacheKey(), ClosedBookIcon().cacheKey());
        // The logged-in user's department, 0101 as the status panel shows, is highlighted and
        // current without any click.
        QVERIFY(Highlighted(QStringLiteral("0101")));
        QCOMPARE(Tree()->currentItem()->text(0), QStringLiteral("0101 财务部"));
        QCOMPARE(Window()->DepartmentNavigator()->departmentCode(), QStringLiteral("0101"));
        QVERIFY(Window()->DepartmentNavigator()->canSeeAllDepartments());
        // No department has been clicked yet, so no staff are listed and the tabs stay closed.
        QCOMPARE(Find<QComboBox>(QStringLiteral("Combo1"))->count(), 0);
        QVERIFY(!Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled());
        QVERIFY(!Find<QPushButton>(QStringLiteral("Command18"))->isHidden());
        QVERIFY(Find<QPushButton>(QStringLiteral("Command6"))->isHidden());
        QCOMPARE(Find<QCheckBox>(QStringLiteral("Check1"))->text(), QStringLiteral("显示已离职员工"));
        QCOMPARE(Find<QLabel>(QStringLiteral("StatusPanel2"))->text(), QStringLiteral("张明"));
        QCOMPARE(Find<QLabel>(QStringLiteral("StatusPanel4"))->text(), QStringLiteral("财务部"));
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text9"))->text(), QStringLiteral("202611"));
        QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 0);
        // The payments bar, left to right.
        QWidget *bar = Find<QWidget>(QStringLiteral("Picture4"));
        // Children are sorted by x so the captions read left to right, whatever order the buttons
        // were created in.
        QList<QPushButton *> buttons = bar->findChildren<QPushButton *>();
        std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
        QStringList captions;
        for (QPushButton *b : buttons)
            captions << b->text();
        QCOMPARE(captions, (QStringList{"代收代付", "预收支付", "修改", "删除", "输出到Excel", "退出"}));
        // The caption before the employee list stands whole beside it.
        QLabel *caption = nullptr;
        // The last label with this caption wins. Its right edge must lie left of the combo, so the
        // text is neither cut nor covered.
        for (QLabel *l : m_w->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("选择员工"))
                caption = l;
        QVERIFY(caption);
        QVERIFY(caption->geometry().right() < Find<QComboBox>(QStringLiteral("Combo1"))->x());
    }

    void withoutTheRightOnlyTheOwnDepartment_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QStringList>("staff");
        // Without the right to see all departments, the tree holds only the user's own department.
        // Only a leaf lists staff, an ended department gives an empty tree, and a department in a
        // cycle still shows alone.
        QTest::newRow("own leaf: listed and loaded") << "0201" << QStringList{">0201 一管理处"}
                                                     << QStringList{"1002 李红", "1004 赵丽"};
        QTest::newRow("own department with children: alone, lists nobody") << "02" << QStringList{">02 物业项目部"}
                                                                            << QStringList{};
        QTest::newRow("own department ended: empty tree") << "0203" << QStringList{} << QStringList{};
        QTest::newRow("own department in a cycle") << "09" << QStringList{">09 环甲"} << QStringList{};
    }
    void withoutTheRightOnlyTheOwnDepartment()
    {
        QFETCH(QString, dept);
        QFETCH(QStringList, tree);
        QFETCH(QStringList, staff);
        OpenWindow(PartyKind::Employee, kStaffRows);
        // Logs in with post P03 in the row's department; the assertion below shows this post lacks
        // the right to see all departments.
        LoginAs(QStringLiteral("1002"), QStringLiteral("李红"), dept, QString(), QStringLiteral("P03"), QString());
        m_w.reset(new EmployeeLedgerWindow);
        QVERIFY(!Window()->DepartmentNavigator()->canSeeAllDepartments());
        QCOMPARE(TreeShape(Tree()), tree);
        // An empty tree leaves no current item and nothing to click, so the test ends here.
        if (tree.isEmpty()) {
            QVERIFY(!Tree()->currentItem());
            return;
        }
        QVERIFY(Highlighted(dept));
        ClickDepartment(dept);
        QCOMPARE(ComboTexts(Find<QComboBox>(QStringLiteral("Combo1"))), staff);
        QVERIFY(m_prompts->texts().isEmpty());
        // The first listed entry is loaded, so its first four characters are the shown id. The id
        // stays empty when nobody is listed.
        QCOMPARE(Window()->EmployeeId(), staff.isEmpty() ? QString() : staff.first().left(4));
    }

    // Clicks on departments after an employee of 财务部 was shown.
    void departmentClicks_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("staff");
        QTest::addColumn<bool>("tabsEnabled");
        QTest::addColumn<QString>("employee"); // loaded afterwards
        QTest::addColumn<int>("receipts");     // rows the receipts grid keeps or loads
        // 1002 is listed twice because kStaffRows gives him a second post in 0101. The resigned
        // 1009 is not listed, and the first entry, 张明, is loaded with no receipts.
        QTest::newRow("own leaf lists once per post and loads the first")
            << "0101" << "" << QStringList{"1001 张明", "1002 李红", "1002 李红"} << true << "张明" << 0;
        // A refusal shows the message, empties the list and closes the tabs, but the 李红 shown
        // before keeps her two receipt rows.
        QTest::newRow("another leaf is refused; the grids stay") << "0201" << "您不能选择其他部门!" << QStringList{}
                                                                 << false << "李红" << 2;
        // A department with children clears the name and lists nobody, yet the tabs stay open and
        // the grids keep their rows.
        QTest::newRow("a department with children lists nobody; the grids stay")
            << "01" << "" << QStringList{} << true << "" << 2;
    }
    void departmentClicks()
    {
        QFETCH(QString, dept);
        QFETCH(QString, message);
        QFETCH(QStringList, staff);
        QFETCH(bool, tabsEnabled);
        QFETCH(QString, employee);
        QFETCH(int, receipts);
        OpenWindow(PartyKind::Employee, kStaffRows);
        ClickDepartment(dept);
        QCOMPARE(m_prompts->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(ComboTexts(Find<QComboBox>(QStringLiteral("Combo1"))), staff);
        QCOMPARE(Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled(), tabsEnabled);
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), employee);
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text6"))->text().isEmpty(), employee.isEmpty());
        QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), receipts);
        // The highlight moves, also when the click is refused.
        QVERIFY(Highlighted(dept));
        // Only one node is highlighted: the old 0101 loses its highlight unless it was clicked
        // again.
        QVERIFY(dept == QStringLiteral("0101") || !Highlighted(QStringLiteral("0101")));
        // Hidden after any click, while the fresh window shows it.
        QVERIFY(Find<QPushButton>(QStringLiteral("Command18"))->isHidden());
    }

    // The arrow keys only move the highlight through the departments; Enter chooses
    // the highlighted one, as a click does.
    void keysMoveAndEnterChooses()
    {
        OpenWindow(PartyKind::Employee, kStaffRows);
        ClickDepartment(QStringLiteral("0101"));
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("张明"));
        m_prompts->clear();
        // Down changes only the current item: no prompt, the highlight stays on 0101 and the
        // employee shown stays 张明.
        QTest::keyClick(Tree(), Qt::Key_Down);
        QCOMPARE(Tree()->currentItem()->text(0), QStringLiteral("0102 工程部"));
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(Highlighted(QStringLiteral("0101")));
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("张明"));

        // Return acts as a click on the current 0102, so it is refused, the highlight moves and
        // the staff list empties.
        QTest::keyClick(Tree(), Qt::Key_Return);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("您不能选择其他部门!")});
        QVERIFY(Highlighted(QStringLiteral("0102")));
        QCOMPARE(Find<QComboBox>(QStringLiteral("Combo1"))->count(), 0);

        m_prompts->clear();
        QTest::keyClick(Tree(), Qt::Key_Up);
        // The keypad Enter chooses too, and choosing 0101 again loads 张明 with the tabs open.
        QTest::keyClick(Tree(), Qt::Key_Enter);
        QVERIFY(m_prompts->messages.isEmpty());
        QVERIFY(Highlighted(QStringLiteral("0101")));
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("张明"));
        QVERIFY(Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled());
    }

    void resignedStaffAtTheNextClick()
    {
        OpenWindow(PartyKind::Employee, kStaffRows);
        // Ticking the box changes nothing until the next department click, which then lists only
        // the resigned 1009 and loads him.
        Find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
        QCOMPARE(Window()->EmployeeName(), QStringLiteral("李红"));
        ClickDepartment(QStringLiteral("0101"));
        QCOMPARE(ComboTexts(Find<QComboBox>(QStringLiteral("Combo1"))), QStringList{QStringLiteral("1009 孙离")});
        QCOMPARE(Window()->EmployeeId(), QStringLiteral("1009"));
    }

    // The month is taken at the department click: choosing another employee uses the
    // month of the last click, and a click loads the first employee of the new month.
    void monthIsTakenAtTheDepartmentClick()
    {
        OpenWindow(PartyKind::Employee, kStaffRows);
        // The month first loaded, 202611, gives 李红 a balance of 450.00.
        QCOMPARE(Balance(), QStringLiteral("450.00"));
        ChooseMonth(QStringLiteral("2026"), QStringLiteral("10"));
        ChooseEmployee(QStringLiteral("1001"));
        // These choices still use 202611, even though the month combos now read 2026 and 10.
        ChooseEmployee(QStringLiteral("1002"));
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text9"))->text(), QStringLiteral("202611"));
        QCOMPARE(Balance(), QStringLiteral("450.00"));
        QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), 1);
        // The click takes 202610 and loads the first listed employee, 1001. Choosing 1002
        // afterwards then shows 202610 and a balance of 300.00.
        ClickDepartment(QStringLiteral("0101"));
        QCOMPARE(Window()->EmployeeId(), QStringLiteral("1001"));
        ChooseEmployee(QStringLiteral("1002"));
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text9"))->text(), QStringLiteral("202610"));
        QCOMPARE(Balance(), QStringLiteral("300.00"));
        QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), 1);
        QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 0);
    }

    // An employee whose rows cannot be read: one error box, and the choice ends there.
    // The tabs stay as they were, and no grid shows the rows of the employee shown
    // before under the new name.
    void failedEmployeeLoadEndsTheChoice_data()
    {
        QTest::addColumn<QString>("table"); // taken away before the choice
        QTest::addColumn<bool>("tabsClosedBefore");
        QTest::newRow("receipts") << "DSDF收款记录New" << false;
        QTest::newRow("advance receipts") << "DSDF预收记录" << false;
        QTest::newRow("payments") << "DSDF付款记录New" << false;
        QTest::newRow("receipts, tabs closed by a refused department") << "DSDF收款记录New" << true;
    }
    void failedEmployeeLoadEndsTheChoice()
    {
        QFETCH(QString, table);
        QFETCH(bool, tabsClosedBefore);
        OpenWindow(PartyKind::Employee, kStaffRows);
        QVERIFY(GridRows(Grid(QStringLiteral("MSFlexGrid1"))) > 0);
        QVERIFY(GridRows(Grid(QStringLiteral("MSFlexGrid2"))) > 0);
        QVERIFY(GridRows(Grid(QStringLiteral("MSFlexGrid3"))) > 0);
        // Refusing 0201 first closes the tabs, so the load below goes through a department click.
        if (tabsClosedBefore)
            ClickDepartment(QStringLiteral("0201"));
        const bool tabsEnabled = Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled();
        QCOMPARE(tabsEnabled, !tabsClosedBefore);
        // Renaming the table makes every read of it fail during the load.
        m_db->exec(QStringLiteral("ALTER TABLE %1 RENAME TO gone").arg(table));
        m_prompts->clear();
        // With the tabs closed the employee list is empty, so the load comes from clicking 0101,
        // which loads 1001.
        if (tabsClosedBefore)
            ClickDepartment(QStringLiteral("0101")); // lists 1001 first and loads him
        else
            ChooseEmployee(QStringLiteral("1001"));
        QCOMPARE(m_prompts->texts().size(), 1);
        // Exactly one box, and its text starts with 错误号.
        QVERIFY2(m_prompts->lastText().startsWith(QStringLiteral("错误号")), qPrintable(m_prompts->lastText()));
        // The tabs keep their state, all three grids are emptied, and the amount and balance are
        // cleared, so no rows of the previous employee stay on show.
        QCOMPARE(Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled(), tabsEnabled);
        for (const QString &grid : {QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid2"), QStringLiteral("MSFlexGrid3")})
            QCOMPARE(GridRows(Grid(grid)), 0);
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QString());
        QCOMPARE(Balance(), QString());
    }

    // A receipt taken by another staff member shows that receiver for its row only:
    // the entry leaves 收款人 with the next row or an emptied panel, and a new
    // receipt names "无" or the operator.
    void otherReceiverIsListedForItsRowOnly()
    {
        OpenWindow(PartyKind::Employee, kStaffRows);
        auto *receiver = Find<QComboBox>(QStringLiteral("Combo6"));
        const QStringList listed{QStringLiteral("无"), QStringLiteral("1001 张明")};
        QTableView *g = Grid(QStringLiteral("MSFlexGrid1"));
        // The grid's row order is not assumed: column 10 holds the receiver, and the row naming 赵丽
        // is used.
        const int other = GridText(g, 0, 10) == QStringLiteral("赵丽") ? 0 : 1;
        // Makes the row current, then calls the receipt tab's GridClick directly to show it in the
        // entry panel.
        auto showRow = [&](int row) {
            SetGridCurrent(g, row, 1);
            m_w->ReceiptTab()->GridClick();
        };
        showRow(other);
        QCOMPARE(receiver->currentText(), QStringLiteral("1004 赵丽"));
        // The receiver list is "无" and the operator 1001, plus 1004 for this row only.
        QCOMPARE(ComboTexts(receiver), listed + QStringList{QStringLiteral("1004 赵丽")});
        showRow(1 - other);
        QCOMPARE(ComboTexts(receiver), listed);
        QCOMPARE(receiver->currentText(), QStringLiteral("无"));
        showRow(other);
        // Add mode drops the row's receiver from the list.
        Click(QStringLiteral("Command5")); // 新增
        QCOMPARE(ComboTexts(receiver), listed);
        // A row clicked in add mode lends its values, not its receiver.
        showRow(other);
        // The clicked row's amount is copied in, while the receiver stays at "无".
        QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("60.00"));
        QCOMPARE(ComboTexts(receiver), listed);
        QCOMPARE(receiver->currentText(), QStringLiteral("无"));
        // Saving a new receipt with "无" stores NULL as 收款人.
        Click(QStringLiteral("Command2"));
        QCOMPARE(m_prompts->lastText(), QStringLiteral("数据新增成功!"));
        // The highest SK_ID is taken as the receipt just added.
        QVERIFY(DbConnection::current()
                    .scalar(QStringLiteral("SELECT 收款人 FROM DSDF收款记录New ORDER BY SK_ID DESC"))
                    .isNull());
        // Back in browse mode, the stored receiver is shown and kept by a change.
        showRow(other);
        // In browse mode the stored receiver shows again.
        QCOMPARE(receiver->currentText(), QStringLiteral("1004 赵丽"));
        // Saving the row unchanged keeps 1004 stored, looked up by the row key held in KeyRole.
        Click(QStringLiteral("Command2"));
        const qint64 key = GridData(g, other, 0, LedgerRowModel::KeyRole).toLongLong();
        QCOMPARE(DbConnection::current()
                     .scalar(QStringLiteral("SELECT 收款人 FROM DSDF收款记录New WHERE SK_ID = ?"), {key})
                     .toString(),
                 QStringLiteral("1004"));
    }

    // The dialog buttons hand the employee, the month and the stored payment to the
    // factory; without an employee they refuse.
    void dialogButtonsHandTheirValuesOver_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("预收支付") << "Command14" << "advance";
        QTest::newRow("代收代付") << "Command15" << "writeOff";
        QTest::newRow("修改") << "Command17" << "correction";
    }
    void dialogButtonsHandTheirValuesOver()
    {
        QFETCH(QString, button);
        QFETCH(QString, call);
        RecordingDialogs dialogs;
        // Passing the recording factory makes the buttons call it instead of opening real dialogs.
        OpenWindow(PartyKind::Employee, kStaffRows, &dialogs);
        QTableView *g = Grid(QStringLiteral("MSFlexGrid3"));
        // Row 1 of the payments grid is made current so the correction has a stored row to hand
        // over.
        SetGridCurrent(g, 1, 1);
        Click(button);
        QCOMPARE(dialogs.calls, QStringList{call});
        const PaymentDialogContext &c = dialogs.contexts.first();
        QCOMPARE(c.partyKey, QStringLiteral("1002"));
        QCOMPARE(c.partyName, QStringLiteral("李红"));
        QCOMPARE(c.month, QStringLiteral("202611"));
        // The employee context leaves the office empty.
        QVERIFY(c.office.isEmpty());
        if (call == QStringLiteral("correction")) {
            QCOMPARE(dialogs.corrected.key, GridData(g, 1, 0, LedgerRowModel::KeyRole).toLongLong());
            QCOMPARE(dialogs.corrected.amount.toString(), QStringLiteral("30.00"));
            QCOMPARE(dialogs.corrected.itemCode, QStringLiteral("201"));
        }
        // A department with children forgets the employee: the buttons refuse.
        ClickDepartment(QStringLiteral("01"));
        m_prompts->clear();
        Click(button);
        QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择需要付款的员工")});
        // Still one call: the refused click never reached the factory.
        QCOMPARE(dialogs.calls.size(), 1);
    }

    // The employee's own factory opens the employee dialogs.
    void factoryOpensTheEmployeeDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("预收支付") << "Command14" << "FrmEmYSZF";
        QTest::newRow("代收代付") << "Command15" << "FrmEmDSDF";
        QTest::newRow("修改") << "Command17" << "FrmEmFKXG";
    }
    void factoryOpensTheEmployeeDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        OpenWindow(PartyKind::Employee, kStaffRows);
        QString opened;
        // Runs inside the modal dialog's own event loop. It records the dialog's object name and
        // rejects it, so Click returns; with no modal dialog, opened stays empty and the compare
        // fails.
        QTimer::singleShot(0, this, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = d->objectName();
                d->reject();
            }
        });
        Click(button);
        QCOMPARE(opened, dialog);
    }

    // The menu opens the one window maximised; it keeps its close box, and closes
    // with it also while the tabs are closed and the tree's exit button is hidden.
    void menuOpensItAndItCanAlwaysBeClosed()
    {
        OpenWindow(PartyKind::Employee, kStaffRows);
        // Drops the fixture's window, so the main window's instance is the only one.
        m_w.reset();
        MainWindow main;
        main.resize(1200, 800);
        main.show();
        RegisterAllWindows(main);
        QWidget *w = main.ShowChild(QStringLiteral("员工收支管理"));
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("frm员工收支管理"));
        // Showing it again returns the same widget, not a second window.
        QCOMPARE(main.ShowChild(QStringLiteral("员工收支管理")), w);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        // Waits, because the subwindow may be maximised only after pending events are processed.
        QTRY_VERIFY(sub->isMaximized());
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        auto *window = static_cast<EmployeeLedgerWindow *>(w);
        // Clicking a refused department closes the tabs before the close is tried.
        window->DepartmentNavigator()->departmentClicked(
            FindNodeByKey(window->findChild<QTreeWidget *>(QStringLiteral("TreeView1")), QStringLiteral("$0201")));
        QVERIFY(!window->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->isEnabled());
        // The guard becomes null once the subwindow is deleted; QTRY waits for that deferred
        // deletion.
        QPointer<QMdiSubWindow> guard(sub);
        QVERIFY(sub->close());
        QTRY_VERIFY(!guard);
        // After closing, no instance is left for OpenChild to return.
        QVERIFY(!main.OpenChild(QStringLiteral("员工收支管理")));
    }

    // A change or void keyed on another kind's row touches nothing.
    void writesAreBoundToTheirPartyKind()
    {
        OpenWindow(PartyKind::Employee, kStaffRows);
        LedgerEntry e;
        e.partyId = QStringLiteral("1002");
        e.itemCode = QStringLiteral("101");
        e.amountText = QStringLiteral("1");
        e.date = QDate(2026, 11, 1);
        // Receipt 12 and advance receipt 1 are the owner's.
        QCOMPARE(UpdateLedgerRecord(EmployeeReceiptPolicy(), 12, e, QString()), LedgerWrite::Gone);
        QCOMPARE(VoidLedgerRecord(EmployeeAdvancePolicy(), 1), LedgerWrite::Gone);
        QCOMPARE(VoidLedgerRecord(EmployeePaymentPolicy(), 1), LedgerWrite::Gone);
        // The owner's receipt 12 is still not voided.
        QCOMPARE(DbConnection::current()
                     .scalar(QStringLiteral("SELECT SUM(SC) FROM DSDF收款记录New WHERE SK_ID = 12"))
                     .toInt(),
                 0);
        // Advance receipt 6 belongs to an employee and voids, so the Gone results above come from
        // the party kind, not from a write that always fails.
        QCOMPARE(VoidLedgerRecord(EmployeeAdvancePolicy(), 6), LedgerWrite::Done);
    }
};

QTEST_MAIN(TestEmployeeWindow)
#include "tst_employee_window.moc"
