/*
 * Drives the owner window through its named widgets against a database seeded with the demo rows
 * plus kRows, then checks both what the widgets show and what was written to the tables. Each test
 * starts from SetUpWindow in init and ends with TearDownWindow in cleanup. A test normally picks
 * an office, clicks a building node (key "$" plus L_ID) and then an owner node (key "@" plus S_ID,
 * "Z", ZH_ID), and then works the receipts tab (MSFlexGrid1) or the advance tab (MSFlexGrid2).
 * Prompts are collected in m_prompts instead of being shown, so a test can read their texts and
 * icons and can queue answers. Month combos, add and cancel modes, and queued timer events are
 * used to test the order in which the window applies each change.
 */
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "owner/owner_window.h"
#include "app/register_windows.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"
#include "owner/owner_navigator.h"
#include "support/other_user.h"
#include "support/owner_window_fixture.h"
#include "support/view_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// Next to the demo rows: two buildings whose second address part sorts by length,
// a room without a room number, and a receipt of owner 1 taken by another staff member.
const char *kRows =
    "INSERT INTO 楼表 (L_ID, 管理处, 地址1, 字1, 地址2, 字2) VALUES (11, '02', '翠湖苑', NULL, '10', '栋'),"
    " (12, '02', '翠湖苑', NULL, '2', '栋');"
    "INSERT INTO 室表 (S_ID, L_ID, 室, 字) VALUES (1201, 12, NULL, NULL), (1202, 12, '3', NULL);"
    "INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES (21, 1201, '钱多', '新进户'), (22, 1202, '无说明', NULL);"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, 开票类型, 收款方式, 收款人, CzyDH, SC, 管理处) VALUES"
    " ('1', '业主', '102', '2026-11-03', 40, '01', '03', '1004', '1004', 0, '09');";

// Returns the first value of a query as text. A NULL result and an empty string both come back as
// an empty string, so a test that must tell them apart calls scalar itself and checks isNull.
QString Sql1(const QString &sql, const QVariantList &params = {})
{
    return DbConnection::current().scalar(sql, params).toString();
}

} // namespace

// QtTest runs each private slot as one test, with init before it and cleanup after it, so every
// test starts from a new window and the same seeded data.
class TestOwnerWindow : public QObject, protected OwnerWindowFixture
{
    Q_OBJECT

private:
    QTableView *Grid(const QString &name) const { return Find<QTableView>(name); }
    // Reads a cell as the grid shows it, after formatting, for example "40.00" for a stored 40.
    QString Cell(const QString &grid, int row, int col) const { return CellText(Grid(grid), row, col); }
    // Opens the item picker and hands the node whose data is "$" plus the code straight to
    // ItemPicked, without a mouse click. If no node matches, nothing is picked and the picker
    // stays open.
    void PickItem(const QString &code) const
    {
        Click(QStringLiteral("Command1"));
        QTreeWidget *picker = Find<QTreeWidget>(QStringLiteral("TreeView2"));
        // The iterator also visits child nodes, so it reaches items below the two top-level
        // groups.
        for (QTreeWidgetItemIterator it(picker); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == u'$' + code)
                m_w->ReceiptTab()->ItemPicked(*it);
    }

private slots:
    void init();
    void cleanup();

    void loadsWithoutOffice();
    void opensMaximisedFromTheMenuAndLaysOut();
    void databaseErrorOfASaveIsShown();
    void databaseErrorOfAVoidIsShown_data();
    void databaseErrorOfAVoidIsShown();
    void officeListsBuildingsShorterPartsFirst();
    void buildingClickAddsRoomsOnce();
    void movedOutOwners();
    void buildingShowsOwnersAddedSince_data();
    void buildingShowsOwnersAddedSince();
    void clickPendingWhileAnOfficeIsPickedIsIgnored();
    void ownerClickLoadsListsAndBalance();
    void buildingClickForgetsOwner();
    void officeChangeForgetsOwner();
    void officePickedAgainKeepsOwner();
    void newMonthAppliesAtNextClick();
    void keysChooseTheHighlightedNode_data();
    void keysChooseTheHighlightedNode();

    void receiptAddStoresTrimmedRecord();
    void receiptChecks_data();
    void receiptChecks();
    void receiptChangeStoresTextsAsTypedAndWritesOffice();
    void receiptOfAnotherStaffMemberKeepsReceiver();
    void typedReceiver_data();
    void typedReceiver();
    void linkedReceiptIsLocked();
    void receiptVoid();
    void changeOrVoidOfVoidedRowIsRefused();
    void cancelAndGridClickKeepMode();

    void advanceAddDropsLineBreaksAndRefreshesBalance();
    void advanceChecks_data();
    void advanceChecks();
    void advanceChangeAndVoid();
    void officePickedWhileTheFirstRuns();
    void browseSaveKeepsTheStoredAmount_data();
    void browseSaveKeepsTheStoredAmount();
    void exportOffersTheVisibleColumns();
};

void TestOwnerWindow::init()
{
    // kRows goes in on top of the demo rows before the window loads, so the extra buildings,
    // rooms, owners and the office-09 receipt are already in the window's first reads.
    SetUpWindow(QString::fromUtf8(kRows));
}

void TestOwnerWindow::cleanup()
{
    TearDownWindow();
}

void TestOwnerWindow::loadsWithoutOffice()
{
    // Three offices are listed, but none is current. For that reason the tab widget is disabled
    // and the tree stays empty until one is picked.
    auto *offices = Find<QComboBox>(QStringLiteral("Combo1"));
    QCOMPARE(offices->count(), 3);
    QCOMPARE(offices->itemText(0), QStringLiteral("01 阳光花园管理处"));
    QCOMPARE(offices->currentIndex(), -1);
    QVERIFY(!Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled());
    QVERIFY(Find<QPushButton>(QStringLiteral("Command20"))->isVisible());
    QCOMPARE(Find<QTreeWidget>(QStringLiteral("TreeView1"))->topLevelItemCount(), 0);
    // The year and month combos open on the current month, and CurrentMonthText joins them as
    // yyyyMM, so 2026 and 11 give "202611".
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo11"))->currentText(), QStringLiteral("2026"));
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo12"))->currentText(), QStringLiteral("11"));
    QCOMPARE(m_w->CurrentMonthText(), QStringLiteral("202611"));
    // The person lists hold "无" and the operator.
    auto *receiver = Find<QComboBox>(QStringLiteral("Combo6"));
    QCOMPARE(receiver->count(), 2);
    QCOMPARE(receiver->itemText(1), QStringLiteral("1001 张明"));
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo2"))->itemText(0), QStringLiteral("无"));
    QVERIFY(m_prompts->messages.isEmpty());
}

