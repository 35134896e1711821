/*
 * Exercises the other-party receipts and payments ledger window through Qt Test. Each test opens
 * the window through the fixture (OpenAsManager, Open or LoginAs), drives its controls by object
 * name, and then checks the grid, the entry panel, the prompts the window raised and the rows
 * stored in the database. init rebuilds the database before each test and cleanup closes the
 * window, so every test starts from the same seeded rows. Most tests run once per tab through
 * tabs_data, where Tab(i) maps the index to that tab's control names, table and columns. A few
 * tests go past the window to the data-layer calls, the main window's menu or the export window.
 */
#include "app/register_windows.h"
#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/office_scope.h"
#include "common/other_ledger.h"
#include "other/other_ledger_page.h"
#include "other/other_ledger_window.h"
#include "shell/main_window.h"
#include "shell/to_excel_window.h"
#include "support/grid_probe.h"
#include "support/view_input.h"
#include "support/other_window_fixture.h"
#include "support/read_cut.h"
#include "support/stored_rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

// The fixture supplies m_w (the window under test), m_db, m_prompts (the recorded message boxes
// and their scripted answers) and the Find, Pick and Click helpers. Protected inheritance keeps
// these usable from the slots below.
class TestOtherWindow : public QObject, protected OtherWindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and before each of its data rows, so a row
    // never sees rows written or voided by the row before it.
    void init() { SetUpDatabase(); }
    void cleanup() { TearDownWindow(); }

    // A staff list whose read breaks off fails, rather than listing part of the staff.
    void staffListReadCutFails()
    {
        const QString dept = QStringLiteral("0201");
        // Without a cut the same read yields four entries for 0201, which rules out an empty
        // result as the cause of the later failure.
        QCOMPARE(DepartmentStaffEntries(dept).size(), 4);
        // The cut is keyed to a query text that contains this ORDER BY clause, and the lambda runs
        // the same read once. The unique_ptr owns the cut and destroys it when the test returns.
        const std::unique_ptr<ReadCut> cut(
            ReadCut::late(QStringLiteral("ORDER BY P.岗位代号"), [&dept] { DepartmentStaffEntries(dept); }));
        QVERIFY_THROWS_EXCEPTION(DbError, DepartmentStaffEntries(dept));
        // A positive count proves that the DbError came from the cut read and not from some other
        // failure.
        QVERIFY(cut->cuts() > 0);
    }

    // The panels' boxes take no more than their columns keep, the party's name too.
    void boxesTakeNoMoreThanTheirColumns_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("size");
        // Each row pairs a box's object name with the length it must accept: 100 for names and
        // numbers, 500 for summaries and remarks.
        QTest::newRow("receipt 名称") << "Text1" << 100;
        QTest::newRow("receipt 开票号") << "Text4" << 100;
        QTest::newRow("receipt 摘要") << "Text7" << 500;
        QTest::newRow("receipt 票据号") << "Text5" << 100;
        QTest::newRow("receipt 备注") << "Text8" << 500;
        QTest::newRow("payment 名称") << "Text6" << 100;
        QTest::newRow("payment 开票号") << "Text11" << 100;
        QTest::newRow("payment 摘要") << "Text13" << 500;
        QTest::newRow("payment 票据号") << "Text12" << 100;
        QTest::newRow("payment 备注") << "Text14" << 500;
    }
    void boxesTakeNoMoreThanTheirColumns()
    {
        QFETCH(QString, box);
        QFETCH(int, size);
        OpenAsManager();
        // This is twenty characters over the limit, so a box of size 100 receives 120 characters
        // and must keep exactly 100.
        const QString tooLong(size + 20, u'字');
        // findChild returns null when the box is not a QLineEdit, so the multi-line boxes fall
        // through to the QPlainTextEdit branch.
        if (auto *line = m_w->findChild<QLineEdit *>(box)) {
            line->clear();
            // Inserting mimics typed or pasted text, which the box itself must cut at its limit.
            line->insert(tooLong);
            QCOMPARE(line->text().size(), size);
        } else {
            auto *text = Find<QPlainTextEdit>(box);
            text->clear();
            text->insertPlainText(tooLong);
            QCOMPARE(text->toPlainText().size(), size);
        }
    }

    // This is shared by every per-tab test through the one-line _data slots below: row 0 is
    // receipts, row 1 payments.
    void tabs_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("receipts") << 0;
        QTest::newRow("payments") << 1;
    }

    // Only declarations appear here; the bodies are defined after the class, some of them after
    // QTEST_MAIN.
    void opensFromTheMenuAtItsOwnSize();
    void loadsOfficesTreesAndCodeLists();
    void listsTheMonthOfEveryOfficeInTheList_data() { tabs_data(); }
    void listsTheMonthOfEveryOfficeInTheList();
    void gridKeepsItsKeyColumnsWithHeaders_data() { tabs_data(); }
    void gridKeepsItsKeyColumnsWithHeaders();
    void nullAmountAndPersonStoredAsBytes_data() { tabs_data(); }
    void nullAmountAndPersonStoredAsBytes();
    void userWithoutOfficesIsLockedOut();
    void officePickFillsBothStaffLists();
    void staffListsFollowTheOfficeShownAtOpening_data();
    void staffListsFollowTheOfficeShownAtOpening();
    void officeWithoutDepartmentIsRefused();
    void addStoresAnOtherPartyRow_data() { tabs_data(); }
    void addStoresAnOtherPartyRow();
    void checks_data();
    void checks();
    void changeRewritesNameAndKeepsNumber_data() { tabs_data(); }
    void changeRewritesNameAndKeepsNumber();
    void voidAsksAndVoids_data() { tabs_data(); }
    void voidAsksAndVoids();
    void refreshAndTheMode_data();
    void refreshAndTheMode();
    void newPaymentIsNotAdvanceFundedWithoutTheTablesDefault();
    void saveRightAfterLoadKeepsTheShownRow_data() { tabs_data(); }
    void saveRightAfterLoadKeepsTheShownRow();
    void personOfAnotherDepartmentIsKept_data() { tabs_data(); }
    void personOfAnotherDepartmentIsKept();
    void rowVoidedMeanwhileIsNeitherChangedNorVoided_data() { tabs_data(); }
    void rowVoidedMeanwhileIsNeitherChangedNorVoided();
    void rowOfAnotherKindIsNeitherChangedNorVoided();
    void failedLoadKeepsTheGrid_data() { tabs_data(); }
    void failedLoadKeepsTheGrid();
    void exportOffersEveryColumn_data() { tabs_data(); }
    void exportOffersEveryColumn();
    void keysMoveTheRowActedOn_data();
    void keysMoveTheRowActedOn();
};

