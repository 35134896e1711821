/*
 * Drives the owner window's payments tab through OwnerWindowFixture: init writes kRows next to the
 * demo data and opens the window, each test picks an owner node and month with ChooseOwner,
 * presses tab buttons, then checks the grid, the advance balance box, the recorded prompts and the
 * stored columns read through Payment and Sql1. Buttons that open modal dialogs go through
 * WithDialog, whose queued callback acts on the open dialog and closes it if still visible, so the
 * test continues after the modal loop. Several tests change rows behind the window with m_db->exec
 * to check that void and correction report a gone row and reload what is stored.
 */
#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/payment_rules.h"
#include "owner/owner_payment_dialogs.h"
#include "owner/owner_window.h"
#include "shell/item_tree.h"
#include "shell/to_excel_window.h"
#include "support/named_child.h"
#include "support/owner_window_fixture.h"
#include "support/stored_rows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Next to the demo rows (owner 1 刘伟 has the advance-funded payment 1 of 350.00 in
// November and the write-off payment 2 of 86.50 in October; advances of 1200.00):
// a November payment under a 代收代付 item with four decimals, an invoice type that
// its list no longer holds and another staff member as payer, and a plain one.
const char *kRows =
    "INSERT INTO DSDF付款记录New (FK_ID, 名称, 对象类型, 项目, 付款日期, 金额, 摘要, 开票类型, 开票号, 付款方式, 票据号,"
    " 付款人, 预收支付, 备注, CzyDH, updatedate, SC, 管理处) VALUES"
    " (50, '1', '业主', '202', '2026-11-20', 12.3456, '电费', '09', 'KP9', '01', 'PJ9', '1004', 0, '旧备注', '1004',"
    " '2026-11-20 09:00:00', 0, '01'),"
    " (51, '1', '业主', '302', '2026-11-21', 20.125, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, '1004',"
    " '2026-11-21 09:00:00', 0, '01'),"
    " (52, '1', '业主', '301', '2026-12-01', 5, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, '1004',"
    " '2026-12-01 09:00:00', 0, '01');";

// Finds the node by key, such as "$301", in the dialog's TreeView1 and hands it to itemPicked; on
// a missing node the failure names the key and returns from this helper only.
void PickItem(AdvancePaymentDialog &d, const QString &key)
{
    QTreeWidgetItem *node = FindNodeByKey(NamedChild<QTreeWidget>(&d, QStringLiteral("TreeView1")), key);
    QVERIFY2(node, qPrintable(key));
    d.itemPicked(node);
}

} // namespace

class TestOwnerPayments : public QObject, protected OwnerWindowFixture
{
    Q_OBJECT

private:
    // The payments page grid of the window the fixture opened.
    QTableView *Grid() const { return m_w->PaymentsPage()->Grid(); }
    QString Cell(int row, int col) const { return CellText(Grid(), row, col); }
    // Key of every row in grid order, read from column -1, the hidden key column.
    QStringList Keys() const
    {
        QStringList keys;
        for (int r = 0; r < GridRows(Grid()); ++r)
            keys << Cell(r, -1);
        return keys;
    }
    // Makes the row holding key current at column 1, then calls selectCurrentPayment; fails the
    // test if no row holds the key.
    void SelectKey(const QString &key) const
    {
        for (int r = 0; r < GridRows(Grid()); ++r)
            if (Cell(r, -1) == key) {
                SetGridCurrent(Grid(), r, 1);
                m_w->PaymentsPage()->selectCurrentPayment();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no payment ") + key));
    }

    // Presses a tab button that may open a modal dialog; act runs on the dialog while
    // it is open, and the dialog is closed afterwards if act left it open. Returns
    // whether a dialog opened.
    template <typename D>
    bool WithDialog(const QString &button, const std::function<void(D &)> &act) const
    {
        // Set only by the queued callback, which runs inside the dialog's modal loop or, when none
        // opens, during processEvents below.
        bool opened = false;
        // Queued before the click so it is already waiting when the dialog's exec blocks; with the
        // window as context it is dropped if the window goes first.
        QTimer::singleShot(0, m_w.get(), [&] {
            // d is null when another dialog type opened; that dialog still counts as opened and is
            // closed, but act is skipped.
            auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
            if (auto *any = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = true;
                if (d)
                    act(*d);
                // act may already have closed the dialog, for example through a successful save.
                if (any->isVisible())
                    any->reject();
            }
        });
        Find<QPushButton>(button)->click();
        // Runs the queued callback when no modal dialog opened, so opened is final before
        // returning.
        QCoreApplication::processEvents();
        return opened;
    }

private slots:
    void init();
    void cleanup();

    void listsLivePaymentsOfOwnerAndMonth_data();
    void listsLivePaymentsOfOwnerAndMonth();
    void gridColumns();
    void gridKeepsExactAmounts_data();
    void gridKeepsExactAmounts();
    void voidRemovesRowAndRecomputesBalance();
    void voidAnsweredNoOrWithoutRow();
    void voidOfPaymentVoidedMeanwhile();
    void dialogButtonsNeedAnOwner_data();
    void dialogButtonsNeedAnOwner();
    void correctionWithEmptyListOpensNothing();
    void exportOffersTheVisibleColumns();
    void writeOffThroughTheTab();

    void advancePaymentThroughTheTab();

    void correctionReceivesTheStoredPayment();
    void correctionWritesAndReloads();
    void correctionKeepsChoicesOutsideItsLists();
    void correctionKeepsEveryStoredDecimal();
    void correctionOfItemWithoutCategoryWritesNothing();
    void correctionOfPaymentVoidedMeanwhile();
    void correctionOfPaymentVoidedBeforeOpening();
};

void TestOwnerPayments::init()
{
    // Each test starts from the demo data plus kRows in a new window.
    SetUpWindow(QString::fromUtf8(kRows));
}

void TestOwnerPayments::cleanup()
{
    TearDownWindow();
}

void TestOwnerPayments::listsLivePaymentsOfOwnerAndMonth_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<QStringList>("keys");