void TestOwnerWindow::opensMaximisedFromTheMenuAndLaysOut()
{
    // The window made by init is dropped, so the only owner window left is the one the menu opens,
    // and findChild on w reaches its widgets.
    m_w.reset();
    MainWindow main;
    main.resize(1200, 800);
    main.show();
    RegisterAllWindows(main);
    // A second registered child lets the test bring another subwindow to the front and then switch
    // back.
    main.RegisterChild(QStringLiteral("其他"), [] { return new QLabel(QStringLiteral("other")); });
    QWidget *w = main.ShowChild(QStringLiteral("业主收支管理"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("业主收支管理"));
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    // QTRY_VERIFY waits through the event loop, because the maximised state can be applied after
    // ShowChild returns.
    QTRY_VERIFY(sub->isMaximized());
    // Another window in front, then back: maximised again.
    QMdiSubWindow *other = qobject_cast<QMdiSubWindow *>(main.ShowChild(QStringLiteral("其他"))->parentWidget());
    // Both subwindows are shown at normal size first. Activating sub again must therefore maximise
    // it again, not merely leave an earlier state in place.
    other->showNormal();
    sub->showNormal();
    main.mdiArea()->setActiveSubWindow(other);
    main.mdiArea()->setActiveSubWindow(sub);
    QTRY_VERIFY(sub->isMaximized());

    // The tree and the tabs take the height the box and the status bar leave.
    auto *tree = w->findChild<QWidget *>(QStringLiteral("TreeView1"));
    auto *box = w->findChild<QWidget *>(QStringLiteral("Picture1"));
    auto *tabs = w->findChild<QWidget *>(QStringLiteral("SSTab1"));
    auto *status = w->findChild<QStatusBar *>(QStringLiteral("StatusBar1"));
    // Heights are checked as sums. The tree runs from its own top down to the box, and the box
    // sits right under it and above the status bar, so neither the tree nor the tabs can run under
    // the status bar.
    QCOMPARE(tree->height(), w->height() - tree->y() - box->height() - status->height());
    QCOMPARE(box->y(), tree->y() + tree->height());
    QCOMPARE(tabs->height(), w->height() - tabs->y() - status->height());
    // The tabs fill the width to the right of the tree, less a gap of Twips(90).
    QCOMPARE(tabs->width(), w->width() - tree->x() - tree->width() - Twips(90));
    // The status panels carry the operator's name and role and the date, which is the same day
    // that the month combos open on.
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("StatusPanel2"))->text(), QStringLiteral("张明"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("StatusPanel6"))->text(), QStringLiteral("财务主管"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("StatusPanel8"))->text(), QStringLiteral("2026-11-15"));
}

void TestOwnerWindow::databaseErrorOfASaveIsShown()
{
    // Without arguments ChooseOwner gives owner 1 in November, whose only receipt is the 40 row
    // from kRows.
    ChooseOwner();
    // Dropping this table makes the next save fail inside the database, so the prompt text comes
    // from the error-reporting path.
    DbConnection::current().execute(QStringLiteral("DROP TABLE DSDF代收代付New"));
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("1"));
    m_prompts->clear();
    Click(QStringLiteral("Command2"));
    // Exactly one message is expected, the error, and no success prompt after it. The grid then
    // still shows the stored 40.00.
    QCOMPARE(m_prompts->messages.size(), 1);
    QVERIFY2(m_prompts->lastText().startsWith(QStringLiteral("错误号：")), qPrintable(m_prompts->lastText()));
    QVERIFY(m_prompts->lastText().contains(QStringLiteral("描述：")));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 3), QStringLiteral("40.00"));
}

void TestOwnerWindow::databaseErrorOfAVoidIsShown_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("numberLabel");
    QTest::addColumn<QString>("descriptionLabel");
    // The two tabs word their errors differently: the receipt tab uses full-width colons, while
    // the advance tab uses ASCII colons with blanks around them. The month is chosen so that the
    // grid has a row to void: November for owner 1's receipt, October for the advance.
    QTest::newRow("receipt") << 0 << "Command3" << "MSFlexGrid1" << "11" << "DSDF代收代付New" << "错误号："
                             << "描述：";
    QTest::newRow("advance receipt") << 1 << "Command10" << "MSFlexGrid2" << "10" << "DSDF预收记录" << "错误号: "
                                     << " 错误描述: ";
}

void TestOwnerWindow::databaseErrorOfAVoidIsShown()
{
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(QString, grid);
    QFETCH(QString, month);
    QFETCH(QString, dropped);
    QFETCH(QString, numberLabel);
    QFETCH(QString, descriptionLabel);
    ChooseOwner(QStringLiteral("@101Z1"), month);
    Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(tab);
    const int rows = GridRows(Grid(grid));
    QVERIFY(rows > 0);
    DbConnection::current().execute(QStringLiteral("DROP TABLE ") + dropped);
    m_prompts->clear();
    Click(button);
    // Two prompts are expected: the void confirmation, which is answered by default, and then the
    // database error. The grid keeps every row.
    QCOMPARE(m_prompts->messages.size(), 2);
    const QString text = m_prompts->lastText();
    QVERIFY2(text.startsWith(numberLabel) && text.contains(descriptionLabel), qPrintable(text));
    QCOMPARE(GridRows(Grid(grid)), rows);
}

void TestOwnerWindow::officeListsBuildingsShorterPartsFirst()
{
    ChooseOffice(QStringLiteral("02"));
    QVERIFY(Find<QTabWidget>(QStringLiteral("SSTab1"))->isEnabled());
    QVERIFY(Find<QPushButton>(QStringLiteral("Command6"))->isVisibleTo(m_w.get()));
    QVERIFY(!Find<QPushButton>(QStringLiteral("Command20"))->isVisibleTo(m_w.get()));
    QTreeWidget *tree = Find<QTreeWidget>(QStringLiteral("TreeView1"));
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0) + u'|' + tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
    // The expected order puts the one-character second parts "2" and "A" before "10", so plain
    // text order, which would put "10" before "2", fails this check.
    QCOMPARE(texts, QStringList({QStringLiteral("翠湖苑2栋|$12"), QStringLiteral("翠湖苑A座|$3"),
                                 QStringLiteral("翠湖苑10栋|$11")}));
    // A room without a number: the text begins with the blank before the name.
    ClickNode(QStringLiteral("$12"));
    QTreeWidgetItem *b = Node(QStringLiteral("$12"));
    QCOMPARE(b->childCount(), 1);
    QCOMPARE(b->child(0)->text(0), QStringLiteral(" 钱多"));
    // An owner node's key is "@" plus S_ID, "Z" and ZH_ID, so room 1201 with owner 21 gives
    // "@1201Z21".
    ClickNode(QStringLiteral("@1201Z21"));
    QCOMPARE(m_w->OwnerName(), QStringLiteral("钱多"));
    QCOMPARE(m_w->OwnerId(), QStringLiteral("21"));
}

void TestOwnerWindow::buildingClickAddsRoomsOnce()
{
    ChooseOffice(QStringLiteral("01"));
    // The first click on building 1 reads its three rooms in room order and expands the node.
    ClickNode(QStringLiteral("$1"));
    QTreeWidgetItem *b = Node(QStringLiteral("$1"));
    QStringList rooms;
    for (int i = 0; i < b->childCount(); ++i)
        rooms << b->child(i)->text(0) + u'|' + b->child(i)->data(0, Qt::UserRole).toString();
    QCOMPARE(rooms, QStringList({QStringLiteral("101室 刘伟|@101Z1"), QStringLiteral("102室 孙芳|@102Z2"),
                                 QStringLiteral("201室 吴敏|@103Z4")}));
    QVERIFY(b->isExpanded());
    // A second click on the same building must not add the rooms again, and a building that was
    // never clicked keeps no children.
    ClickNode(QStringLiteral("$1"));
    QCOMPARE(b->childCount(), 3);
    QCOMPARE(Node(QStringLiteral("$2"))->childCount(), 0);
}