void TestOtherWindow::opensFromTheMenuAtItsOwnSize()
{
    // This logs in operator 1001 of department 0101 before the main window exists, so the window
    // reads that login when it is first shown.
    LoginAs(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("0101"), QStringLiteral("财务部"),
            QStringLiteral("P01"), QStringLiteral("主管"));
    // With this flag the operator is not limited to one department's offices.
    CanSeeAllOffices = true;
    MainWindow main;
    RegisterAllWindows(main);
    main.show();
    // Opening the window by its menu title goes through the registration that RegisterAllWindows
    // made.
    QWidget *w = main.ShowChild(QStringLiteral("其他收支管理"));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("frm其他收支管理"));
    QCOMPARE(w->windowTitle(), QStringLiteral("其他收支管理"));
    // The expected size works out to 11475 / 15 = 765 by 8835 / 15 = 589 pixels.
    QCOMPARE(w->size(), QSize(11475 / 15, 8835 / 15));
    // A second request returns the same widget, so the menu brings back the open window instead of
    // creating another.
    QCOMPARE(main.ShowChild(QStringLiteral("其他收支管理")), w);
}

void TestOtherWindow::loadsOfficesTreesAndCodeLists()
{
    OpenAsManager();
    // Opening as manager must raise no prompt, unlike the locked-out user below.
    QVERIFY(m_prompts->messages.isEmpty());
    for (int i = 0; i < 2; ++i) {
        const TabUnderTest t = Tab(i);
        auto *offices = Find<QComboBox>(t.office);
        // Every office in use whose 商用物业 is 0 or 2, by code; the granted ones are not added.
        QStringList texts;
        for (int k = 0; k < offices->count(); ++k)
            texts << offices->itemText(k);
        QCOMPARE(texts, (QStringList{"01 阳光花园管理处", "02 翠湖苑管理处", "04 滨江商城管理处", "06 新区管理处"}));
        // The year and month default to the seeded current month, 2026-03.
        QCOMPARE(Find<QComboBox>(t.year)->currentText(), QStringLiteral("2026"));
        QCOMPARE(Find<QComboBox>(t.month)->currentText(), QStringLiteral("03"));
        // The year list holds 31 entries.
        QCOMPARE(Find<QComboBox>(t.year)->count(), 31);
        // The staff of the office the first row shows (01, department 0201), that row's person chosen.
        auto *person = Find<QComboBox>(t.person);
        QCOMPARE(ComboTexts(person), (QStringList{"无", "1001 张明", "1002 李红", "1004 赵丽", "1004 赵丽"}));
        // The current person is the one stored on the first row, not the first staff entry.
        QCOMPARE(person->currentText(), QStringLiteral("1004 赵丽"));
        Click(t.add);
        // Entering add mode resets the person to "无".
        QCOMPARE(person->currentText(), QStringLiteral("无"));
        // The item tree stays hidden until its button is pressed.
        QVERIFY(!Find<QTreeWidget>(t.tree)->isVisible());
    }
    // The receipts tree holds the income categories only, the payments tree the expenses.
    QTreeWidget *income = Find<QTreeWidget>(QStringLiteral("TreeView2"));
    // Only one top-level node appears on the receipts side, and it has two children.
    QCOMPARE(income->topLevelItemCount(), 1);
    QCOMPARE(income->topLevelItem(0)->text(0), QStringLiteral("收入"));
    QCOMPARE(income->topLevelItem(0)->childCount(), 2);
    QTreeWidget *expense = Find<QTreeWidget>(QStringLiteral("TreeView1"));
    QCOMPARE(expense->topLevelItem(0)->text(0), QStringLiteral("支出"));
    QCOMPARE(expense->topLevelItem(0)->child(0)->text(0), QStringLiteral("保洁费")); // by name
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo5"))->itemText(0), QStringLiteral("无"));
    // Entries are shown as "code name", here at index 2 after "无" and the first code.
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo6"))->itemText(2), QStringLiteral("02 银行转账"));
}

void TestOtherWindow::listsTheMonthOfEveryOfficeInTheList()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    // 1002 sees the offices of department 0201 and is granted 02 (03 is commercial).
    Open(QStringLiteral("1002"), QStringLiteral("0201"), false);
    auto *offices = Find<QComboBox>(t.office);
    // The two offices of 0201 come first and the granted 02 is appended last, at index 2.
    QCOMPARE(offices->count(), 3);
    QCOMPARE(offices->itemText(2), QStringLiteral("02 翠湖苑管理处"));
    // With no office picked yet, the month lists rows of every office in the list. Row 2 comes
    // from office 04 and shows its amount with two decimals.
    QCOMPARE(ListedNames(t), (QStringList{"绿化公司", "广告公司", "商城租户"}));
    QCOMPARE(GridText(Grid(t), 2, 12), QStringLiteral("04 滨江商城管理处"));
    QCOMPARE(GridText(Grid(t), 2, 3), QStringLiteral("200.50"));
    // The first row is shown, its office with it.
    QCOMPARE(GridCurrentRow(Grid(t)), 0);
    QCOMPARE(Find<QLineEdit>(t.name)->text(), QStringLiteral("绿化公司"));
    QCOMPARE(offices->currentText(), QStringLiteral("01 阳光花园管理处"));
    // A pick does not reload; the next 刷新 lists the chosen office only.
    Pick(t.office, QStringLiteral("02 "));
    QCOMPARE(GridRows(Grid(t)), 3);
    Click(t.refresh);
    QCOMPARE(ListedNames(t), QStringList{"广告公司"});
    // Another month of the same office.
    Find<QComboBox>(t.month)->setCurrentText(QStringLiteral("02"));
    Pick(t.office, QStringLiteral("01 "));
    Click(t.refresh);
    QCOMPARE(ListedNames(t), QStringList{"上月单位"});
}