    // November for owner 1 lists demo payment 1 and rows 50 and 51; 52 falls in December.
    QTest::newRow("november: advance-funded and ordinary, not the unified payment")
        << "@101Z1" << "11" << "" << QStringList{"1", "50", "51"};
    QTest::newRow("october: the write-off payment") << "@101Z1" << "10" << "" << QStringList{"2"};
    // Voiding 50 behind the window drops it at the next load.
    QTest::newRow("voided rows are not listed")
        << "@101Z1" << "11" << "UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = 50" << QStringList{"1", "51"};
    // The six rows added for owner 2 take keys 53 to 58; only 1 and 30 November of type 业主
    // qualify, keys 54 and 55, while 31 October, 1 December and the 员工 and 其他 rows stay out.
    QTest::newRow("first and last day of the month")
        << "@102Z2" << "11"
        << "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, SC, 预收支付) VALUES"
           " ('2', '业主', '301', '2026-10-31', 1, 0, 0), ('2', '业主', '301', '2026-11-01', 2, 0, 0),"
           " ('2', '业主', '301', '2026-11-30', 3, 0, 0), ('2', '业主', '301', '2026-12-01', 4, 0, 0),"
           " ('2', '员工', '301', '2026-11-02', 5, 0, 0), ('2', '其他', '301', '2026-11-02', 6, 0, 0)"
        << QStringList{"54", "55"};
}

void TestOwnerPayments::listsLivePaymentsOfOwnerAndMonth()
{
    QFETCH(QString, node);
    QFETCH(QString, month);
    QFETCH(QString, extraSql);
    QFETCH(QStringList, keys);
    // Applied before the owner is chosen so the first load already sees it.
    if (!extraSql.isEmpty())
        m_db->exec(extraSql);
    ChooseOwner(node, month);
    QStringList sortedKeys = Keys();
    // Sorted numerically so only the set of keys is compared, not grid order.
    std::sort(sortedKeys.begin(), sortedKeys.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QCOMPARE(sortedKeys, keys);
    // A non-empty list loads with its first row current.
    if (!keys.isEmpty())
        QCOMPARE(GridCurrentRow(Grid()), 0);
}

void TestOwnerPayments::gridKeepsExactAmounts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // 12.3456 shows rounded to two places as 12.35.
    QTest::newRow("four decimals") << "50" << "12.35" << "12.3456";
    QTest::newRow("whole amount") << "1" << "350.00" << "350";
}

void TestOwnerPayments::gridKeepsExactAmounts()
{
    // The grid shows "0.00"; the row keeps the stored amount, every decimal of it.
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(key);
    const int r = GridCurrentRow(Grid());
    QCOMPARE(Cell(r, 3), shown);
    // AmountRole holds the stored Money and KeyRole the key, whatever the cell text shows.
    QCOMPARE(GridData(Grid(), r, 3, LedgerRowModel::AmountRole).value<Money>(), *Money::parse(stored));
    QCOMPARE(GridData(Grid(), r, -1, LedgerRowModel::KeyRole).toLongLong(), key.toLongLong());
}