void TestOwnerWindow::movedOutOwners()
{
    ChooseOffice(QStringLiteral("01"));
    ClickNode(QStringLiteral("$1"));
    ClickNode(QStringLiteral("@101Z1"));
    // Ticking Check1 switches the tree to moved-out owners and rebuilds it, so building 1 has lost
    // its rooms even though owner 1 is still the one chosen.
    Find<QCheckBox>(QStringLiteral("Check1"))->click();
    // The tree is rebuilt without rooms; the chosen owner stays on show.
    QCOMPARE(Node(QStringLiteral("$1"))->childCount(), 0);
    QCOMPARE(m_w->OwnerId(), QStringLiteral("1"));
    ClickNode(QStringLiteral("$1"));
    QTreeWidgetItem *b = Node(QStringLiteral("$1"));
    QCOMPARE(b->childCount(), 1);
    // Room 103 now lists a different owner, 3, and not owner 4 who was listed under the default
    // view, so the two views pick disjoint owners of the same room.
    QCOMPARE(b->child(0)->text(0), QStringLiteral("201室 周杰"));
    QCOMPARE(b->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("@103Z3"));
    // An owner whose occupancy is empty is listed neither way.
    ChooseOffice(QStringLiteral("02"));
    ClickNode(QStringLiteral("$12"));
    QCOMPARE(Node(QStringLiteral("$12"))->childCount(), 0);
}

// A building's rooms are read at its own first click, and again while it shows
// none, so owners added meanwhile, here or by another user, appear.
void TestOwnerWindow::buildingShowsOwnersAddedSince_data()
{
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("clickedBefore");
    QTest::addColumn<qint64>("building");
    QTest::addColumn<bool>("byOtherUser");
    QTest::addColumn<int>("owners"); // listed under the building afterwards
    // In the first two rows building 11 was clicked while it had no rooms, so only a fresh read
    // can show the new owner. In the third row building 2 was never clicked, so the new owner must
    // appear next to its two existing ones, three in all.
    QTest::newRow("building clicked empty, then filled") << "02" << "$11" << qint64(11) << false << 1;
    QTest::newRow("building clicked empty, filled by another user") << "02" << "$11" << qint64(11) << true << 1;
    QTest::newRow("another user's owner in a building not clicked yet") << "01" << "$1" << qint64(2) << true << 3;
}

void TestOwnerWindow::buildingShowsOwnersAddedSince()
{
    QFETCH(QString, office);
    QFETCH(QString, clickedBefore);
    QFETCH(qint64, building);
    QFETCH(bool, byOtherUser);
    QFETCH(int, owners);
    ChooseOffice(office);
    ClickNode(clickedBefore);
    const QString buildingKey = QStringLiteral("$%1").arg(building);
    const QStringList rows{
        QStringLiteral("INSERT INTO 室表 (S_ID, L_ID, 室, 字) VALUES (9101, %1, '9', '室')").arg(building),
        QStringLiteral("INSERT INTO 业主表 (ZH_ID, S_ID, 姓名, 说明) VALUES (91, 9101, '新业主', '新进户')")};
    if (byOtherUser) {
        // The rows are written through a second connection to the same database file, and they are
        // visible to the window only once finish succeeds.
        OtherUserTransaction other(m_db->path(), rows, 0);
        QVERIFY(other.finish());
    } else {
        for (const QString &sql : rows)
            DbConnection::current().execute(sql);
    }
    // This click is the first read of building 2, or the second read of building 11, which showed
    // no rooms at its first click.
    ClickNode(buildingKey);
    QTreeWidgetItem *b = Node(buildingKey);
    QCOMPARE(b->childCount(), owners);
    QVERIFY(Node(QStringLiteral("@9101Z91")));
    QCOMPARE(Node(QStringLiteral("@9101Z91"))->parent(), b);
    QCOMPARE(Node(QStringLiteral("@9101Z91"))->text(0), QStringLiteral("9室 新业主"));
}

// A click on an owner of the old tree that waits while another office is picked is
// ignored: that owner is not chosen under the new office, and a browse-mode save
// has no row to move there.
void TestOwnerWindow::clickPendingWhileAnOfficeIsPickedIsIgnored()
{
    ChooseOffice(QStringLiteral("01"));
    ClickNode(QStringLiteral("$1"));
    QTreeWidgetItem *oldOwner = Node(QStringLiteral("@101Z1"));
    QVERIFY(oldOwner);
    auto *tree = Find<QTreeWidget>(QStringLiteral("TreeView1"));
    bool clicked = false;
    // The zero-delay timer queues the click on the old owner node, so it runs inside the event
    // processing of the office change that follows, not before it.
    QTimer::singleShot(0, [&] {
        clicked = true;
        ClickNodeOf(tree, oldOwner);
    });
    ChooseOffice(QStringLiteral("02"));
    // This confirms that the queued click really ran during the office change. Without it, the
    // checks below would pass even if the click had never happened.
    QVERIFY(clicked);
    QCOMPARE(m_w->OfficeNavigator()->office(), QStringLiteral("02"));
    QCOMPARE(m_w->OwnerId(), QString());
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QString());
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 0);
    m_prompts->clear();
    // With no owner and no current row, a browse-mode save only asks for a record to be picked,
    // and the count below shows that nothing was written under office 02.
    Click(QStringLiteral("Command2"));
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择需要修改的记录")});
    QCOMPARE(Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF收款记录New WHERE 管理处 = '02' AND 名称 = '1'")),
             QStringLiteral("0"));
    // The new tree's nodes are clicked as usual.
    ClickNode(QStringLiteral("$12"));
    ClickNode(QStringLiteral("@1201Z21"));
    QCOMPARE(m_w->OwnerId(), QStringLiteral("21"));
}

void TestOwnerWindow::ownerClickLoadsListsAndBalance()
{
    // In October owner 1 has two receipts and one advance of 1200, so the grids, the balance and
    // both tabs' panels can all be checked at once.
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("10"));
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("刘伟"));
    QCOMPARE(m_w->AdvanceTab()->Party().key, QStringLiteral("1"));
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 2);
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 2), QStringLiteral("物业服务费"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 3), QStringLiteral("350.00"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 10), QStringLiteral("赵丽"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, 8), QStringLiteral("现金"));
    // Columns -2 and -1 are read past the visible ones. Column -1 is the value that other tests
    // use as the row's key in their SQL.
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, -2), QStringLiteral("201"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, -1), QStringLiteral("2"));
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), 1);
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid2"), 0, 2), QStringLiteral("1200.00"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid2"), 0, -1), QStringLiteral("1"));
    QCOMPARE(Balance(), QStringLiteral("1200.00"));
    // The first row is in the panel.
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("350.00"));
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("01 增值税普通发票"));
    QCOMPARE(m_w->ReceiptTab()->ItemCode(), QStringLiteral("101"));
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text10"))->text(), QStringLiteral("1200.00"));
    QCOMPARE(GridCurrentRow(Grid(QStringLiteral("MSFlexGrid1"))), 0);
}