void TestOtherWindow::gridKeepsItsKeyColumnsWithHeaders()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    QTableView *grid = Grid(t);
    // The grid has eighteen columns in all, visible and hidden.
    QCOMPARE(GridColumns(grid), 18);
    // Four headers differ between tabs (the date, method, person and key columns), which
    // TabUnderTest supplies. The method's code column takes its header from the method column plus
    // "代号".
    const QStringList headers{"序", "名称", "项目", "金额", t.dateColumn, "摘要", "开票类型", "开票号",
                              t.methodColumn, "票据号", t.personColumn, "备注", "管理处", "工号",
                              t.methodColumn + "代号", "开票类型代号", "项目代号", t.keyColumn};
    for (int c = 0; c < 18; ++c) {
        QCOMPARE(GridHeader(grid, c), headers[c]);
        // Columns 0 to 12 are visible. From 工号 on, the code and key columns are hidden.
        QCOMPARE(grid->isColumnHidden(c), c >= 13);
    }
    // The hidden columns carry the codes behind the visible texts: row 0's 工号 1004, method code 02
    // and the tab's item code.
    QCOMPARE(GridText(grid, 0, 13), QStringLiteral("1004"));
    QCOMPARE(GridText(grid, 0, 14), QStringLiteral("02"));
    QCOMPARE(GridText(grid, 0, 16), t.item);
    // A row without an invoice type shows "无" while its hidden code stays empty.
    QCOMPARE(GridText(grid, 1, 6), QStringLiteral("无"));
    QCOMPARE(GridText(grid, 1, 15), QString());
    // The load widened the visible columns to their texts.
    QVERIFY(grid->columnWidth(5) < grid->columnWidth(12));
}

// A NULL amount shows "0"; a person stored as bytes (a BLOB) is no 工号 of the
// staff, whose codes are texts: "无" and no hidden 工号.
void TestOtherWindow::nullAmountAndPersonStoredAsBytes()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    // The amount is set to NULL and the person to a byte literal, on the 广告公司 row only. The other
    // rows act as a control.
    m_db->exec(QStringLiteral("UPDATE %1 SET 金额 = NULL, %2 = X'31303035' WHERE 名称 = '广告公司'")
                   .arg(t.table, t.personColumn));
    OpenAsManager();
    QTableView *grid = Grid(t);
    // The row is found by name, not by position. indexOf gives -1 when the name is missing, which
    // the next check catches.
    const int row = int(ListedNames(t).indexOf(QStringLiteral("广告公司")));
    QVERIFY(row >= 0);
    QCOMPARE(GridText(grid, row, 3), QStringLiteral("0"));
    QCOMPARE(GridText(grid, row, 10), QStringLiteral("无"));
    QCOMPARE(GridText(grid, row, 13), QString());
    // Row 0 still resolves its person to a staff name, so only the altered row falls back.
    QCOMPARE(GridText(grid, 0, 10), QStringLiteral("赵丽"));
}

void TestOtherWindow::userWithoutOfficesIsLockedOut()
{
    // Only a granted commercial office: nothing to list.
    Open(QStringLiteral("1007"), QStringLiteral("0301"), false);
    // Exactly one prompt is raised, and it comes at opening.
    QCOMPARE(m_prompts->texts(), QStringList{"无专项权限!"});
    QCOMPARE(m_prompts->messages.first().title, QStringLiteral("系统提示"));
    for (int i = 0; i < 2; ++i) {
        const TabUnderTest t = Tab(i);
        QCOMPARE(Find<QComboBox>(t.office)->count(), 0);
        QCOMPARE(GridRows(Grid(t)), 0);
        // Every button that needs an office or a row is disabled.
        for (const QString &b : {t.add, t.save, t.voidButton, t.exportButton})
            QVERIFY2(!Find<QPushButton>(b)->isEnabled(), qPrintable(b));
        // 刷新, 退出 and the item button stay usable on the empty window.
        for (const QString &b : {t.refresh, t.exit, t.itemButton})
            QVERIFY2(Find<QPushButton>(b)->isEnabled(), qPrintable(b));
        // Refreshing with no office lists nothing and raises no second prompt, as the final count
        // confirms.
        Click(t.refresh);
        QCOMPARE(GridRows(Grid(t)), 0);
    }
    QCOMPARE(m_prompts->messages.size(), 1);
}

void TestOtherWindow::officePickFillsBothStaffLists()
{
    OpenAsManager();
    // Command11 toggles the payments tab into add mode; its caption becomes 取消, which is checked
    // further down.
    Click(QStringLiteral("Command11")); // payments in add mode
    // A value is typed so the test can see that the office pick empties this panel too.
    Find<QLineEdit>(QStringLiteral("Text6"))->setText(QStringLiteral("待清空"));
    Pick(QStringLiteral("Combo7"), QStringLiteral("01 "));
    // The receipts office 01 belongs to department 0201, which is now the department the staff
    // lists follow.
    QCOMPARE(m_w->StaffDepartment(), QStringLiteral("0201"));
    for (const QString &name : {QStringLiteral("Combo1"), QStringLiteral("Combo4")}) {
        auto *c = Find<QComboBox>(name);
        QStringList texts;
        for (int k = 0; k < c->count(); ++k)
            texts << c->itemText(k);
        // "无", the operator, then one entry per post of the department (9999 has no record).
        QCOMPARE(texts, (QStringList{"无", "1001 张明", "1002 李红", "1004 赵丽", "1004 赵丽"}));
        // Both person lists return to "无" after the reload.
        QCOMPARE(c->currentIndex(), 0);
    }
    // Both panels emptied; the other tab keeps its own office and its mode.
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QString());
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text6"))->text(), QString());
    // Picking on the receipts tab leaves the payments office combo on the office of its first row.
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo8"))->currentText(), QStringLiteral("01 阳光花园管理处"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command11"))->text(), QStringLiteral("取消"));
    // A pick on the payments tab follows the other department.
    Pick(QStringLiteral("Combo8"), QStringLiteral("02 "));
    // Department 0202's staff now fill Combo1, while the receipts office stays on 01.
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo1"))->itemText(2), QStringLiteral("1005 陈刚"));
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo7"))->currentText(), QStringLiteral("01 阳光花园管理处"));
}