void TestOwnerPayments::gridColumns()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    QTableView *g = Grid();
    // Twelve visible columns and five hidden ones at 12 to 16.
    QCOMPARE(GridColumns(g), 17);
    QStringList headers;
    for (int c = 0; c < 12; ++c)
        headers << GridHeader(g, c);
    QCOMPARE(headers, QStringList({"序", "业主姓名", "代收代付项目", "金额", "付款日期", "摘要", "开票类型", "开票号",
                                   "付款方式", "票据号", "付款人", "备注"}));
    for (int c = 12; c < 17; ++c)
        QVERIFY(g->isColumnHidden(c));
    SelectKey(QStringLiteral("1"));
    const int r = GridCurrentRow(g);
    QCOMPARE(Cell(r, 1), QStringLiteral("刘伟"));
    QCOMPARE(Cell(r, 2), QStringLiteral("物业服务费"));
    QCOMPARE(Cell(r, 3), QStringLiteral("350.00"));
    QCOMPARE(Cell(r, 4), QStringLiteral("2026-11-08"));
    // No invoice type shows as 无.
    QCOMPARE(Cell(r, 6), QStringLiteral("无"));
    QCOMPARE(Cell(r, 8), QStringLiteral("现金"));
    QCOMPARE(Cell(r, 10), QStringLiteral("赵丽"));
    // The hidden cells hold the codes behind the shown names: 1004 for 赵丽, 01 for 现金, empty for 无,
    // 101 for the item.
    QCOMPARE(Cell(r, -5), QStringLiteral("1004"));
    QCOMPARE(Cell(r, -4), QStringLiteral("01"));
    QCOMPARE(Cell(r, -3), QString());
    QCOMPARE(Cell(r, -2), QStringLiteral("101"));
    // The whole current row is selected, not just a cell.
    QVERIFY(g->selectionModel()->isRowSelected(r, QModelIndex()));
}

void TestOwnerPayments::voidRemovesRowAndRecomputesBalance()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    // 1200.00 advances less the 350.00 advance-funded payment 1 gives 850.00.
    QCOMPARE(Balance(), QStringLiteral("850.00"));
    SelectKey(QStringLiteral("1"));
    // 序 of the last of three rows, kept to show rows are not renumbered after a void.
    const QString numberOfLast = Cell(2, 0);
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    // The void asks first with a Yes/No question, then reports success.
    QCOMPARE(m_prompts->messages.first().text, QStringLiteral("您确定要删除该条付款记录吗?"));
    QCOMPARE(m_prompts->messages.first().icon, MsgIcon::Question);
    QCOMPARE(m_prompts->messages.first().buttons, MsgButtons::YesNo);
    QCOMPARE(m_prompts->lastText(), QStringLiteral("数据删除成功！"));
    // SC 1 marks the row void; the operator column reads 1004 afterwards, not the 1001 written by
    // corrections and new payments.
    QCOMPARE(Payment(1, QStringLiteral("SC")), QStringLiteral("1"));
    QCOMPARE(Payment(1, QStringLiteral("CzyDH")), QStringLiteral("1004"));
    QVERIFY(!Keys().contains(QStringLiteral("1")));
    QCOMPARE(GridRows(Grid()), 2);
    // The rows keep their numbers until the next reload.
    QCOMPARE(Cell(1, 0), numberOfLast);
    // The advance-funded payment no longer counts against the advances.
    QCOMPARE(Balance(), QStringLiteral("1200.00"));

    // Voiding the others empties the grid; a further void asks for a row.
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    QCOMPARE(GridRows(Grid()), 0);
    m_prompts->clear();
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    // With no rows the void asks for a row instead of confirming.
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择需要删除的业主付款记录")});
}

void TestOwnerPayments::voidAnsweredNoOrWithoutRow()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    // The queued No answers the confirmation.
    m_prompts->answers << MsgAnswer::No;
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    // Only the question was shown; nothing is voided and all three rows stay.
    QCOMPARE(m_prompts->messages.size(), 1);
    QCOMPARE(GridRows(Grid()), 3);
    QCOMPARE(Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE SC = 1")).toInt(), 0);

    // A building click empties the list.
    ClickNode(QStringLiteral("$1"));
    m_prompts->clear();
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择需要删除的业主付款记录")});
}