void TestOwnerWindow::buildingClickForgetsOwner()
{
    ChooseOwner();
    QVERIFY(GridRows(Grid(QStringLiteral("MSFlexGrid1"))) > 0);
    // Clicking a building, even one in the same office, clears the owner together with both grids
    // and the balance.
    ClickNode(QStringLiteral("$2"));
    QCOMPARE(m_w->OwnerId(), QString());
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QString());
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 0);
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), 0);
    QCOMPARE(Balance(), QString());
    // With no owner chosen, add mode is refused with a prompt and the button keeps its 新增 text.
    Click(QStringLiteral("Command5"));
    QCOMPARE(m_prompts->lastText(), QStringLiteral("请选择业主"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("新增"));
}

void TestOwnerWindow::officeChangeForgetsOwner()
{
    ChooseOwner();
    // The office change has to end add mode as well. This line enters add mode and the next types
    // an amount, so both can be shown to be discarded.
    Click(QStringLiteral("Command5")); // add mode
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("10"));
    ChooseOffice(QStringLiteral("02"));
    QCOMPARE(m_w->OwnerId(), QString());
    QCOMPARE(m_w->AdvanceTab()->Party().key, QString());
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 0);
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), 0);
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QString());
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("新增"));
    QCOMPARE(Balance(), QString());
    // Nothing of the old owner can be saved under the new office.
    m_prompts->clear();
    // After the change no row is current, so the save only asks for one, and no receipt of owner 1
    // lands in office 02.
    Click(QStringLiteral("Command2"));
    QCOMPARE(m_prompts->lastText(), QStringLiteral("请选择需要修改的记录"));
    QCOMPARE(Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF收款记录New WHERE 管理处 = '02' AND 名称 = '1'")),
             QStringLiteral("0"));
}

// The office on show picked again from its list rebuilds the tree, but the owner
// chosen before stays chosen, with its lists, its balance and what was typed, until
// a node is clicked; another office picked by key forgets the owner as ever.
void TestOwnerWindow::officePickedAgainKeepsOwner()
{
    ChooseOwner(); // 刘伟 of office 01, November
    const int receipts = GridRows(Grid(QStringLiteral("MSFlexGrid1")));
    const int payments = GridRows(Grid(QStringLiteral("MSFlexGrid3")));
    QVERIFY(receipts > 0);
    QVERIFY(payments > 0);
    const QString balance = Balance();
    QVERIFY(!balance.isEmpty());
    QCOMPARE(Node(QStringLiteral("$1"))->childCount(), 3);
    Click(QStringLiteral("Command5")); // add mode
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("10"));

    auto *offices = Find<QComboBox>(QStringLiteral("Combo1"));
    // Opening the popup and pressing Return activates the index that is already current. The
    // office is picked again without changing.
    offices->showPopup();
    QTest::keyClick(offices->view(), Qt::Key_Return);
    QCOMPARE(m_w->OfficeNavigator()->office(), QStringLiteral("01"));
    // A tree built afresh: its buildings hold no rooms until clicked.
    QCOMPARE(Node(QStringLiteral("$1"))->childCount(), 0);
    QCOMPARE(m_w->OwnerId(), QStringLiteral("1"));
    QCOMPARE(m_w->AdvanceTab()->Party().key, QStringLiteral("1"));
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("刘伟"));
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), receipts);
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid3"))), payments);
    QCOMPARE(Balance(), balance);
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("10"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("取消"));
    QVERIFY(m_prompts->messages.isEmpty());

    // Key_Down on the combo moves to the next office, 02, which is a real change and clears the
    // owner, the grids and the typed amount.
    QTest::keyClick(offices, Qt::Key_Down);
    QCOMPARE(m_w->OfficeNavigator()->office(), QStringLiteral("02"));
    QCOMPARE(m_w->OwnerId(), QString());
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 0);
    QCOMPARE(Balance(), QString());
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QString());
}

// The owner on show is the highlighted node's, however the highlight moved; Enter
// chooses the highlighted node again, as a click on it does.
void TestOwnerWindow::keysChooseTheHighlightedNode_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("owner"); // the name on show; none for a building
    QTest::addColumn<int>("receipts");
    QTest::addColumn<QString>("month");
    // The rows show the grid's row count for the highlighted owner: two November receipts for 孙芳,
    // none for 吴敏, none for a building, and one for 刘伟 again. The Enter row applies October to 刘伟,
    // who has two receipts then.
    QTest::newRow("Down to the next owner") << QList<int>{Qt::Key_Down} << "孙芳" << 2 << "202611";
    QTest::newRow("Down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << "吴敏" << 0 << "202611";
    QTest::newRow("End onto a building") << QList<int>{Qt::Key_End} << "" << 0 << "202611";
    QTest::newRow("Down and Up again") << QList<int>{Qt::Key_Down, Qt::Key_Up} << "刘伟" << 1 << "202611";
    QTest::newRow("Enter after a new month") << QList<int>{Qt::Key_Return} << "刘伟" << 2 << "202610";
}

void TestOwnerWindow::keysChooseTheHighlightedNode()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, owner);
    QFETCH(int, receipts);
    QFETCH(QString, month);
    ChooseOwner(); // 刘伟, November
    auto *tree = Find<QTreeWidget>(QStringLiteral("TreeView1"));
    // Setting the current item to the owner already chosen must not reload anything, so the keys
    // start from 刘伟's node.
    tree->setCurrentItem(Node(QStringLiteral("@101Z1")));
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("刘伟"));
    // Every row except Enter sets the month back to November, so only Enter leaves October
    // pending, and the others show that moving the highlight leaves "202611".
    ChooseMonth(QStringLiteral("2026"), QStringLiteral("10")); // applies at the next choice
    if (keys != QList<int>{Qt::Key_Return})
        ChooseMonth(QStringLiteral("2026"), QStringLiteral("11"));
    for (int key : keys)
        QTest::keyClick(tree, Qt::Key(key));
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text1"))->text(), owner);
    QCOMPARE(m_w->OwnerId().isEmpty(), owner.isEmpty());
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), receipts);
    QCOMPARE(m_w->CurrentMonthText(), month);
    QVERIFY(m_prompts->messages.isEmpty());
}

void TestOwnerWindow::newMonthAppliesAtNextClick()
{
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("10"));
    // Changing the combos alone does not reload: CurrentMonthText keeps "202610" until the owner
    // node is clicked.
    ChooseMonth(QStringLiteral("2026"), QStringLiteral("11"));
    QCOMPARE(m_w->CurrentMonthText(), QStringLiteral("202610"));
    ClickNode(QStringLiteral("@101Z1"));
    QCOMPARE(m_w->CurrentMonthText(), QStringLiteral("202611"));
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 1); // the receipt by 赵丽
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), 0);
    QCOMPARE(Balance(), QStringLiteral("850.00")); // 1200 less the advance-funded 350
}