void TestOtherWindow::staffListsFollowTheOfficeShownAtOpening_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("department");
    // Per tab: the office its list shows, the person list and the person shown.
    QTest::addColumn<QString>("receiptOffice");
    QTest::addColumn<QStringList>("receiptPersons");
    QTest::addColumn<QString>("receiptPerson");
    QTest::addColumn<QString>("paymentOffice");
    QTest::addColumn<QStringList>("paymentPersons");
    QTest::addColumn<QString>("paymentPerson");
    const QString office01 = QStringLiteral("01 阳光花园管理处");
    const QString office02 = QStringLiteral("02 翠湖苑管理处");
    const QString office06 = QStringLiteral("06 新区管理处");
    const QStringList staff0201{"无", "1001 张明", "1002 李红", "1004 赵丽", "1004 赵丽"};
    const QStringList staff0202{"无", "1001 张明", "1005 陈刚"};
    // This is the seeded state: both tabs' first rows belong to office 01.
    QTest::newRow("both tabs show office 01")
        << QString() << "0201" << office01 << staff0201 << "1004 赵丽" << office01 << staff0201 << "1004 赵丽";
    // A tab with no row to show takes the staff of the office the other tab shows.
    QTest::newRow("no receipts") << "UPDATE DSDF收款记录New SET SC = 1"
                                 << "0201" << QString() << staff0201 << "无" << office01 << staff0201 << "1004 赵丽";
    QTest::newRow("no payments") << "UPDATE DSDF付款记录New SET SC = 1"
                                 << "0201" << office01 << staff0201 << "1004 赵丽" << QString() << staff0201 << "无";
    // Tabs showing different offices hold each its own office's staff.
    QTest::newRow("receipts show office 02")
        << "UPDATE DSDF收款记录New SET SC = 1 WHERE 名称 = '绿化公司'"
        << "0202" << office02 << staff0202 << "1005 陈刚" << office01 << staff0201 << "1004 赵丽";
    // The same change on payments leaves the department at 0201 and gives only the payments list
    // 0202's staff.
    QTest::newRow("payments show office 02")
        << "UPDATE DSDF付款记录New SET SC = 1 WHERE 名称 = '绿化公司'"
        << "0201" << office01 << staff0201 << "1004 赵丽" << office02 << staff0202 << "1005 陈刚";
    // Without a department nothing is said until the user picks the office; that
    // tab keeps the person of its row alone.
    QTest::newRow("office without department")
        << "UPDATE DSDF收款记录New SET 管理处 = '06'; UPDATE DSDF付款记录New SET 管理处 = '06'"
        << "0101" << office06 << QStringList{"无", "1004 赵丽"} << "1004 赵丽" << office06
        << QStringList{"无", "1004 赵丽"} << "1004 赵丽";
    // Only receipts move to 06, so the reported department comes from the payments tab's office
    // 01, while receipts keep just the row's person.
    QTest::newRow("receipts show an office without department")
        << "UPDATE DSDF收款记录New SET 管理处 = '06'"
        << "0201" << office06 << QStringList{"无", "1004 赵丽"} << "1004 赵丽" << office01 << staff0201
        << "1004 赵丽";
}

// At opening each tab's person list holds the staff of the office that tab shows,
// as after a pick of it; the rows on show keep their persons.
void TestOtherWindow::staffListsFollowTheOfficeShownAtOpening()
{
    QFETCH(QString, change);
    QFETCH(QString, department);
    QFETCH(QString, receiptOffice);
    QFETCH(QStringList, receiptPersons);
    QFETCH(QString, receiptPerson);
    QFETCH(QString, paymentOffice);
    QFETCH(QStringList, paymentPersons);
    QFETCH(QString, paymentPerson);
    // The change is applied before the window opens, because the opening fills the lists.
    if (!change.isEmpty())
        m_db->exec(change);
    OpenAsManager();
    QVERIFY(m_prompts->messages.isEmpty());
    QCOMPARE(m_w->StaffDepartment(), department);
    // The anonymous struct pairs each tab index with its fetched expectations, so one loop checks
    // both tabs.
    const struct
    {
        int tab;
        QString office;
        QStringList persons;
        QString person;
    } expected[] = {{0, receiptOffice, receiptPersons, receiptPerson}, {1, paymentOffice, paymentPersons, paymentPerson}};
    for (const auto &e : expected) {
        const TabUnderTest t = Tab(e.tab);
        auto *person = Find<QComboBox>(t.person);
        QCOMPARE(Find<QComboBox>(t.office)->currentText(), e.office);
        QCOMPARE(ComboTexts(person), e.persons);
        QCOMPARE(person->currentText(), e.person);
    }
}

void TestOtherWindow::officeWithoutDepartmentIsRefused()
{
    OpenAsManager();
    // This first loads department 0201's staff, the state that must survive the refused pick.
    Pick(QStringLiteral("Combo7"), QStringLiteral("01 "));
    // Office 06 has no department, so the pick must be rejected.
    Pick(QStringLiteral("Combo8"), QStringLiteral("06 "));
    QCOMPARE(m_prompts->lastText(), QStringLiteral("管理处对应的部门没有设置，请检查！"));
    // After the refusal the combo has no current office instead of keeping 06.
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo8"))->currentIndex(), -1);
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo4"))->count(), 5); // staff of 0201 stay
}