void TestOwnerPayments::voidOfPaymentVoidedMeanwhile()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("1"));
    // Voided behind the window after selection, so the grid still lists it.
    m_db->exec(QStringLiteral("UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = 1"));
    m_prompts->clear();
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    // The void finds no live row and reports it gone instead of success.
    QCOMPARE(m_prompts->lastText(), kRecordGoneVoid);
    QVERIFY(!m_prompts->texts().contains(QStringLiteral("数据删除成功！")));
    // The list and the balance show what is stored now.
    QVERIFY(!Keys().contains(QStringLiteral("1")));
    // Without payment 1 counted the balance is the full 1200.00.
    QCOMPARE(Balance(), QStringLiteral("1200.00"));
}

void TestOwnerPayments::dialogButtonsNeedAnOwner_data()
{
    QTest::addColumn<QString>("button");
    // Command14 opens the advance payment, Command15 the write-off, Command17 the correction.
    QTest::newRow("预收支付") << "Command14";
    QTest::newRow("代收代付") << "Command15";
    QTest::newRow("修改") << "Command17";
}

void TestOwnerPayments::dialogButtonsNeedAnOwner()
{
    QFETCH(QString, button);
    ChooseOwner(QStringLiteral("@101Z1"));
    // The building click leaves no owner chosen.
    ClickNode(QStringLiteral("$1"));
    m_prompts->clear();
    const bool opened = WithDialog<QDialog>(button, [](QDialog &) {});
    // Each button warns once and opens no dialog.
    QVERIFY(!opened);
    QCOMPARE(m_prompts->texts(), QStringList{QStringLiteral("请选择需要付款的业主")});
}

void TestOwnerPayments::correctionWithEmptyListOpensNothing()
{
    ChooseOwner(QStringLiteral("@102Z2"));
    // Owner 2 has no payments in the default month.
    QCOMPARE(GridRows(Grid()), 0);
    m_prompts->clear();
    QVERIFY(!WithDialog<QDialog>(QStringLiteral("Command17"), [](QDialog &) {}));
    // With an empty list the correction button stays silent, unlike the building case.
    QVERIFY(m_prompts->messages.isEmpty());
}

void TestOwnerPayments::exportOffersTheVisibleColumns()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    QVector<int> ticked;
    int rows = -1;
    // Command12 opens the export window over the grid.
    QVERIFY(WithDialog<ExportWindow>(QStringLiteral("Command12"), [&](ExportWindow &w) {
        ticked = w.tickedColumns();
        rows = GridRows(w.findChild<QTableView *>(QStringLiteral("Grid1")));
    }));
    // Every visible column, none of the hidden codes and key.
    QCOMPARE(ticked.size(), 12);
    QCOMPARE(ticked.first(), 0);
    // The export grid received the payment rows.
    QVERIFY(rows > 0);
}