void TestOwnerWindow::receiptAddStoresTrimmedRecord()
{
    ChooseOwner();
    Click(QStringLiteral("Command5"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("取消"));
    // The picker holds 收入 and 代收代付 only; a top node empties the item and keeps it open.
    QTreeWidget *picker = Find<QTreeWidget>(QStringLiteral("TreeView2"));
    QCOMPARE(picker->topLevelItemCount(), 2);
    QCOMPARE(picker->topLevelItem(1)->text(0), QStringLiteral("代收代付"));
    Click(QStringLiteral("Command1"));
    QVERIFY(picker->isVisible());
    // The picker must open above the item box Text2, with its bottom edge higher than the box's
    // top.
    QVERIFY(picker->geometry().bottom() < Find<QLineEdit>(QStringLiteral("Text2"))->mapTo(m_w->ReceiptTab(), QPoint()).y());
    // Picking a group node clears the item and leaves the picker open, so a second Command1 click
    // followed by PickItem chooses the real item.
    m_w->ReceiptTab()->ItemPicked(picker->topLevelItem(0));
    QVERIFY(picker->isVisible());
    Click(QStringLiteral("Command1"));
    PickItem(QStringLiteral("201"));
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("水费"));
    QCOMPARE(m_w->ReceiptTab()->ItemCode(), QStringLiteral("201"));
    QVERIFY(!picker->isVisible());
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("66.5"));
    Find<QDateEdit>(QStringLiteral("DTPicker2"))->setDate(QDate(2026, 11, 20));
    // The summary is padded on purpose and the invoice number is all blanks. The record shows that
    // the summary is stored trimmed and that the blank invoice number becomes NULL.
    Find<QLineEdit>(QStringLiteral("Text7"))->setText(QStringLiteral("  水费  "));
    Find<QLineEdit>(QStringLiteral("Text4"))->setText(QStringLiteral("   "));
    // Payment method and receiver are stored as the code before the first blank, "02" and "1001".
    Find<QComboBox>(QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("02 银行转账"));
    Find<QComboBox>(QStringLiteral("Combo6"))->setCurrentText(QStringLiteral("1001 张明"));
    m_prompts->clear();
    Click(QStringLiteral("Command2"));
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("数据新增成功！")});
    QCOMPARE(m_prompts->messages.first().title, QStringLiteral("系统提示"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("新增"));

    const auto rows = DbConnection::current().rows(
        QStringLiteral("SELECT SK_ID, 名称, 对象类型, 项目, 收款日期, 金额, 摘要, 开票类型, 开票号, 收款方式, 票据号, "
                       "收款人, 备注, CzyDH, updatedate, SC, 管理处 FROM DSDF收款记录New ORDER BY SK_ID DESC"));
    const QSqlRecord r = rows.front();
    QCOMPARE(r.value(QStringLiteral("名称")).toString(), QStringLiteral("1"));
    QCOMPARE(r.value(QStringLiteral("对象类型")).toString(), QStringLiteral("业主"));
    QCOMPARE(r.value(QStringLiteral("项目")).toString(), QStringLiteral("201"));
    QCOMPARE(r.value(QStringLiteral("收款日期")).toString(), QStringLiteral("2026-11-20"));
    QCOMPARE(Money::fromVariant(r.value(QStringLiteral("金额"))).toString(), QStringLiteral("66.50"));
    QCOMPARE(r.value(QStringLiteral("摘要")).toString(), QStringLiteral("水费"));
    // In add mode the invoice type starts at 无, so it is stored as NULL, and the empty 备注 is NULL
    // too.
    QVERIFY(r.value(QStringLiteral("开票类型")).isNull());
    QVERIFY(r.value(QStringLiteral("开票号")).isNull());
    QVERIFY(r.value(QStringLiteral("票据号")).isNull());
    QVERIFY(r.value(QStringLiteral("备注")).isNull());
    QCOMPARE(r.value(QStringLiteral("收款方式")).toString(), QStringLiteral("02"));
    QCOMPARE(r.value(QStringLiteral("收款人")).toString(), QStringLiteral("1001"));
    QCOMPARE(r.value(QStringLiteral("CzyDH")).toString(), QStringLiteral("1001"));
    // updatedate holds the same moment that every test sees, and 管理处 holds the chosen office 01,
    // not the 09 of the seeded receipt.
    QCOMPARE(r.value(QStringLiteral("updatedate")).toString(), QStringLiteral("2026-11-15 10:00:00"));
    QCOMPARE(r.value(QStringLiteral("SC")).toInt(), 0);
    QCOMPARE(r.value(QStringLiteral("管理处")).toString(), QStringLiteral("01"));

    // The row is appended with the key the database gave it, and selected.
    QTableView *g = Grid(QStringLiteral("MSFlexGrid1"));
    // The new receipt is appended as the second row and becomes current. The balance stays at
    // owner 1's November 850.00, so a receipt does not change it.
    QCOMPARE(GridRows(g), 2);
    QCOMPARE(GridCurrentRow(g), 1);
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, 0), QStringLiteral("2"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, 3), QStringLiteral("66.50"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, 6), QStringLiteral("无"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, 8), QStringLiteral("银行转账"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, -1), r.value(QStringLiteral("SK_ID")).toString());
    QCOMPARE(Balance(), QStringLiteral("850.00"));
}

void TestOwnerWindow::receiptChecks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusAmount");
    // Zero and pure letters are treated like an empty amount. Digits followed by letters, and
    // digit grouping with a comma, get the type message instead. A negative amount is accepted and
    // saved.
    QTest::newRow("no item") << "" << "5" << "请选择收费项目" << false;
    QTest::newRow("empty amount") << "101" << "" << "金额不能为空,请输入金额" << true;
    QTest::newRow("zero") << "101" << "0.00" << "金额不能为空,请输入金额" << true;
    QTest::newRow("letters") << "101" << "abc" << "金额不能为空,请输入金额" << true;
    QTest::newRow("digits then letters") << "101" << "12abc" << "请输入金额，不能输入其他类型数据" << true;
    QTest::newRow("digit grouping") << "101" << "1,000" << "请输入金额，不能输入其他类型数据" << true;
    QTest::newRow("negative") << "101" << "-5" << "数据新增成功！" << false;
}

void TestOwnerWindow::receiptChecks()
{
    QFETCH(QString, item);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(bool, focusAmount);
    // The window is activated so that focusWidget can report where focus went after a refusal.
    m_w->activateWindow();
    ChooseOwner();
    const QString before = Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF收款记录New"));
    Click(QStringLiteral("Command5"));
    if (!item.isEmpty())
        PickItem(item);
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(amount);
    m_prompts->clear();
    Click(QStringLiteral("Command2"));
    QCOMPARE(m_prompts->texts(), QStringList{message});
    if (focusAmount)
        QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(QStringLiteral("Text3")));
    // A row is counted only for the success message, so each refusal row also proves that nothing
    // was inserted.
    const bool written = message == QStringLiteral("数据新增成功！");
    QCOMPARE(Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF收款记录New")).toInt(), before.toInt() + (written ? 1 : 0));
    if (written) {
        // The negative row checks the stored value, -5, and the grid's second row, where it
        // appears as "-5.00".
        QCOMPARE(Sql1(QStringLiteral("SELECT 金额 FROM DSDF收款记录New ORDER BY SK_ID DESC")).toDouble(), -5.0);
        QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 1, 3), QStringLiteral("-5.00"));
    }
}