// TypeNewEntry puts the tab in add mode and fills a valid new entry for office 01: 园艺队, amount
// 12.5 and person 1004, as the stored values show.
void TestOtherWindow::addStoresAnOtherPartyRow()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    TypeNewEntry(t);
    // A summary of blanks only is stored as NULL.
    Find<QLineEdit>(t.summary)->setText(QStringLiteral("  "));
    Find<QLineEdit>(t.invoiceNo)->setText(QStringLiteral(" FP1 "));
    // The newline is dropped when stored, leaving "第一行第二行".
    Find<QPlainTextEdit>(t.remark)->setPlainText(QStringLiteral("第一行\n第二行"));
    const int before = GridRows(Grid(t));
    Click(t.save);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("数据新增成功"));
    QCOMPARE(Find<QPushButton>(t.add)->text(), QStringLiteral("新增"));
    // The highest key is taken as the row just added.
    const qint64 key = Sql1(QStringLiteral("SELECT MAX(%1) FROM %2").arg(t.keyColumn, t.table)).toLongLong();
    const QSqlRecord r = DbConnection::current().rows(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t.table, t.keyColumn), {key}).front();
    QCOMPARE(r.value("名称").toString(), QStringLiteral("园艺队"));
    QCOMPARE(r.value("对象类型").toString(), QStringLiteral("其他"));
    QCOMPARE(r.value("项目").toString(), t.item);
    QCOMPARE(r.value("管理处").toString(), QStringLiteral("01"));
    QCOMPARE(r.value(t.personColumn).toString(), QStringLiteral("1004"));
    // CzyDH records the logged-in operator, 1001.
    QCOMPARE(r.value("CzyDH").toString(), QStringLiteral("1001"));
    // SC 0 marks the row live; voiding sets it to 1.
    QCOMPARE(r.value("SC").toInt(), 0);
    QVERIFY(r.value("摘要").isNull());
    QVERIFY(r.value("开票类型").isNull());
    QCOMPARE(r.value("备注").toString(), QStringLiteral("第一行第二行"));
    // Receipts keep the invoice number as typed, payments trim it.
    QCOMPARE(r.value("开票号").toString(), tab == 0 ? QStringLiteral(" FP1 ") : QStringLiteral("FP1"));
    QCOMPARE(r.value("金额").toDouble(), 12.5);
    // The new row stands last with its key and office.
    QCOMPARE(GridRows(Grid(t)), before + 1);
    QCOMPARE(GridCurrentRow(Grid(t)), before);
    // Column -1 is read here as the row's key, which must match the stored key.
    QCOMPARE(GridText(Grid(t), before, -1), QString::number(key));
    QCOMPARE(GridText(Grid(t), before, 12), QStringLiteral("01 阳光花园管理处"));
    QCOMPARE(GridText(Grid(t), before, 3), QStringLiteral("12.50"));
}

void TestOtherWindow::checks_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    // An empty focus means the test does not check which control ends up with focus.
    QTest::addColumn<QString>("focus"); // the control with the focus, empty where it stays
    for (int tab = 0; tab < 2; ++tab) {
        const TabUnderTest t = Tab(tab);
        const char *side = tab == 0 ? "receipts" : "payments";
        // Row names combine the side and the case, e.g. "receipts: no name".
        auto row = [&](const char *name, const QString &fault, const QString &message, const QString &focus) {
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(side, name))) << tab << fault << message << focus;
        };
        // Each fault string selects a branch in checks(); only the empty-month case leaves add
        // mode.
        row("no row to change", "browse, empty month", "请选择需要修改的记录", "");
        row("no name", "name", "请输入名称", "");
        row("name of blanks", "blank name", "请输入名称", "");
        row("no item", "item", "请选择收费项目", "");
        // Amount errors move the focus to the amount box, and office and person errors move it to
        // their combos.
        row("no amount", "amount", "金额不能为空,请输入金额", t.amount);
        row("letters", "letters", "请输入金额，不能输入其他类型数据", t.amount);
        row("no office", "office", "请选择管理处", t.office);
        row("person 无", "person", tab == 0 ? "请选择收款人！" : "请选择付款人！", t.person);
    }
}

void TestOtherWindow::checks()
{
    QFETCH(int, tab);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    // Starting from a valid entry makes the one injected fault the only cause of the refusal.
    TypeNewEntry(t);
    if (fault == QStringLiteral("browse, empty month")) {
        Click(t.add); // 取消: back to browse mode, which a payments load keeps
        Find<QComboBox>(t.month)->setCurrentText(QStringLiteral("07"));
        Click(t.refresh);
    } else if (fault == QStringLiteral("name")) {
        Find<QLineEdit>(t.name)->clear();
    } else if (fault == QStringLiteral("blank name")) {
        Find<QLineEdit>(t.name)->setText(QStringLiteral("   "));
    } else if (fault == QStringLiteral("item")) {
        Click(t.itemButton);
        QTreeWidget *tree = Find<QTreeWidget>(t.tree);
        ClickNodeOf(tree, tree->topLevelItem(0)); // the top node empties the item
        // Clicking the top node empties the item but leaves the tree open.
        QVERIFY(!tree->isHidden());
    } else if (fault == QStringLiteral("amount")) {
        Find<QLineEdit>(t.amount)->clear();
    } else if (fault == QStringLiteral("letters")) {
        Find<QLineEdit>(t.amount)->setText(QStringLiteral("abc"));
    } else if (fault == QStringLiteral("office")) {
        // Index -1 leaves the combo with no office.
        Find<QComboBox>(t.office)->setCurrentIndex(-1);
    } else if (fault == QStringLiteral("person")) {
        // Index 0 of a person list is always "无".
        Find<QComboBox>(t.person)->setCurrentIndex(0);
    }
    // The live-row count is taken before saving, so the later comparison proves that nothing was
    // written.
    const int live = LiveRows(t);
    // Prompts raised while the faulty entry was set up are cleared, so only the save's prompts are
    // compared.
    m_prompts->clear();
    Click(t.save);
    QCOMPARE(m_prompts->texts(), QStringList{message});
    QCOMPARE(m_prompts->messages.first().title, QStringLiteral("系统提示"));
    QCOMPARE(LiveRows(t), live);
    if (!focus.isEmpty())
        QCOMPARE(m_w->focusWidget() ? m_w->focusWidget()->objectName() : QString(), focus);
}