void TestOwnerPayments::writeOffThroughTheTab()
{
    // Owner 2 (孙芳) has the open 代收代付 receipt 4 of 120.25 and no payments yet.
    ChooseOwner(QStringLiteral("@102Z2"));
    QCOMPARE(GridRows(Grid()), 0);
    // Owner 2's advance balance, which write-offs leave alone.
    QCOMPARE(Balance(), QStringLiteral("600.00"));
    QVERIFY(WithDialog<OwnerWriteOffDialog>(QStringLiteral("Command15"), [](OwnerWriteOffDialog &d) {
        QCOMPARE(d.context().partyKey, QStringLiteral("2"));
        QCOMPARE(d.context().office, QStringLiteral("01"));
        QTableView *g = d.Grid();
        QCOMPARE(GridRows(g), 1);
        // Settle cell made current and clicked, 100 typed and confirmed with key code 13, then
        // written off.
        SetGridCurrent(g, 0, WriteOffDialog::ColSettle);
        d.settleCellClicked();
        d.Editor()->setText(QStringLiteral("100"));
        d.editorKeyPressed(13);
        d.writeOff();
        QVERIFY(d.WroteOff());
    }));
    // The opener's list shows the write-off payment; the advance balance is untouched.
    QCOMPARE(GridRows(Grid()), 1);
    const QString key = Cell(0, -1);
    // A write-off payment is not advance-funded, so 预收支付 is 0 and the balance stays 600.00.
    QCOMPARE(Payment(key.toLongLong(), QStringLiteral("预收支付")), QStringLiteral("0"));
    QCOMPARE(Cell(0, 3), QStringLiteral("100.00"));
    // The link table ties the new payment to receipt 4.
    QCOMPARE(Sql1(QStringLiteral("SELECT SK_ID FROM DSDF代收代付New WHERE FK_ID = ?"), {key}).toString(),
             QStringLiteral("4"));
    QCOMPARE(Balance(), QStringLiteral("600.00"));

    // Voiding the write-off payment keeps the receipt linked.
    Find<QPushButton>(QStringLiteral("Command13"))->click();
    QCOMPARE(Payment(key.toLongLong(), QStringLiteral("SC")), QStringLiteral("1"));
    // One link row still exists for receipt 4 after the void.
    QCOMPARE(Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF代收代付New WHERE SK_ID = 4")).toInt(), 1);
}

void TestOwnerPayments::advancePaymentThroughTheTab()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    const bool opened = WithDialog<OwnerAdvancePaymentDialog>(QStringLiteral("Command14"), [this](OwnerAdvancePaymentDialog &d) {
        // The dialog receives owner, name, month as yyyyMM text and office from the window.
        QCOMPARE(d.inputs().partyKey, QStringLiteral("1"));
        QCOMPARE(d.inputs().partyName, QStringLiteral("刘伟"));
        QCOMPARE(d.inputs().month, QStringLiteral("202611"));
        QCOMPARE(d.inputs().office, QStringLiteral("01"));
        QCOMPARE(d.windowTitle(), QStringLiteral("业主预收支付"));
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text6"))->text(), QStringLiteral("刘伟"));
        // The opener's balance, 850.00.
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text1"))->text(), QStringLiteral("850.00"));
        // The default date is 15 November 2026, the day updatedate is stamped with below.
        QCOMPARE(NamedChild<QDateEdit>(&d, QStringLiteral("DTPicker1"))->date(), QDate(2026, 11, 15));
        // The 支出 branch alone, ordered by code.
        auto *tree = NamedChild<QTreeWidget>(&d, QStringLiteral("TreeView1"));
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(NodeKey(tree->topLevelItem(0)), QStringLiteral("*XMLX003"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        QCOMPARE(NodeKey(tree->topLevelItem(0)->child(0)), QStringLiteral("$301"));
        auto *payer = NamedChild<QComboBox>(&d, QStringLiteral("Combo1"));
        // The payer list holds 无 and one staff entry; index 1 stores 1001 below.
        QCOMPARE(payer->count(), 2);
        QCOMPARE(payer->currentText(), QStringLiteral("无"));
        payer->setCurrentIndex(1);
        NamedChild<QComboBox>(&d, QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("02 收据"));
        NamedChild<QComboBox>(&d, QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("03 微信"));
        // $301, one of the two items under the 支出 branch.
        PickItem(d, QStringLiteral("$301"));
        NamedChild<QLineEdit>(&d, QStringLiteral("Text3"))->setText(QStringLiteral("1000.5"));
        // Invoice number and remark keep their blanks when stored.
        NamedChild<QLineEdit>(&d, QStringLiteral("Text4"))->setText(QStringLiteral(" KP1 "));
        NamedChild<QPlainTextEdit>(&d, QStringLiteral("Text8"))->setPlainText(QStringLiteral(" 备注 "));
        m_prompts->clear();
        d.savePayment();
        QVERIFY(!d.isVisible());
        // The window was refreshed before the success box.
        QCOMPARE(m_prompts->texts(), QStringList{kPaymentDone});
    });
    QVERIFY(opened);
    // The new payment has the highest FK_ID.
    const qint64 key = Sql1(QStringLiteral("SELECT MAX(FK_ID) FROM DSDF付款记录New")).toLongLong();
    QCOMPARE(Payment(key, QStringLiteral("名称")), QStringLiteral("1"));
    QCOMPARE(Payment(key, QStringLiteral("对象类型")), QStringLiteral("业主"));
    QCOMPARE(Payment(key, QStringLiteral("项目")), QStringLiteral("301"));
    QCOMPARE(PaymentAmount(key), *Money::parse(u"1000.5"));
    QCOMPARE(Payment(key, QStringLiteral("预收支付")), QStringLiteral("1"));
    QCOMPARE(Payment(key, QStringLiteral("SC")), QStringLiteral("0"));
    QCOMPARE(Payment(key, QStringLiteral("管理处")), QStringLiteral("01"));
    QCOMPARE(Payment(key, QStringLiteral("付款人")), QStringLiteral("1001"));
    QCOMPARE(Payment(key, QStringLiteral("开票类型")), QStringLiteral("02"));
    QCOMPARE(Payment(key, QStringLiteral("付款方式")), QStringLiteral("03"));
    QCOMPARE(Payment(key, QStringLiteral("开票号")), QStringLiteral(" KP1 "));
    QCOMPARE(Payment(key, QStringLiteral("备注")), QStringLiteral(" 备注 "));
    QCOMPARE(Payment(key, QStringLiteral("CzyDH")), QStringLiteral("1001"));
    QVERIFY(Payment(key, QStringLiteral("updatedate")).startsWith(QStringLiteral("2026-11-15")));
    // The opener's balance box and payments list.
    QCOMPARE(Balance(), QStringLiteral("-150.50"));
    QVERIFY(Keys().contains(QString::number(key)));
    // Rows 1, 50, 51 and the new one.
    QCOMPARE(GridRows(Grid()), 4);
}

void TestOwnerPayments::correctionReceivesTheStoredPayment()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("50"));
    const bool opened = WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [](OwnerPaymentCorrectionDialog &d) {
        QCOMPARE(d.inputs().partyKey, QStringLiteral("1"));
        QCOMPARE(d.inputs().partyName, QStringLiteral("刘伟"));
        QCOMPARE(d.inputs().month, QStringLiteral("202611"));
        QCOMPARE(d.inputs().key, qint64(50));
        QCOMPARE(d.inputs().itemCode, QStringLiteral("202"));
        QCOMPARE(d.inputs().itemName, QStringLiteral("电费"));
        // The full stored amount with four decimals reaches the dialog.
        QCOMPARE(d.inputs().amount, *Money::parse(u"12.3456"));
        QCOMPARE(d.inputs().date, QStringLiteral("2026-11-20"));
        // Coded choices arrive as "code name" text.
        QCOMPARE(d.inputs().payer, QStringLiteral("1004 赵丽"));
        QCOMPARE(d.inputs().method, QStringLiteral("01 现金"));
        QCOMPARE(d.inputs().invoiceNo, QStringLiteral("KP9"));
        QCOMPARE(d.inputs().voucherNo, QStringLiteral("PJ9"));
        QCOMPARE(d.inputs().summary, QStringLiteral("电费"));
        QCOMPARE(d.inputs().remark, QStringLiteral("旧备注"));
        // An invoice type that its list no longer holds still comes with its code.
        QCOMPARE(CodeListEntry::parse(d.inputs().invoiceType).code, QStringLiteral("09"));
        QCOMPARE(d.windowTitle(), QStringLiteral("业主付款修改"));
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text1"))->text(), QStringLiteral("850.00"));
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text2"))->text(), QStringLiteral("电费"));
        // The item box shows the name and keeps code 202 in its Tag property.
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text2"))->property("Tag").toString(), QStringLiteral("202"));
    });
    QVERIFY(opened);

    // Without a click, the first row after a reload is the one corrected.
    m_w->ReloadPayments();
    const QString first = Cell(0, -1);
    qint32 received = 0;
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [&](OwnerPaymentCorrectionDialog &d) { received = d.inputs().key; });
    // The correction took the first row's key.
    QCOMPARE(QString::number(received), first);
}