void TestOwnerWindow::receiptChangeStoresTextsAsTypedAndWritesOffice()
{
    ChooseOwner(); // row 1: the receipt of office 09 taken by 赵丽
    const QString key = Cell(QStringLiteral("MSFlexGrid1"), 0, -1);
    // The summary becomes two blanks and the invoice number is cleared. A change stores these
    // exactly as typed, unlike an add, which trims them.
    Find<QLineEdit>(QStringLiteral("Text7"))->setText(QStringLiteral("  "));
    Find<QLineEdit>(QStringLiteral("Text4"))->clear();
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("45.678"));
    // Index 0 of the invoice-type list is 无, so the stored invoice type must become NULL.
    Find<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(0);
    m_prompts->clear();
    Click(QStringLiteral("Command2"));
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("数据修改成功！")});
    const auto rows = DbConnection::current().rows(
        QStringLiteral("SELECT 摘要, 开票号, 开票类型, 金额, 管理处, 名称, CzyDH, updatedate FROM DSDF收款记录New "
                       "WHERE SK_ID = ?"),
        {key});
    const QSqlRecord r = rows.front();
    QCOMPARE(r.value(0).toString(), QStringLiteral("  "));
    // The cleared invoice number is stored as an empty string and not as NULL.
    QVERIFY(!r.value(1).isNull());
    QCOMPARE(r.value(1).toString(), QString());
    QVERIFY(r.value(2).isNull());
    // Money units are ten-thousandths, so the typed 45.678 is kept whole as 456780 units, while
    // the grid shows it rounded to 45.68.
    QCOMPARE(Money::fromVariant(r.value(3)), Money::fromUnits(456780));
    // The seeded row belonged to office 09. Saving rewrites it with the office chosen now, and
    // CzyDH becomes the operator 1001 instead of 1004.
    QCOMPARE(r.value(4).toString(), QStringLiteral("01")); // the chosen office, as on insert
    QCOMPARE(r.value(5).toString(), QStringLiteral("1"));
    QCOMPARE(r.value(6).toString(), QStringLiteral("1001"));
    QCOMPARE(r.value(7).toString(), QStringLiteral("2026-11-15 10:00:00"));
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 1);
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 3), QStringLiteral("45.68"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 6), QStringLiteral("无"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("新增"));
}

void TestOwnerWindow::receiptOfAnotherStaffMemberKeepsReceiver()
{
    ChooseOwner();
    // The receiver combo shows the row's receiver 1004, who is not in its two-entry list, and a
    // save that leaves the combo untouched keeps 1004.
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo6"))->currentText(), QStringLiteral("1004 赵丽"));
    Find<QPlainTextEdit>(QStringLiteral("Text8"))->setPlainText(QStringLiteral("改备注"));
    Click(QStringLiteral("Command2"));
    const QString key = Cell(QStringLiteral("MSFlexGrid1"), 0, -1);
    QCOMPARE(Sql1(QStringLiteral("SELECT 收款人 FROM DSDF收款记录New WHERE SK_ID = ?"), {key}), QStringLiteral("1004"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 10), QStringLiteral("赵丽"));
    // Picking another entry does replace it.
    Find<QComboBox>(QStringLiteral("Combo6"))->setCurrentText(QStringLiteral("无"));
    Click(QStringLiteral("Command2"));
    QVERIFY(DbConnection::current()
                .scalar(QStringLiteral("SELECT 收款人 FROM DSDF收款记录New WHERE SK_ID = ?"), {key})
                .isNull());
}

void TestOwnerWindow::typedReceiver_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: NULL
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownAfterReload");
    // Typed text is split at its first blank. Without a blank nothing is stored and 无 is shown.
    // "X9 外人" is stored as X9 and shows 外人 until a reload, when no staff member matches X9 and 无
    // is shown.
    QTest::newRow("无") << "无" << "" << "无" << "无";
    QTest::newRow("no blank") << "abc" << "" << "无" << "无";
    QTest::newRow("operator") << "1001 张明" << "1001" << "张明" << "张明";
    QTest::newRow("staff typed by hand") << "1005 陈刚" << "1005" << "陈刚" << "陈刚";
    QTest::newRow("nobody's number") << "X9 外人" << "X9" << "外人" << "无";
}

void TestOwnerWindow::typedReceiver()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, shownAfterReload);
    // December is chosen and the date is set within it, so the new receipt is the only row of the
    // reloaded grid and can be read at row 0.
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("12"));
    Click(QStringLiteral("Command5"));
    PickItem(QStringLiteral("101"));
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("10"));
    Find<QComboBox>(QStringLiteral("Combo6"))->setEditText(typed);
    Find<QDateEdit>(QStringLiteral("DTPicker2"))->setDate(QDate(2026, 12, 10));
    Click(QStringLiteral("Command2"));
    const QVariant value = DbConnection::current().scalar(
        QStringLiteral("SELECT 收款人 FROM DSDF收款记录New ORDER BY SK_ID DESC"));
    QCOMPARE(value.isNull() ? QString() : value.toString(), stored);
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 10), shown);
    // Clicking the owner again reloads the grid, so the names now come from the stored codes and
    // not from the typed text.
    ClickNode(QStringLiteral("@101Z1"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 10), shownAfterReload);
}

void TestOwnerWindow::linkedReceiptIsLocked()
{
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("10"));
    // Row 2 is the receipt settled by payment 2; void that payment first: the lock stays.
    DbConnection::current().execute(QStringLiteral("UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = 2"));
    SetGridCurrent(Grid(QStringLiteral("MSFlexGrid1")), 1, 0);
    m_w->ReceiptTab()->GridClick();
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("1"));
    m_prompts->clear();
    Click(QStringLiteral("Command2"));
    // A change is refused at once, while a void first asks for confirmation and is refused after
    // it. The row keeps its 86.5 and void flag 0, and it stays in the grid.
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("你所选择的业主收款记录在付款中已经使用了，不能进行修改")});
    m_prompts->clear();
    Click(QStringLiteral("Command3"));
    QCOMPARE(m_prompts->texts(), QStringList({QStringLiteral("是否要删除您所选择的记录"),
                                              QStringLiteral("你所选择的业主收款记录在付款中已经使用了，不能进行删除 ")}));
    QCOMPARE(Sql1(QStringLiteral("SELECT 金额 || '/' || SC FROM DSDF收款记录New WHERE SK_ID = 2")),
             QStringLiteral("86.5/0"));
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid1"))), 2);
}

void TestOwnerWindow::receiptVoid()
{
    // Four receipts in December; voiding the second leaves 1, 3, 4 with the last current.
    DbConnection::current().execute(QStringLiteral(
        "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC) VALUES "
        "('1', '业主', '101', '2026-12-01', 1, 0), ('1', '业主', '101', '2026-12-02', 2, 0),"
        "('1', '业主', '101', '2026-12-03', 3, 0), ('1', '业主', '101', '2026-12-04', 4, 0)"));
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("12"));
    QTableView *g = Grid(QStringLiteral("MSFlexGrid1"));
    QCOMPARE(GridRows(g), 4);
    SetGridCurrent(g, 1, 0);
    // The queued No is the answer to the confirmation, so the first void leaves all four rows. The
    // receipt tab asks with the information icon.
    m_prompts->answers = {MsgAnswer::No};
    Click(QStringLiteral("Command3"));
    QCOMPARE(GridRows(g), 4);
    QCOMPARE(m_prompts->messages.last().icon, MsgIcon::Information);
    // The key is read from row 1 after the refused void, so the row checked below is the one that
    // the next void removes.
    const QString key = Cell(QStringLiteral("MSFlexGrid1"), 1, -1);
    m_prompts->clear();
    Click(QStringLiteral("Command3"));
    QCOMPARE(m_prompts->texts(), QStringList({QStringLiteral("是否要删除您所选择的记录"), QStringLiteral("删除成功")}));
    QCOMPARE(Sql1(QStringLiteral("SELECT SC FROM DSDF收款记录New WHERE SK_ID = ?"), {key}), QStringLiteral("1"));
    QCOMPARE(GridRows(g), 3);
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid1"), 0, 0) + Cell(QStringLiteral("MSFlexGrid1"), 1, 0)
                 + Cell(QStringLiteral("MSFlexGrid1"), 2, 0),
             QStringLiteral("134"));
    // After the void the last row becomes current and its amount, 4.00, is loaded into the panel.
    // The balance remains 850.00.
    QCOMPARE(GridCurrentRow(g), 2);
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("4.00"));
    QCOMPARE(Balance(), QStringLiteral("850.00"));
    // Voiding down to the last row empties the grid and the panel.
    Click(QStringLiteral("Command3"));
    Click(QStringLiteral("Command3"));
    Click(QStringLiteral("Command3"));
    QCOMPARE(GridRows(g), 0);
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QString());
    m_prompts->clear();
    // With an empty grid the void skips the confirmation and only asks for a row.
    Click(QStringLiteral("Command3"));
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择需要删除的业主收款记录")});
}