void TestOtherWindow::changeRewritesNameAndKeepsNumber()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    Pick(t.office, QStringLiteral("01 "));
    Click(t.refresh);
    // Office 01 has a single row in March, so row 0 is 绿化公司.
    QCOMPARE(ListedNames(t), QStringList{"绿化公司"});
    ClickRow(t, 0);
    // The key is read through KeyRole before editing, so the stored row can be fetched after the
    // save.
    const qint64 key = GridData(Grid(t), 0, -1, LedgerRowModel::KeyRole).toLongLong();
    Find<QLineEdit>(t.name)->setText(QStringLiteral("绿化二公司"));
    // A negative amount passes the checks and is stored as -30.
    Find<QLineEdit>(t.amount)->setText(QStringLiteral("-30"));
    Find<QLineEdit>(t.summary)->setText(QStringLiteral(" 改 "));
    Find<QLineEdit>(t.voucher)->setText(QStringLiteral(" J2 "));
    Click(t.save);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("数据修改成功"));
    const QSqlRecord r = DbConnection::current().rows(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t.table, t.keyColumn), {key}).front();
    QCOMPARE(r.value("名称").toString(), QStringLiteral("绿化二公司"));
    QCOMPARE(r.value("金额").toDouble(), -30.0);
    QCOMPARE(r.value("管理处").toString(), QStringLiteral("01"));
    QCOMPARE(r.value("CzyDH").toString(), QStringLiteral("1001"));
    QCOMPARE(r.value(t.personColumn).toString(), QStringLiteral("1004"));
    // The 票据号 is stored as typed, spaces included, on both tabs.
    QCOMPARE(r.value("票据号").toString(), QStringLiteral(" J2 "));
    // Receipts keep the summary as typed, payments trim it.
    QCOMPARE(r.value("摘要").toString(), tab == 0 ? QStringLiteral(" 改 ") : QStringLiteral("改"));
    // The row keeps its sequence number and shows the new name and amount without a reload.
    QCOMPARE(GridText(Grid(t), 0, 0), QStringLiteral("1"));
    QCOMPARE(GridText(Grid(t), 0, 1), QStringLiteral("绿化二公司"));
    QCOMPARE(GridText(Grid(t), 0, 3), QStringLiteral("-30.00"));
}

void TestOtherWindow::voidAsksAndVoids()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    ClickRow(t, 1);
    const qint64 key = GridData(Grid(t), 1, -1, LedgerRowModel::KeyRole).toLongLong();
    // Only the first confirmation is answered No. The second click below goes through and voids
    // the row.
    m_prompts->answers = {MsgAnswer::No};
    Click(t.voidButton);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("是否要删除您所选择的记录"));
    // Refusing the confirmation leaves all three rows listed.
    QCOMPARE(GridRows(Grid(t)), 3);
    Click(t.voidButton);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("删除成功"));
    // Voiding sets SC to 1; the row stays in the table.
    QCOMPARE(Sql1(QStringLiteral("SELECT SC FROM %1 WHERE %2 = ?").arg(t.table, t.keyColumn), {key}).toInt(), 1);
    // The last row becomes current and is shown.
    QCOMPARE(ListedNames(t), (QStringList{"绿化公司", "商城租户"}));
    QCOMPARE(GridCurrentRow(Grid(t)), 1);
    QCOMPARE(Find<QLineEdit>(t.name)->text(), QStringLiteral("商城租户"));
    // 商城租户 keeps sequence number 3 after the middle row leaves, so numbers are not renumbered.
    QCOMPARE(GridText(Grid(t), 1, 0), QStringLiteral("3"));
    // Nothing to void in an empty month.
    Find<QComboBox>(t.month)->setCurrentText(QStringLiteral("07"));
    Click(t.refresh);
    Click(t.voidButton);
    QCOMPARE(m_prompts->lastText(), tab == 0 ? QStringLiteral("请选择需要删除的收款记录")
                                             : QStringLiteral("请选择需要删除的付款记录"));
}

// 刷新 empties the panel and lists the month. A receipts load shows its first row
// and so ends add mode; a payments load leaves the panel and its mode alone, so a
// new payment being entered stays a new one.
void TestOtherWindow::refreshAndTheMode_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name"); // in the panel afterwards
    // Each row gives the tab, the month refreshed, the expected caption of the add button and the
    // name left in the panel.
    QTest::newRow("receipts, empty month") << 0 << "07" << "新增" << "";
    QTest::newRow("receipts, month with rows") << 0 << "03" << "新增" << "绿化公司";
    QTest::newRow("payments, empty month") << 1 << "07" << "取消" << "";
    QTest::newRow("payments, month with rows") << 1 << "03" << "取消" << "";
}

void TestOtherWindow::refreshAndTheMode()
{
    QFETCH(int, tab);
    QFETCH(QString, month);
    QFETCH(QString, mode);
    QFETCH(QString, name);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    // After TypeNewEntry the office is 01, so March lists only 绿化公司 (amount 800.00), and July
    // lists nothing.
    TypeNewEntry(t); // office 01, add mode
    Find<QComboBox>(t.month)->setCurrentText(month);
    Click(t.refresh);
    QCOMPARE(Find<QPushButton>(t.add)->text(), mode);
    QCOMPARE(Find<QLineEdit>(t.name)->text(), name);
    QCOMPARE(Find<QLineEdit>(t.amount)->text(), name.isEmpty() ? QString() : QStringLiteral("800.00"));
    QCOMPARE(GridRows(Grid(t)), month == QStringLiteral("07") ? 0 : 1);
    if (GridRows(Grid(t)) > 0)
        QCOMPARE(GridCurrentRow(Grid(t)), 0);
    QVERIFY(m_prompts->messages.isEmpty());
}