void TestOwnerPayments::correctionWritesAndReloads()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("1"));
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [this](OwnerPaymentCorrectionDialog &d) {
        // The whole stored 350 shows as 350.00.
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text3"))->text(), QStringLiteral("350.00"));
        QCOMPARE(NamedChild<QComboBox>(&d, QStringLiteral("Combo2"))->currentText(), QStringLiteral("无"));
        QCOMPARE(NamedChild<QComboBox>(&d, QStringLiteral("Combo3"))->currentText(), QStringLiteral("01 现金"));
        // An advance-funded payment under an income item may change its amount.
        NamedChild<QLineEdit>(&d, QStringLiteral("Text3"))->setText(QStringLiteral("300"));
        NamedChild<QComboBox>(&d, QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("01 增值税普通发票"));
        // Index 0 is 无, stored as NULL and read by Payment as <NULL>.
        NamedChild<QComboBox>(&d, QStringLiteral("Combo3"))->setCurrentIndex(0);
        NamedChild<QPlainTextEdit>(&d, QStringLiteral("Text7"))->setPlainText(QStringLiteral("改后摘要"));
        NamedChild<QDateEdit>(&d, QStringLiteral("DTPicker1"))->setDate(QDate(2026, 11, 9));
        m_prompts->clear();
        d.savePayment();
        QCOMPARE(m_prompts->texts(), QStringList{kCorrectionDone});
        QVERIFY(!d.isVisible());
    });
    // 300 typed is stored as 3000000 units.
    QCOMPARE(PaymentAmount(1), Money::fromUnits(3000000));
    QCOMPARE(Payment(1, QStringLiteral("开票类型")), QStringLiteral("01"));
    QCOMPARE(Payment(1, QStringLiteral("付款方式")), QStringLiteral("<NULL>"));
    QCOMPARE(Payment(1, QStringLiteral("付款人")), QStringLiteral("1004"));
    QCOMPARE(Payment(1, QStringLiteral("摘要")), QStringLiteral("改后摘要"));
    // The untouched invoice number reads empty, not <NULL>.
    QCOMPARE(Payment(1, QStringLiteral("开票号")), QString());
    QVERIFY(Payment(1, QStringLiteral("付款日期")).startsWith(QStringLiteral("2026-11-09")));
    // The correction stamps operator 1001.
    QCOMPARE(Payment(1, QStringLiteral("CzyDH")), QStringLiteral("1001"));
    QCOMPARE(Payment(1, QStringLiteral("预收支付")), QStringLiteral("1"));
    QCOMPARE(Payment(1, QStringLiteral("管理处")), QStringLiteral("01"));
    // The opener's balance and list follow at once.
    QCOMPARE(Balance(), QStringLiteral("900.00"));
    SelectKey(QStringLiteral("1"));
    QCOMPARE(Cell(GridCurrentRow(Grid()), 3), QStringLiteral("300.00"));
    QCOMPARE(Cell(GridCurrentRow(Grid()), 5), QStringLiteral("改后摘要"));

    // Moved into another month, it leaves the reloaded list.
    SelectKey(QStringLiteral("1"));
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [](OwnerPaymentCorrectionDialog &d) {
        NamedChild<QDateEdit>(&d, QStringLiteral("DTPicker1"))->setDate(QDate(2026, 12, 1));
        d.savePayment();
    });
    QVERIFY(!Keys().contains(QStringLiteral("1")));
    // Out of November it no longer counts, so the balance returns to 1200.00.
    QCOMPARE(Balance(), QStringLiteral("1200.00"));
}