void TestOwnerWindow::changeOrVoidOfVoidedRowIsRefused()
{
    ChooseOwner();
    const QString key = Cell(QStringLiteral("MSFlexGrid1"), 0, -1);
    // Another user voids the receipt meanwhile.
    DbConnection::current().execute(QStringLiteral("UPDATE DSDF收款记录New SET SC = 1 WHERE SK_ID = ?"), {key});
    Find<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("99"));
    m_prompts->clear();
    Click(QStringLiteral("Command2"));
    QCOMPARE(m_prompts->texts(), QStringList{kRecordGoneChange});
    // The refused change leaves the stored 40 as it was.
    QCOMPARE(Sql1(QStringLiteral("SELECT 金额 FROM DSDF收款记录New WHERE SK_ID = ?"), {key}).toDouble(), 40.0);
    m_prompts->clear();
    Click(QStringLiteral("Command3"));
    QCOMPARE(m_prompts->texts(), QStringList({kConfirmVoid, kRecordGoneVoid}));
}

void TestOwnerWindow::cancelAndGridClickKeepMode()
{
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("10"));
    Click(QStringLiteral("Command5"));
    // Entering add mode clears the amount and resets the invoice type to 无.
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QString());
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("无"));
    // In add mode a row click fills the panel and 保存 adds a new receipt with it.
    SetGridCurrent(Grid(QStringLiteral("MSFlexGrid1")), 0, 0);
    m_w->ReceiptTab()->GridClick();
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("350.00"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("取消"));
    // Cancel ends add mode but leaves the panel holding the values of the row that was clicked.
    Click(QStringLiteral("Command5"));
    QCOMPARE(Find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("新增"));
    QCOMPARE(Find<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("350.00"));
}

void TestOwnerWindow::advanceAddDropsLineBreaksAndRefreshesBalance()
{
    ChooseOwner();
    Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    // Owner 1 has no advances in November, so the new one becomes the grid's only row.
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), 0);
    Click(QStringLiteral("Command8"));
    Find<QLineEdit>(QStringLiteral("Text10"))->setText(QStringLiteral("200"));
    // The remark's line break is dropped while its outer blanks are kept, whereas the summary is
    // trimmed.
    Find<QPlainTextEdit>(QStringLiteral("Text14"))->setPlainText(QStringLiteral(" 第一行\n第二行 "));
    Find<QLineEdit>(QStringLiteral("Text15"))->setText(QStringLiteral(" 预交 "));
    // 收款方式 takes typed text, split at its first blank.
    Find<QComboBox>(QStringLiteral("Combo4"))->setEditText(QStringLiteral("09 支票"));
    m_prompts->clear();
    Click(QStringLiteral("Command9"));
    // The advance tab's success message ends with an ASCII exclamation mark, unlike the full-width
    // one on the receipt tab.
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("数据新增成功!")});
    const auto rows = DbConnection::current().rows(QStringLiteral(
        "SELECT 备注, 摘要, 收款方式, 管理处, 名称, 对象类型, 开票号 FROM DSDF预收记录 ORDER BY YS_ID DESC"));
    const QSqlRecord r = rows.front();
    QCOMPARE(r.value(0).toString(), QStringLiteral(" 第一行第二行 "));
    QCOMPARE(r.value(1).toString(), QStringLiteral("预交"));
    QCOMPARE(r.value(2).toString(), QStringLiteral("09"));
    QCOMPARE(r.value(3).toString(), QStringLiteral("01"));
    QCOMPARE(r.value(4).toString() + r.value(5).toString(), QStringLiteral("1业主"));
    QVERIFY(r.value(6).isNull());
    // The balance is read again after the save, so 850.00 plus 200 gives 1050.00.
    QCOMPARE(Balance(), QStringLiteral("1050.00"));
    // The grid shows the payment method's name and the remark as typed, line break included, not
    // the stored text.
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid2"), 0, 7), QStringLiteral("支票"));
    QCOMPARE(Cell(QStringLiteral("MSFlexGrid2"), 0, 10), QStringLiteral(" 第一行\n第二行 "));
}

void TestOwnerWindow::advanceChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // Unlike the receipt tab, zero is saved here and letters get the type message, not the empty
    // message.
    QTest::newRow("empty") << "" << "金额不能为空,请输入金额";
    QTest::newRow("letters") << "abc" << "请输入金额，不能输入其他类型数据";
    QTest::newRow("digits then letters") << "12abc" << "请输入金额，不能输入其他类型数据";
    QTest::newRow("zero is saved") << "0" << "数据新增成功!";
    QTest::newRow("negative is saved") << "-5" << "数据新增成功!";
}

void TestOwnerWindow::advanceChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    ChooseOwner();
    m_prompts->clear();
    // Before add mode, a save with an empty advance grid only asks for a record.
    Click(QStringLiteral("Command9"));
    QCOMPARE(m_prompts->lastText(), QStringLiteral("请选择需要修改的记录"));
    Click(QStringLiteral("Command8"));
    Find<QLineEdit>(QStringLiteral("Text10"))->setText(amount);
    m_prompts->clear();
    Click(QStringLiteral("Command9"));
    QCOMPARE(m_prompts->texts(), QStringList{message});
    const bool saved = message == QStringLiteral("数据新增成功!");
    QCOMPARE(GridRows(Grid(QStringLiteral("MSFlexGrid2"))), saved ? 1 : 0);
    if (saved)
        QCOMPARE(Balance(), (Money::fromUnits(8500000) + *Money::parse(amount)).toString());
}