// A new payment writes 预收支付 0 itself, so a table whose column has no default
// stores it too.
void TestOtherWindow::newPaymentIsNotAdvanceFundedWithoutTheTablesDefault()
{
    const QString table = QStringLiteral("DSDF付款记录New");
    // The table's own CREATE statement is read from sqlite_master, so it can be rebuilt without
    // the column default.
    const QString created =
        Sql1(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).toString();
    QString bare = created;
    // The column definition must match exactly. The check after it stops the test from passing
    // against a schema where nothing was replaced.
    bare.replace(QStringLiteral("预收支付 INTEGER NOT NULL DEFAULT 0"), QStringLiteral("预收支付 INTEGER"));
    QVERIFY(bare != created);
    // Dropping the table drops its indexes, so their definitions are saved. The "sql IS NOT NULL"
    // condition skips SQLite's automatic indexes, which cannot be recreated from text.
    QStringList indexes;
    for (const QSqlRecord &r : DbConnection::current().rows(
             QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
             {table}))
        indexes << r.value(0).toString();
    // Rename, create the bare table, copy the rows back, drop the copy and recreate the indexes,
    // all in one exec.
    m_db->exec(QStringLiteral("ALTER TABLE %1 RENAME TO 付款暂存; %2; INSERT INTO %1 SELECT * FROM 付款暂存; "
                              "DROP TABLE 付款暂存; %3")
                   .arg(table, bare, indexes.join(u';')));
    const TabUnderTest t = Tab(1);
    OpenAsManager();
    TypeNewEntry(t);
    Click(t.save);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("数据新增成功"));
    // The newest payment is taken as the one with the highest FK_ID.
    const QVariant advanceFunded = Sql1(QStringLiteral("SELECT 预收支付 FROM %1 WHERE FK_ID = (SELECT MAX(FK_ID) FROM %1)")
                                            .arg(table));
    QVERIFY(!advanceFunded.isNull());
    QCOMPARE(advanceFunded.toInt(), 0);
}

void TestOtherWindow::saveRightAfterLoadKeepsTheShownRow()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    // Office 04 has only 商城租户, so a refresh leaves exactly that row in the panel.
    Pick(t.office, QStringLiteral("04 "));
    Click(t.refresh);
    // The selected first row is in the panel, so a save in browse mode rewrites it with its own values.
    QCOMPARE(GridCurrentRow(Grid(t)), 0);
    QCOMPARE(Find<QLineEdit>(t.name)->text(), QStringLiteral("商城租户"));
    QCOMPARE(Find<QLineEdit>(t.amount)->text(), QStringLiteral("200.50"));
    // The save is made with nothing edited.
    Click(t.save);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("数据修改成功"));
    const QSqlRecord r = DbConnection::current().rows(
        QStringLiteral("SELECT * FROM %1 WHERE 名称 = ?").arg(t.table), {QStringLiteral("商城租户")}).front();
    QCOMPARE(r.value("金额").toDouble(), 200.5);
    QCOMPARE(r.value("管理处").toString(), QStringLiteral("04"));
    // The person, invoice type and item are written back unchanged from the panel.
    QCOMPARE(r.value(t.personColumn).toString(), QStringLiteral("1002"));
    QCOMPARE(r.value("开票类型").toString(), QStringLiteral("01"));
    QCOMPARE(r.value("项目").toString(), t.item);
}

void TestOtherWindow::personOfAnotherDepartmentIsKept()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    // Staff of office 01's department; the row of office 02 names 1005 of department 0202.
    Pick(t.office, QStringLiteral("01 "));
    Find<QComboBox>(t.office)->setCurrentIndex(-1);
    Click(t.refresh);
    // Row 1 is the office-02 row, whose person 1005 belongs to department 0202.
    ClickRow(t, 1);
    QCOMPARE(Find<QComboBox>(t.person)->currentText(), QStringLiteral("1005 陈刚"));
    QCOMPARE(Find<QComboBox>(t.office)->currentText(), QStringLiteral("02 翠湖苑管理处"));
    // Showing a row of another office does not reload the staff lists.
    QCOMPARE(m_w->StaffDepartment(), QStringLiteral("0201"));
    Find<QLineEdit>(t.amount)->setText(QStringLiteral("1600"));
    Click(t.save);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("数据修改成功"));
    // Saving without touching the person keeps 1005 even though it is not in the loaded list.
    QCOMPARE(Sql1(QStringLiteral("SELECT %1 FROM %2 WHERE 名称 = ?").arg(t.personColumn, t.table),
                  {QStringLiteral("广告公司")})
                 .toString(),
             QStringLiteral("1005"));
    // Another pick of the user wins.
    ClickRow(t, 1);
    // An explicit pick replaces the kept person with 1004.
    Pick(t.person, QStringLiteral("1004 "));
    Click(t.save);
    QCOMPARE(Sql1(QStringLiteral("SELECT %1 FROM %2 WHERE 名称 = ?").arg(t.personColumn, t.table),
                  {QStringLiteral("广告公司")})
                 .toString(),
             QStringLiteral("1004"));
}

void TestOtherWindow::rowVoidedMeanwhileIsNeitherChangedNorVoided()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    Pick(t.office, QStringLiteral("01 "));
    Click(t.refresh);
    const qint64 key = GridData(Grid(t), 0, -1, LedgerRowModel::KeyRole).toLongLong();
    // The row is voided directly in the database while the window still lists it.
    m_db->exec(QStringLiteral("UPDATE %1 SET SC = 1 WHERE %2 = %3").arg(t.table, t.keyColumn).arg(key));
    Find<QLineEdit>(t.name)->setText(QStringLiteral("改名"));
    Click(t.save);
    // The change is refused with the fixture's record-gone message, and the stored name stays
    // 绿化公司.
    QCOMPARE(m_prompts->lastText(), kRecordGoneChange);
    QCOMPARE(Sql1(QStringLiteral("SELECT 名称 FROM %1 WHERE %2 = ?").arg(t.table, t.keyColumn), {key}).toString(),
             QStringLiteral("绿化公司"));
    // The grid keeps the stale row as it was, without the typed name.
    QCOMPARE(GridText(Grid(t), 0, 1), QStringLiteral("绿化公司"));
    Click(t.voidButton);
    QCOMPARE(m_prompts->lastText(), kRecordGoneVoid);
    // The refused void leaves the row listed.
    QCOMPARE(GridRows(Grid(t)), 1);
}