void TestOwnerPayments::correctionKeepsChoicesOutsideItsLists()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("50"));
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [](OwnerPaymentCorrectionDialog &d) {
        // Another staff member as payer and an invoice type gone from its list are shown.
        auto *payer = NamedChild<QComboBox>(&d, QStringLiteral("Combo1"));
        // Payer 1004 is shown although the list's other entry is 1001 张明.
        QCOMPARE(payer->currentText(), QStringLiteral("1004 赵丽"));
        QCOMPARE(payer->itemText(1), QStringLiteral("1001 张明"));
        auto *invoice = NamedChild<QComboBox>(&d, QStringLiteral("Combo2"));
        // The invoice type gone from its list keeps its code 09.
        QCOMPARE(CodeListEntry::parse(invoice->currentText()).code, QStringLiteral("09"));
        QCOMPARE(NamedChild<QComboBox>(&d, QStringLiteral("Combo3"))->currentText(), QStringLiteral("01 现金"));
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text4"))->text(), QStringLiteral("KP9"));
        QCOMPARE(NamedChild<QPlainTextEdit>(&d, QStringLiteral("Text8"))->toPlainText(), QStringLiteral("旧备注"));
        // Only the voucher number changes.
        NamedChild<QLineEdit>(&d, QStringLiteral("Text5"))->setText(QStringLiteral("PJ10"));
        d.savePayment();
    });
    QCOMPARE(m_prompts->lastText(), kCorrectionDone);
    // The unchanged choices are written back with their codes.
    QCOMPARE(Payment(50, QStringLiteral("付款人")), QStringLiteral("1004"));
    QCOMPARE(Payment(50, QStringLiteral("开票类型")), QStringLiteral("09"));
    QCOMPARE(Payment(50, QStringLiteral("付款方式")), QStringLiteral("01"));
    QCOMPARE(Payment(50, QStringLiteral("票据号")), QStringLiteral("PJ10"));
    QCOMPARE(Payment(50, QStringLiteral("备注")), QStringLiteral("旧备注"));

    // A payment without payer, invoice type or method keeps NULL in all three.
    SelectKey(QStringLiteral("51"));
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [](OwnerPaymentCorrectionDialog &d) {
        // All three boxes show 无 for the NULL columns.
        for (const char *combo : {"Combo1", "Combo2", "Combo3"})
            QCOMPARE(NamedChild<QComboBox>(&d, QString::fromUtf8(combo))->currentText(), QStringLiteral("无"));
        d.savePayment();
    });
    // Saving writes NULL back, not an empty code.
    for (const char *column : {"开票类型", "付款方式", "付款人"})
        QCOMPARE(Payment(51, QString::fromUtf8(column)), QStringLiteral("<NULL>"));
}