void TestOwnerWindow::advanceChangeAndVoid()
{
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("10"));
    QTableView *g = Grid(QStringLiteral("MSFlexGrid2"));
    QCOMPARE(GridRows(g), 1);
    // The October advance keeps receiver 1004, and a change that leaves the combo untouched stores
    // 1004 again.
    QCOMPARE(Find<QComboBox>(QStringLiteral("Combo7"))->currentText(), QStringLiteral("1004 赵丽"));
    Find<QLineEdit>(QStringLiteral("Text10"))->setText(QStringLiteral("1000"));
    Find<QPlainTextEdit>(QStringLiteral("Text14"))->setPlainText(QStringLiteral("a\nb"));
    m_prompts->clear();
    Click(QStringLiteral("Command9"));
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("数据修改成功!")});
    // A change keeps the remark's line break, unlike an add, which drops it.
    QCOMPARE(Sql1(QStringLiteral("SELECT 备注 FROM DSDF预收记录 WHERE YS_ID = 1")), QStringLiteral("a\nb"));
    QCOMPARE(Sql1(QStringLiteral("SELECT 收款人 FROM DSDF预收记录 WHERE YS_ID = 1")), QStringLiteral("1004"));
    QCOMPARE(Balance(), QStringLiteral("1000.00"));
    // Voiding what advance-funded payments already spent may leave a negative balance.
    ChooseMonth(QStringLiteral("2026"), QStringLiteral("11"));
    ClickNode(QStringLiteral("@101Z1"));
    ChooseMonth(QStringLiteral("2026"), QStringLiteral("10"));
    ClickNode(QStringLiteral("@101Z1"));
    m_prompts->clear();
    Click(QStringLiteral("Command10"));
    QCOMPARE(m_prompts->texts(), QStringList({kConfirmVoid, QStringLiteral("数据删除成功！")}));
    // The advance tab asks its void confirmation with the question icon.
    QCOMPARE(m_prompts->messages.first().icon, MsgIcon::Question);
    QCOMPARE(GridRows(g), 0);
    // Once the October advance is voided, October shows 0.00 and November shows -350.00, because
    // the 350 paid from advances in November is still counted.
    QCOMPARE(Balance(), QStringLiteral("0.00"));
    ChooseMonth(QStringLiteral("2026"), QStringLiteral("11"));
    ClickNode(QStringLiteral("@101Z1"));
    QCOMPARE(Balance(), QStringLiteral("-350.00"));
    m_prompts->clear();
    // With the only advance gone, a second void just asks for a row.
    Click(QStringLiteral("Command10"));
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择需要删除的业主预收记录")});
}

// Events that run while an office is chosen may pick another office: the tree ends
// with the buildings of the office the list shows. The window is not painted while
// they run, and paints again afterwards.
void TestOwnerWindow::officePickedWhileTheFirstRuns()
{
    bool paintedMeanwhile = true;
    // The zero-delay lambda runs inside the event processing of the office 01 choice. It records
    // whether painting was on at that moment and picks office 02 while the first pick is still
    // running.
    QTimer::singleShot(0, [this, &paintedMeanwhile] {
        paintedMeanwhile = m_w->updatesEnabled();
        ChooseOffice(QStringLiteral("02"));
    });
    ChooseOffice(QStringLiteral("01"));
    QVERIFY(!paintedMeanwhile);
    QVERIFY(m_w->updatesEnabled());
    QCOMPARE(m_w->OfficeNavigator()->office(), QStringLiteral("02"));
    auto *tree = Find<QTreeWidget>(QStringLiteral("TreeView1"));
    QStringList buildings;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        buildings << tree->topLevelItem(i)->data(0, Qt::UserRole).toString();
    buildings.sort();
    // The list is sorted so that order does not matter. Exactly these three keys means that
    // nothing of office 01 is left and nothing of 02 was added twice.
    QCOMPARE(buildings, (QStringList{"$11", "$12", "$3"})); // office 02's, once each
}

// A change in browse mode keeps every decimal of the stored amount while the amount
// box shows it unchanged, and writes the chosen office, on both tabs.
void TestOwnerWindow::browseSaveKeepsTheStoredAmount_data()
{
    QTest::addColumn<bool>("advance");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qlonglong>("units");
    // 12.345 is 123450 units. It is kept when the amount is left alone or typed again as the shown
    // 12.35. 12.34 and 12.3 are real changes and are stored as 123400 and 123000.
    QTest::newRow("receipt, amount untouched") << false << QString() << 123450LL;
    QTest::newRow("receipt, amount typed anew") << false << "12.35" << 123450LL;
    QTest::newRow("receipt, amount changed") << false << "12.34" << 123400LL;
    QTest::newRow("advance, amount untouched") << true << QString() << 123450LL;
    QTest::newRow("advance, amount changed") << true << "12.3" << 123000LL;
}

void TestOwnerWindow::browseSaveKeepsTheStoredAmount()
{
    QFETCH(bool, advance);
    QFETCH(QString, typed);
    QFETCH(qlonglong, units);
    const QString table = advance ? QStringLiteral("DSDF预收记录") : QStringLiteral("DSDF收款记录New");
    const QString keyColumn = advance ? QStringLiteral("YS_ID") : QStringLiteral("SK_ID");
    ChooseOwner(QStringLiteral("@101Z1"), advance ? QStringLiteral("10") : QStringLiteral("11"));
    const QString key = Cell(advance ? QStringLiteral("MSFlexGrid2") : QStringLiteral("MSFlexGrid1"), 0, -1);
    // The amount is changed behind the window, so the click after it reloads the row and the
    // amount box shows 12.345 rounded to "12.35".
    DbConnection::current().execute(QStringLiteral("UPDATE %1 SET 金额 = 12.345 WHERE %2 = ?").arg(table, keyColumn), {key});
    ClickNode(QStringLiteral("@101Z1"));
    auto *amount = Find<QLineEdit>(advance ? QStringLiteral("Text10") : QStringLiteral("Text3"));
    QCOMPARE(amount->text(), QStringLiteral("12.35"));
    if (!typed.isEmpty())
        amount->setText(typed);
    // Only the summary is changed, so a save is still sent even when the amount stays as it was.
    Find<QLineEdit>(advance ? QStringLiteral("Text15") : QStringLiteral("Text7"))->setText(QStringLiteral("只改摘要"));
    m_prompts->clear();
    Click(advance ? QStringLiteral("Command9") : QStringLiteral("Command2"));
    // A single message is allowed, the success prompt, and no refusal or error before it.
    QCOMPARE(m_prompts->messages.size(), 1);
    const auto rows = DbConnection::current().rows(
        QStringLiteral("SELECT 金额, 摘要, 管理处 FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
    QCOMPARE(qlonglong(Money::fromVariant(rows.front().value(0)).units()), units);
    QCOMPARE(rows.front().value(1).toString(), QStringLiteral("只改摘要"));
    // The row was stored under office 01 already, and it must still hold 01 after the change.
    QCOMPARE(rows.front().value(2).toString(), QStringLiteral("01"));
}

void TestOwnerWindow::exportOffersTheVisibleColumns()
{
    ChooseOwner(QStringLiteral("@101Z1"), QStringLiteral("10"));
    for (const QString &button : {QStringLiteral("Command4"), QStringLiteral("Command11")}) {
        QVector<int> ticked;
        int rows = -1;
        // Click blocks while the export dialog runs modally, so the zero-delay lambda reads its
        // ticked columns and rows and closes it so that Click can return.
        QTimer::singleShot(0, [&] {
            if (auto *w = qobject_cast<ExportWindow *>(QApplication::activeModalWidget())) {
                ticked = w->tickedColumns();
                rows = GridRows(w->findChild<QTableView *>(QStringLiteral("Grid1")));
                w->close();
            }
        });
        Click(button);
        // Every visible column, none of the hidden codes and key.
        QCOMPARE(ticked.size(), button == QStringLiteral("Command4") ? 12 : 11);
        QCOMPARE(ticked.first(), 0);
        QVERIFY(rows > 0);
    }
}

// QTEST_MAIN builds the application object and runs every private slot of this class, with init
// and cleanup around each one.
QTEST_MAIN(TestOwnerWindow)
#include "tst_owner_window.moc"