void TestOtherWindow::rowOfAnotherKindIsNeitherChangedNorVoided()
{
    // The data layer: a key of an owner's row never reaches that row through the
    // other parties' policies.
    for (const LedgerPolicy &policy : {OtherReceiptPolicy(), OtherPaymentPolicy()}) {
        // This picks the seeded owner row (对象类型 业主) from the policy's table.
        const qint64 ownerKey =
            Sql1(QStringLiteral("SELECT %1 FROM %2 WHERE 对象类型 = '业主'").arg(policy.table.keyColumn, policy.table.table))
                .toLongLong();
        // The entry holds just enough fields to be a valid write, so a refusal can only come from
        // the row's kind.
        LedgerEntry e;
        e.partyName = QStringLiteral("冒名");
        e.itemCode = QStringLiteral("101");
        e.amountText = QStringLiteral("1");
        e.date = QDate(2026, 3, 1);
        // Both writes report Gone instead of touching the owner row.
        QCOMPARE(UpdateLedgerRecord(policy, ownerKey, e, QStringLiteral("01")), LedgerWrite::Gone);
        QCOMPARE(VoidLedgerRecord(policy, ownerKey), LedgerWrite::Gone);
        const QSqlRecord r = DbConnection::current().rows(
            QStringLiteral("SELECT 名称, SC FROM %1 WHERE %2 = ?").arg(policy.table.table, policy.table.keyColumn),
            {ownerKey}).front();
        // The owner row keeps its seeded name and stays live.
        QCOMPARE(r.value(0).toString(), QStringLiteral("1"));
        QCOMPARE(r.value(1).toInt(), 0);
    }
}

void TestOtherWindow::failedLoadKeepsTheGrid()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    // Dropping the invoice-type table makes the next load query fail.
    m_db->exec(QStringLiteral("DROP TABLE DSDF开票类型New"));
    Click(t.refresh);
    // The error prompt carries an error number and a description.
    QVERIFY2(m_prompts->lastText().startsWith(QStringLiteral("错误号：")), qPrintable(m_prompts->lastText()));
    QVERIFY(m_prompts->lastText().contains(QStringLiteral("描述：")));
    // The grid keeps the three rows it showed before the failed load.
    QCOMPARE(GridRows(Grid(t)), 3);
}

void TestOtherWindow::exportOffersEveryColumn()
{
    QFETCH(int, tab);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    ExportWindow w;
    // Configuring with empty strings for the other two arguments is enough to read the column
    // choice.
    w.configure(Grid(t), QString(), QString());
    // All eighteen columns are ticked, including the hidden ones.
    QCOMPARE(w.tickedColumns().size(), 18);
}

// QTEST_MAIN generates main() and runs every private slot. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp; members defined after it still compile
// because the class is already declared.
QTEST_MAIN(TestOtherWindow)
#include "tst_other_window.moc"

// The panel shows the highlighted row however the highlight moved (Ctrl moves it
// without selecting), as a click on it does: in add mode too, which it ends. 保存
// rewrites and 删除 voids that row's record, never the one clicked before.
void TestOtherWindow::keysMoveTheRowActedOn_data()
{
    // Each row gives the key and modifiers, the row clicked first, the row expected after the key,
    // and whether add mode is entered between the click and the key.
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("adding");
    for (int tab : {0, 1}) {
        const char *name = tab == 0 ? "receipts" : "payments";
        // Down moves from row 0 to row 1.
        QTest::addRow("%s: down", name) << tab << int(Qt::Key_Down) << 0 << 0 << 1 << false;
        // Ctrl+End jumps from row 0 to the last row, 2.
        QTest::addRow("%s: ctrl+end", name) << tab << int(Qt::Key_End) << int(Qt::ControlModifier) << 0 << 2 << false;
        // Ctrl+Up steps from row 2 to row 1.
        QTest::addRow("%s: ctrl+up", name) << tab << int(Qt::Key_Up) << int(Qt::ControlModifier) << 2 << 1 << false;
        // Page Down from row 0 reaches the last of the three rows while in add mode.
        QTest::addRow("%s: page down while adding", name) << tab << int(Qt::Key_PageDown) << 0 << 0 << 2 << true;
    }
}

void TestOtherWindow::keysMoveTheRowActedOn()
{
    QFETCH(int, tab);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, adding);
    const TabUnderTest t = Tab(tab);
    OpenAsManager();
    // The tab is made current so its grid is shown and can take mouse clicks.
    Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    QTableView *g = Grid(t);
    QCOMPARE(ListedNames(t), (QStringList{"绿化公司", "广告公司", "商城租户"}));
    // Both keys and names are read before any edit, so the later checks address the rows by key
    // whatever the grid order becomes.
    const qint64 fromKey = GridData(g, from, -1, LedgerRowModel::KeyRole).toLongLong();
    const qint64 toKey = GridData(g, to, -1, LedgerRowModel::KeyRole).toLongLong();
    const QString fromName = GridText(g, from, 1);
    const QString toName = GridText(g, to, 1);
    auto *name = Find<QLineEdit>(t.name);
    // The move is repeated before the void, so each action is checked against a fresh highlight
    // change.
    auto move = [&] {
        // Clicking the centre of the name cell of the starting row shows that row in the panel.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(from, 1)).center());
        QCOMPARE(name->text(), fromName);
        if (adding)
            Click(t.add);
        // The grid gets the focus so the key event reaches it and not the button just clicked.
        g->setFocus();
        QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(GridCurrentRow(g), to);
        // Exactly one row is selected, and it is the target row.
        QCOMPARE(g->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(g->selectionModel()->selectedRows().first().row(), to);
    };
    move();
    QCOMPARE(name->text(), toName);
    QCOMPARE(Find<QLineEdit>(t.amount)->text(), GridText(g, to, 3));
    // The move ends add mode; the button is back to 新增.
    QCOMPARE(Find<QPushButton>(t.add)->text(), QStringLiteral("新增"));

    // This reads a row as "name/SC", so one comparison covers both the rename and the void flag.
    auto stored = [&](qint64 k) {
        return Sql1(QStringLiteral("SELECT 名称 || '/' || SC FROM %1 WHERE %2 = ?").arg(t.table, t.keyColumn), {k})
            .toString();
    };
    name->setText(QStringLiteral("改名单位"));
    Click(t.save);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("数据修改成功"));
    QCOMPARE(stored(toKey), QStringLiteral("改名单位/0"));
    // The row clicked first keeps its name and stays live.
    QCOMPARE(stored(fromKey), fromName + QStringLiteral("/0"));

    // The starting row still carries its old name, so the move's own check on it still holds.
    move();
    Click(t.voidButton);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("删除成功"));
    // Only the target row is voided; the row clicked before stays live.
    QCOMPARE(stored(toKey), QStringLiteral("改名单位/1"));
    QCOMPARE(stored(fromKey), fromName + QStringLiteral("/0"));
}