void TestOwnerPayments::correctionKeepsEveryStoredDecimal()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("51"));
    // The grid rounds 20.125 to 20.13.
    QCOMPARE(Cell(GridCurrentRow(Grid()), 3), QStringLiteral("20.13"));
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [](OwnerPaymentCorrectionDialog &d) {
        QCOMPARE(d.inputs().amount, *Money::parse(u"20.125"));
        // The amount box shows the stored 20.125, not the rounded grid text.
        QCOMPARE(NamedChild<QLineEdit>(&d, QStringLiteral("Text3"))->text(), QStringLiteral("20.125"));
        NamedChild<QPlainTextEdit>(&d, QStringLiteral("Text7"))->setPlainText(QStringLiteral("只改摘要"));
        d.savePayment();
    });
    QCOMPARE(m_prompts->lastText(), kCorrectionDone);
    // Changing only the summary leaves the amount as stored.
    QCOMPARE(PaymentAmount(51), *Money::parse(u"20.125"));
    QCOMPARE(Payment(51, QStringLiteral("摘要")), QStringLiteral("只改摘要"));
}

// A changed amount of a payment whose item has no category row (deleted meanwhile)
// is an error of the save: one error box, nothing written, the dialog open.
void TestOwnerPayments::correctionOfItemWithoutCategoryWritesNothing()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("51"));
    bool stillOpen = false;
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [&](OwnerPaymentCorrectionDialog &d) {
        // The item's category row is deleted while the dialog is open.
        m_db->exec(QStringLiteral("DELETE FROM DSDF项目类别 WHERE 代号 = (SELECT 项目 FROM DSDF付款记录New WHERE FK_ID = 51)"));
        NamedChild<QLineEdit>(&d, QStringLiteral("Text3"))->setText(QStringLiteral("30"));
        m_prompts->clear();
        d.savePayment();
        QCOMPARE(m_prompts->messages.size(), 1);
        // The one error box starts with error number 3021.
        QVERIFY(m_prompts->lastText().startsWith(QStringLiteral("错误号：3021描述：")));
        // Read before WithDialog closes it; 0 means the failed save did not accept the dialog.
        stillOpen = d.result() == 0;
    });
    QVERIFY(stillOpen);
    // Amount and operator keep their stored values.
    QCOMPARE(PaymentAmount(51), *Money::parse(u"20.125"));
    QCOMPARE(Payment(51, QStringLiteral("CzyDH")), QStringLiteral("1004"));
}

void TestOwnerPayments::correctionOfPaymentVoidedMeanwhile()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("51"));
    WithDialog<OwnerPaymentCorrectionDialog>(QStringLiteral("Command17"), [this](OwnerPaymentCorrectionDialog &d) {
        // Voided while the dialog is open.
        m_db->exec(QStringLiteral("UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = 51"));
        NamedChild<QPlainTextEdit>(&d, QStringLiteral("Text7"))->setPlainText(QStringLiteral("迟到的修改"));
        m_prompts->clear();
        d.savePayment();
        // The save reports the record gone and nothing else.
        QCOMPARE(m_prompts->texts(), QStringList{kRecordGoneChange});
    });
    // Summary still NULL and operator still 1004, so nothing was written.
    QCOMPARE(Payment(51, QStringLiteral("摘要")), QStringLiteral("<NULL>"));
    QCOMPARE(Payment(51, QStringLiteral("CzyDH")), QStringLiteral("1004"));
    // The list is reloaded without 51.
    QVERIFY(!Keys().contains(QStringLiteral("51")));
}

void TestOwnerPayments::correctionOfPaymentVoidedBeforeOpening()
{
    ChooseOwner(QStringLiteral("@101Z1"));
    SelectKey(QStringLiteral("51"));
    // Voided after selection but before the button is pressed.
    m_db->exec(QStringLiteral("UPDATE DSDF付款记录New SET SC = 1 WHERE FK_ID = 51"));
    m_prompts->clear();
    // No dialog opens; the gone message shows and the list reloads without 51.
    QVERIFY(!WithDialog<QDialog>(QStringLiteral("Command17"), [](QDialog &) {}));
    QCOMPARE(m_prompts->texts(), QStringList{kRecordGoneChange});
    QVERIFY(!Keys().contains(QStringLiteral("51")));
}

QTEST_MAIN(TestOwnerPayments)
#include "tst_owner_payments.moc"
