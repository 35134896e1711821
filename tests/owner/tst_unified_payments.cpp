#include "app/register_windows.h"
#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/unified_payment_model.h"
#include "common/unified_payments.h"
#include "owner/owner_navigator.h"
#include "owner/owner_window.h"
#include "owner/unified_payments_tab.h"
#include "shell/main_window.h"
#include "shell/sideways_scroll_area.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"
#include "support/grid_probe.h"
#include "support/other_user.h"
#include "support/owner_window_fixture.h"
#include "support/stored_rows.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// Next to the demo rows (office 01 paid 3000.00 of item 201 for its owners on
// 2026-11-30): an owners' payment of item 202 made by another staff member, an
// employees' payment, one of another office, one of another month, and a voided
// receipt that no balance may count.
const char *kRows =
    "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, 付款方式, 票据号, 付款人, 备注, CzyDH, updatedate, 管理处) VALUES"
    " ('统一付款', '业主', '202', '2026-11-05', 100, '代付电费', '02', 'PZ-9', '1005', '备', '1005', '2026-11-05', '01'),"
    " ('统一付款', '员工', '203', '2026-11-10', 200, NULL, NULL, NULL, NULL, NULL, '1001', '2026-11-10', '01'),"
    " ('统一付款', '业主', '201', '2026-11-20', 70, NULL, NULL, NULL, NULL, NULL, '1001', '2026-11-20', '02'),"
    " ('统一付款', '业主', '201', '2026-12-01', 80, NULL, NULL, NULL, NULL, NULL, '1001', '2026-12-01', '01');"
    "INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, 金额, SC, 管理处) VALUES"
    " ('1', '业主', '201', '2026-11-09', 500, 1, '01');";

// Where a box's text starts once painted with the cursor behind its end: a box
// too narrow for the text scrolls it, so that its start lies further left.
int TextStart(QLineEdit *box)
{
    box->setCursorPosition(int(box->text().size()));
    box->grab();
    box->setCursorPosition(0);
    return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

int UnifiedCount()
{
    return Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE 名称 = '统一付款'")).toInt();
}

qint64 KeyOf(const QString &item, const QString &date)
{
    return Sql1(QStringLiteral("SELECT FK_ID FROM DSDF付款记录New WHERE 名称 = '统一付款' AND 项目 = ? AND 付款日期 = ?"),
                {item, date})
        .toLongLong();
}

} // namespace

class TestUnifiedPayments : public QObject, protected OwnerWindowFixture
{
    Q_OBJECT

private:
    UnifiedPaymentsTab *Tab() const { return m_w->findChild<UnifiedPaymentsTab *>(); }
    QTableView *Grid() const { return Find<QTableView>(QStringLiteral("Grid1")); }
    QString Cell(int row, int col) const { return CellText(Grid(), row, col); }
    QLineEdit *Box(int i) const { return Find<QLineEdit>(QStringLiteral("Text16_%1").arg(i)); }
    QComboBox *Combo(const QString &name) const { return Find<QComboBox>(name); }
    QPushButton *Button(int i) const { return Find<QPushButton>(QStringLiteral("Command18_%1").arg(i)); }
    QString BalanceText() const { return Find<QLabel>(QStringLiteral("Label29"))->text(); }
    // Office 01 in November 2026, on the 统一付款 tab.
    void OpenTab() const
    {
        ChooseOffice(QStringLiteral("01"));
        Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(3);
    }
    void ChooseItem(const QString &code) const
    {
        QComboBox *items = Combo(QStringLiteral("Combo10"));
        for (int i = 0; i < items->count(); ++i)
            if (items->itemText(i).startsWith(code + u' '))
                items->setCurrentIndex(i);
        Tab()->itemChosen();
    }
    // 新增 and a complete new payment of item 203.
    void FillNewPayment() const
    {
        Button(0)->click();
        ChooseItem(QStringLiteral("203"));
        Box(1)->setText(QStringLiteral("2026-11-12"));
        Box(4)->setText(QStringLiteral("25.5"));
    }
    QVariantList Stored(qint64 key, const QStringList &columns) const
    {
        QVariantList out;
        for (const QString &c : columns)
            out << Sql1(QStringLiteral("SELECT %1 FROM DSDF付款记录New WHERE FK_ID = ?").arg(c), {key});
        return out;
    }

private slots:
    void init();
    void cleanup();

    void listsOfficeKindAndMonth();
    void emptyMonthClearsPanel();
    void itemBalance_data();
    void itemBalance();
    void amountRoundsToCents_data();
    void amountRoundsToCents();

    void saveChecks_data();
    void saveChecks();
    void insert_data();
    void insert();
    void changeKeepsStoredPayerOfficeAndKind();
    void rowPayerInThePanel_data();
    void rowPayerInThePanel();
    void changeToOtherKindOnPurpose();
    void changeKeepsStoredMethodMissingFromTheList_data();
    void changeKeepsStoredMethodMissingFromTheList();
    void changeWaitsForAnotherCopysCommit();
    void clickOnCurrentTabListsAfresh();
    void changeOrDeleteOfGoneRow();
    void saveWithEmptyListWritesNothing();
    void deletePayment_data();
    void deletePayment();
    void deleteOnlyRowKeepsBalanceText();
    void cancelBringsRowBack();
    void calendarIsAPopupOnTheBoxDate();
    void calendarTakesTheKeysFromItsButton_data();
    void calendarTakesTheKeysFromItsButton();
    void panelKeepsItsBoxesReadable_data();
    void panelKeepsItsBoxesReadable();
    void exportOffersEveryColumn();
    void failedInsertKeepsAddMode();
    void keysMoveTheRowActedOn_data();
    void keysMoveTheRowActedOn();
};

void TestUnifiedPayments::init()
{
    SetUpWindow(QString::fromUtf8(kRows));
}

void TestUnifiedPayments::cleanup()
{
    TearDownWindow();
}

void TestUnifiedPayments::listsOfficeKindAndMonth()
{
    OpenTab();
    QTableView *grid = Grid();
    QCOMPARE(GridRows(grid), 2);
    QStringList row1;
    for (int c = 0; c < GridColumns(grid); ++c)
        row1 << Cell(0, c);
    QCOMPARE(row1, QStringList({"1", "202 电费", "2026-11-05", "代付电费", "100.00", "02", "PZ-9", "1005", "业主", "备"}));
    QCOMPARE(Cell(1, 1), QStringLiteral("201 水费"));
    QCOMPARE(GridData(grid, 0, 0, UnifiedPaymentModel::KeyRole).toLongLong(), KeyOf("202", "2026-11-05"));
    // Row 1 in the panel: collected 120.25 of item 202, paid 100.00.
    QCOMPARE(Combo("Combo10")->currentText(), QStringLiteral("202 电费"));
    QCOMPARE(BalanceText(), QStringLiteral("本项目余额：20.25"));
    QCOMPARE(Combo("Combo9")->currentText(), QStringLiteral("02 银行转账"));
    // A payer who is not in the list is shown all the same.
    QCOMPARE(Combo("Combo8")->currentText(), QStringLiteral("1005 陈刚"));
    QCOMPARE(Box(0)->text(), QStringLiteral("PZ-9"));
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-05"));
    QCOMPARE(Box(2)->text(), QStringLiteral("代付电费"));
    QCOMPARE(Box(3)->text(), QStringLiteral("备"));
    QCOMPARE(Box(4)->text(), QStringLiteral("100.00"));
    QVERIFY(Find<QRadioButton>("Option1_0")->isChecked());

    // The employees' list after the tab is shown again.
    Find<QRadioButton>("Option1_1")->click();
    Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
    Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(3);
    QCOMPARE(GridRows(grid), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("203 装修押金"));
    QCOMPARE(Cell(0, 8), QStringLiteral("员工"));
    QCOMPARE(Combo("Combo8")->currentText(), QStringLiteral("无"));
    QVERIFY(m_prompts->messages.isEmpty());
}

void TestUnifiedPayments::emptyMonthClearsPanel()
{
    OpenTab();
    QVERIFY(!BalanceText().isEmpty());
    Find<QComboBox>("Combo12")->setCurrentText(QStringLiteral("10"));
    m_w->OfficeNavigator()->nodeClicked(Find<QTreeWidget>("TreeView1")->topLevelItem(0));
    Tab()->tabActivated();
    QCOMPARE(GridRows(Grid()), 0);
    QCOMPARE(Combo("Combo10")->currentIndex(), -1);
    QCOMPARE(BalanceText(), QString());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-15"));
    QCOMPARE(Box(4)->text(), QString());
    QCOMPARE(Combo("Combo8")->currentText(), QStringLiteral("无"));
}

void TestUnifiedPayments::itemBalance_data()
{
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("balance");
    // 86.50 collected (the voided 500 left out); paid 86.50 to the owner, 3000 and, in December, 80.
    QTest::newRow("owners, negative") << "01" << "201" << "业主" << "-3080.00";
    QTest::newRow("owners, every date") << "01" << "202" << "业主" << "20.25";
    // Employee rows carry no office: only the unified payment counts.
    QTest::newRow("employees") << "01" << "203" << "员工" << "-200.00";
    QTest::newRow("nothing at all") << "04" << "201" << "业主" << "0.00";
    QTest::newRow("other office") << "02" << "201" << "业主" << "-70.00";
}

void TestUnifiedPayments::itemBalance()
{
    QFETCH(QString, office);
    QFETCH(QString, item);
    QFETCH(QString, kind);
    QFETCH(QString, balance);
    QCOMPARE(UnifiedItemBalance(office, item, kind).toString(), balance);
    if (office != QStringLiteral("01"))
        return;
    // The same through the tab: the kind chosen when the item is picked.
    OpenTab();
    if (kind == kUnifiedEmployees)
        Find<QRadioButton>("Option1_1")->click();
    ChooseItem(item);
    QCOMPARE(BalanceText(), kUnifiedBalanceCaption + balance);
}

// The amount stored, in units; none where the rounding carries it past the limit.
void TestUnifiedPayments::amountRoundsToCents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<qint64>>("units");
    QTest::newRow("plain") << "12" << std::optional<qint64>(120000);
    QTest::newRow("half up") << "12.345" << std::optional<qint64>(123500);
    QTest::newRow("below half") << "12.3449" << std::optional<qint64>(123400);
    QTest::newRow("negative half") << "-0.005" << std::optional<qint64>(-100);
    QTest::newRow("blanks") << " 7.1 " << std::optional<qint64>(71000);
    QTest::newRow("the limit's last cent") << "99999999999.99" << std::optional<qint64>(999999999999900);
    QTest::newRow("down to the last cent") << "99999999999.9949" << std::optional<qint64>(999999999999900);
    QTest::newRow("negative, down to the last cent") << "-99999999999.9949" << std::optional<qint64>(-999999999999900);
    QTest::newRow("the limit rounds past it") << "99999999999.9999" << std::optional<qint64>();
    QTest::newRow("half a cent below the limit") << "99999999999.995" << std::optional<qint64>();
    QTest::newRow("negative, past the limit") << "-99999999999.995" << std::optional<qint64>();
}

void TestUnifiedPayments::amountRoundsToCents()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<qint64>, units);
    const std::optional<Money> m = UnifiedPaymentAmount(typed);
    QCOMPARE(m.has_value(), units.has_value());
    if (m)
        QCOMPARE(m->units(), *units);
}

void TestUnifiedPayments::saveChecks_data()
{
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("message");
    const QString day = QStringLiteral("2026-11-12");
    QTest::newRow("no such day") << true << "2026-02-30" << "5" << "" << kUnifiedBadDate;
    QTest::newRow("empty date") << true << "" << "5" << "" << kUnifiedBadDate;
    QTest::newRow("date before item") << false << "abc" << "5" << "" << kUnifiedBadDate;
    QTest::newRow("no item") << false << day << "5" << "" << kUnifiedChooseItem;
    QTest::newRow("empty amount") << true << day << "" << "" << kAmountEmpty;
    QTest::newRow("letters") << true << day << "abc" << "" << kAmountEmpty;
    QTest::newRow("zero") << true << day << "0.00" << "" << kAmountEmpty;
    QTest::newRow("digits then letters") << true << day << "12abc" << "" << kAmountNotNumber;
    QTest::newRow("five decimals") << true << day << "1.23456" << "" << kAmountPastLimit;
    // Rounded to the cents it would store, each passes the limit.
    QTest::newRow("the limit, rounded") << true << day << "99999999999.9999" << "" << kAmountPastLimit;
    QTest::newRow("half a cent below the limit") << true << day << "99999999999.995" << "" << kAmountPastLimit;
    QTest::newRow("negative, past the limit") << true << day << "-99999999999.995" << "" << kAmountPastLimit;
    QTest::newRow("payer without blank") << true << day << "5" << "1005" << kUnifiedPayerNeedsBlank;
}

void TestUnifiedPayments::saveChecks()
{
    QFETCH(bool, withItem);
    QFETCH(QString, date);
    QFETCH(QString, amount);
    QFETCH(QString, payer);
    QFETCH(QString, message);
    OpenTab();
    Button(0)->click();
    if (withItem)
        ChooseItem(QStringLiteral("203"));
    Box(1)->setText(date);
    Box(4)->setText(amount);
    if (!payer.isEmpty())
        Combo("Combo8")->setEditText(payer);
    const int before = UnifiedCount();
    m_prompts->clear();
    Button(1)->click();
    QCOMPARE(m_prompts->texts(), QStringList{message});
    QCOMPARE(m_prompts->messages[0].title, QStringLiteral("警告"));
    QCOMPARE(m_prompts->messages[0].icon, MsgIcon::None);
    QCOMPARE(UnifiedCount(), before);
    // Refused: the mode and what was typed stay.
    QCOMPARE(Button(0)->text(), QStringLiteral("取消"));
    QCOMPARE(Box(1)->text(), date);
    QCOMPARE(Box(4)->text(), amount);
}

void TestUnifiedPayments::insert_data()
{
    QTest::addColumn<bool>("employees");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<int>("methodIndex");
    QTest::addColumn<QString>("payer"); // typed; empty keeps "无"
    QTest::addColumn<QVariantList>("expected"); // 对象类型, 金额, 摘要, 付款方式, 付款人
    const QVariant null(QMetaType(QMetaType::QString));
    QTest::newRow("owners, 无 everywhere") << false << "25.5" << "" << 0 << ""
                                            << QVariantList{"业主", 25.5, null, null, null};
    QTest::newRow("employees, untrimmed text") << true << "-3" << " 押金 " << 1 << "1001 张明"
                                                << QVariantList{"员工", -3.0, " 押金 ", "01", "1001"};
    QTest::newRow("typed payer, rounded") << false << "10.005" << "x" << 3 << "1005 陈刚"
                                           << QVariantList{"业主", 10.01, "x", "03", "1005"};
}

void TestUnifiedPayments::insert()
{
    QFETCH(bool, employees);
    QFETCH(QString, amount);
    QFETCH(QString, purpose);
    QFETCH(int, methodIndex);
    QFETCH(QString, payer);
    QFETCH(QVariantList, expected);
    OpenTab();
    FillNewPayment();
    if (employees)
        Find<QRadioButton>("Option1_1")->click();
    Box(4)->setText(amount);
    Box(2)->setText(purpose);
    Combo("Combo9")->setCurrentIndex(methodIndex);
    if (!payer.isEmpty())
        Combo("Combo8")->setEditText(payer);
    const int before = UnifiedCount();
    m_prompts->clear();
    Button(1)->click();
    QCOMPARE(m_prompts->texts(), QStringList{kUnifiedAdded});
    QCOMPARE(m_prompts->messages[0].title, QStringLiteral("系统提示"));
    QCOMPARE(m_prompts->messages[0].icon, MsgIcon::Information);
    QCOMPARE(UnifiedCount(), before + 1);
    QCOMPARE(Button(0)->text(), QStringLiteral("新增"));
    const qint64 key = Sql1(QStringLiteral("SELECT MAX(FK_ID) FROM DSDF付款记录New")).toLongLong();
    const QVariantList got = Stored(key, {"对象类型", "金额", "摘要", "付款方式", "付款人"});
    QCOMPARE(got[0].toString(), expected[0].toString());
    QCOMPARE(got[1].toDouble(), expected[1].toDouble());
    for (int i = 2; i < 5; ++i) {
        QCOMPARE(got[i].isNull(), expected[i].isNull());
        QCOMPARE(got[i].toString(), expected[i].toString());
    }
    QCOMPARE(Stored(key, {"名称", "管理处", "项目", "付款日期", "票据号", "备注", "开票类型", "CzyDH", "updatedate",
                          "SC", "预收支付"}),
             QVariantList({"统一付款", "01", "203", "2026-11-12", QVariant(QMetaType(QMetaType::QString)),
                           QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString)), "1001",
                           "2026-11-15", 0, 0}));
    // The list is read again with the first row of the month in the panel.
    QCOMPARE(Box(1)->text(), Cell(0, 2));
    QCOMPARE(GridCurrentRow(Grid()), 0);
}

void TestUnifiedPayments::changeKeepsStoredPayerOfficeAndKind()
{
    OpenTab();
    const qint64 key = KeyOf("202", "2026-11-05");
    // Another office in the list (and the other kind set without the user picking it)
    // must not move the shown payment.
    ChooseOffice(QStringLiteral("02"), false);
    Find<QRadioButton>("Option1_1")->setChecked(true);
    Box(4)->setText(QStringLiteral("150"));
    m_prompts->clear();
    Button(1)->click();
    QCOMPARE(m_prompts->texts(), QStringList{kUnifiedChanged});
    QCOMPARE(m_prompts->messages[0].title, QStringLiteral("系统提示"));
    QCOMPARE(Stored(key, {"金额", "付款人", "管理处", "对象类型", "付款方式", "updatedate", "CzyDH"}),
             QVariantList({150, "1005", "01", "业主", "02", "2026-11-15", "1001"}));

    // Choosing another office through the list forgets the shown payments.
    ChooseOffice(QStringLiteral("01"));
    ChooseOffice(QStringLiteral("02"));
    QCOMPARE(GridRows(Grid()), 0);
    m_prompts->clear();
    Button(1)->click();
    QVERIFY(m_prompts->messages.isEmpty());
    QCOMPARE(Stored(key, {"管理处"}), QVariantList{"01"});
}

// A row lends its payer to the panel only where the list holds it, or where the
// row itself is saved again: a new payment is made by the operator, so a row
// clicked in add mode with another staff member as payer leaves "无".
void TestUnifiedPayments::rowPayerInThePanel_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("rowPayer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("add mode, payer outside the list")
        << true << "1005" << "无" << QVariant(QMetaType(QMetaType::QString));
    QTest::newRow("add mode, the operator") << true << "1001" << "1001 张明" << QVariant(QStringLiteral("1001"));
    QTest::newRow("browse mode, payer outside the list")
        << false << "1005" << "1005 陈刚" << QVariant(QStringLiteral("1005"));
}

void TestUnifiedPayments::rowPayerInThePanel()
{
    QFETCH(bool, adding);
    QFETCH(QString, rowPayer);
    QFETCH(QString, shown);
    QFETCH(QVariant, stored);
    const qint64 rowKey = KeyOf("202", "2026-11-05");
    m_db->exec(QStringLiteral("UPDATE DSDF付款记录New SET 付款人 = '%1' WHERE FK_ID = %2").arg(rowPayer).arg(rowKey));
    OpenTab();
    if (adding)
        Button(0)->click();
    SetGridCurrent(Grid(), 0, 0);
    Tab()->showCurrentPayment();
    QCOMPARE(Button(0)->text(), adding ? QStringLiteral("取消") : QStringLiteral("新增"));
    QCOMPARE(Combo("Combo8")->currentText(), shown);
    QCOMPARE(Box(4)->text(), QStringLiteral("100.00"));
    const int before = UnifiedCount();
    m_prompts->clear();
    Button(1)->click();
    QCOMPARE(m_prompts->texts(), QStringList{adding ? kUnifiedAdded : kUnifiedChanged});
    QCOMPARE(UnifiedCount(), before + (adding ? 1 : 0));
    const qint64 key = adding ? Sql1(QStringLiteral("SELECT MAX(FK_ID) FROM DSDF付款记录New")).toLongLong() : rowKey;
    QCOMPARE(Stored(key, {"付款人", "CzyDH", "金额"}), QVariantList({stored, "1001", 100}));
    // The clicked row keeps its payer.
    QCOMPARE(Stored(rowKey, {"付款人"}), QVariantList{rowPayer});
}

void TestUnifiedPayments::changeToOtherKindOnPurpose()
{
    OpenTab();
    const qint64 key = KeyOf("202", "2026-11-05");
    Find<QRadioButton>("Option1_1")->click();
    Combo("Combo8")->setCurrentIndex(0); // "无" chosen on purpose clears the payer
    Button(1)->click();
    QCOMPARE(Stored(key, {"对象类型", "付款人", "管理处"}),
             QVariantList({"员工", QVariant(QMetaType(QMetaType::QString)), "01"}));
    // The reload lists the employees' payments, the moved one among them.
    QCOMPARE(GridRows(Grid()), 2);
    QCOMPARE(Cell(0, 8), QStringLiteral("员工"));
}

// A stored method that the list does not hold shows as "无", yet a save keeps it,
// as it keeps such a payer, unless a method is picked.
void TestUnifiedPayments::changeKeepsStoredMethodMissingFromTheList_data()
{
    QTest::addColumn<int>("picked"); // -1: no pick
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("untouched") << -1 << QVariant(QStringLiteral("99"));
    QTest::newRow("无 picked") << 0 << QVariant(QMetaType(QMetaType::QString));
    QTest::newRow("a listed method picked") << 1 << QVariant(QStringLiteral("01"));
}

void TestUnifiedPayments::changeKeepsStoredMethodMissingFromTheList()
{
    QFETCH(int, picked);
    QFETCH(QVariant, stored);
    const qint64 key = KeyOf("202", "2026-11-05");
    m_db->exec(QStringLiteral("UPDATE DSDF付款记录New SET 付款方式 = '99' WHERE FK_ID = %1").arg(key));
    OpenTab();
    QCOMPARE(Combo("Combo9")->currentIndex(), 0);
    if (picked >= 0) {
        Combo("Combo9")->setCurrentIndex(picked);
        emit Combo("Combo9")->activated(picked);
    }
    Box(4)->setText(QStringLiteral("150"));
    m_prompts->clear();
    Button(1)->click();
    QCOMPARE(m_prompts->texts(), QStringList{kUnifiedChanged});
    QCOMPARE(Stored(key, {"付款方式"}), QVariantList{stored});
}

// Another copy of the program commits while this one changes a payment: the change
// waits for it and is written, rather than failing on a stale read.
void TestUnifiedPayments::changeWaitsForAnotherCopysCommit()
{
    const qint64 key = KeyOf("202", "2026-11-05");
    UnifiedPaymentEntry entry;
    entry.partyKind = kUnifiedOwners;
    entry.officeCode = QStringLiteral("01");
    entry.itemText = QStringLiteral("202 电费");
    entry.dateText = QStringLiteral("2026-11-05");
    entry.amountText = QStringLiteral("150");
    entry.method = CodeListEntry::none();
    entry.payer = CodeListEntry::parse(QStringLiteral("1005 x"));
    OtherUserTransaction other(m_db->path(), {QStringLiteral("INSERT INTO DSDF收款记录New (名称, 对象类型, 项目, 收款日期, "
                                                             "金额, SC, 管理处) VALUES ('2', '业主', '201', "
                                                             "'2026-11-09', 5, 0, '01')")});
    other.waitUntilWritten();
    QCOMPARE(UpdateUnifiedPayment(key, entry, UnifiedKind::KeepStored), UnifiedWrite::Done);
    QVERIFY(other.finish());
    QCOMPARE(Stored(key, {"金额", "管理处", "对象类型"}), QVariantList({150, "01", "业主"}));
}

void TestUnifiedPayments::clickOnCurrentTabListsAfresh()
{
    OpenTab();
    QCOMPARE(GridRows(Grid()), 2);
    // Another kind and office alone change nothing until the tab is clicked.
    Find<QRadioButton>("Option1_1")->click();
    QCOMPARE(GridRows(Grid()), 2);
    QTabBar *bar = Find<QTabWidget>(QStringLiteral("SSTab1"))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    QCOMPARE(GridRows(Grid()), 1);
    QCOMPARE(Cell(0, 8), QStringLiteral("员工"));
    Find<QRadioButton>("Option1_0")->click();
    ChooseOffice(QStringLiteral("02"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    QCOMPARE(GridRows(Grid()), 1);
    QCOMPARE(Cell(0, 4), QStringLiteral("70.00"));
}

void TestUnifiedPayments::changeOrDeleteOfGoneRow()
{
    OpenTab();
    const qint64 key = KeyOf("202", "2026-11-05");
    m_db->exec(QStringLiteral("DELETE FROM DSDF付款记录New WHERE FK_ID = %1").arg(key));
    const int before = UnifiedCount();
    Box(4)->setText(QStringLiteral("150"));
    m_prompts->clear();
    Button(1)->click();
    QCOMPARE(m_prompts->texts(), QStringList{kRecordGoneChange});
    QCOMPARE(m_prompts->messages[0].title, QStringLiteral("警告"));
    QCOMPARE(UnifiedCount(), before);
    QCOMPARE(Box(4)->text(), QStringLiteral("150"));

    m_prompts->clear();
    m_prompts->answers = {MsgAnswer::Yes};
    Button(4)->click();
    QCOMPARE(m_prompts->texts(), QStringList({UnifiedDeleteQuestion(1), kRecordGoneVoid}));
    QCOMPARE(UnifiedCount(), before);
    // The list is read again without the gone row.
    QCOMPARE(GridRows(Grid()), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("201 水费"));
}

void TestUnifiedPayments::saveWithEmptyListWritesNothing()
{
    ChooseOffice(QStringLiteral("04"));
    Find<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(3);
    QCOMPARE(GridRows(Grid()), 0);
    ChooseItem(QStringLiteral("201"));
    Box(4)->setText(QStringLiteral("abc"));
    const int before = UnifiedCount();
    Button(1)->click();
    QVERIFY(m_prompts->messages.isEmpty());
    QCOMPARE(UnifiedCount(), before);
    QCOMPARE(Box(4)->text(), QString());
}

void TestUnifiedPayments::deletePayment_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    QTest::newRow("second, yes") << 1 << true;
    QTest::newRow("first, yes") << 0 << true;
    QTest::newRow("no") << 1 << false;
}

void TestUnifiedPayments::deletePayment()
{
    QFETCH(int, row);
    QFETCH(bool, yes);
    OpenTab();
    SetGridCurrent(Grid(), row, 0);
    Tab()->showCurrentPayment();
    const qint64 key = GridData(Grid(), row, 0, UnifiedPaymentModel::KeyRole).toLongLong();
    const QString other = Cell(1 - row, 1);
    m_prompts->clear();
    m_prompts->answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    Button(4)->click();
    QCOMPARE(m_prompts->messages[0].text, UnifiedDeleteQuestion(row + 1));
    QCOMPARE(m_prompts->messages[0].title, QStringLiteral("警告"));
    QCOMPARE(m_prompts->messages[0].buttons, MsgButtons::YesNo);
    QCOMPARE(m_prompts->messages[0].icon, MsgIcon::None);
    const int left = Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE FK_ID = ?"), {key}).toInt();
    if (!yes) {
        QCOMPARE(m_prompts->messages.size(), 1);
        QCOMPARE(left, 1);
        QCOMPARE(GridRows(Grid()), 2);
        return;
    }
    QCOMPARE(left, 0);
    QCOMPARE(m_prompts->messages.size(), 2);
    QCOMPARE(m_prompts->messages[1].text, kUnifiedDeleted);
    QCOMPARE(m_prompts->messages[1].title, QStringLiteral("警告"));
    QCOMPARE(m_prompts->messages[1].icon, MsgIcon::None);
    QCOMPARE(GridRows(Grid()), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("1"));
    QCOMPARE(Cell(0, 1), other);
    QCOMPARE(Combo("Combo10")->currentText(), other);
}

void TestUnifiedPayments::deleteOnlyRowKeepsBalanceText()
{
    OpenTab();
    Find<QRadioButton>("Option1_1")->click();
    Tab()->tabActivated();
    QCOMPARE(GridRows(Grid()), 1);
    const QString balance = BalanceText();
    QCOMPARE(balance, QStringLiteral("本项目余额：-200.00"));
    Button(4)->click();
    QCOMPARE(m_prompts->texts(), QStringList({UnifiedDeleteQuestion(1), kUnifiedDeleted}));
    QCOMPARE(GridRows(Grid()), 0);
    QCOMPARE(BalanceText(), balance);
    QCOMPARE(Combo("Combo10")->currentIndex(), -1);
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-15"));
    QCOMPARE(Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE 对象类型 = '员工' AND 名称 = '统一付款'"))
                 .toInt(),
             0);
}

void TestUnifiedPayments::cancelBringsRowBack()
{
    OpenTab();
    Button(0)->click();
    QCOMPARE(Button(0)->text(), QStringLiteral("取消"));
    QCOMPARE(Box(4)->text(), QString());
    QCOMPARE(Combo("Combo10")->currentIndex(), -1);
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-15"));
    // In add mode a row click fills the panel; 保存 then adds a copy.
    SetGridCurrent(Grid(), 1, 0);
    Tab()->showCurrentPayment();
    QCOMPARE(Button(0)->text(), QStringLiteral("取消"));
    Button(0)->click();
    QCOMPARE(Button(0)->text(), QStringLiteral("新增"));
    QCOMPARE(Box(4)->text(), QStringLiteral("3000.00"));
    QCOMPARE(Combo("Combo10")->currentText(), QStringLiteral("201 水费"));
}

void TestUnifiedPayments::calendarIsAPopupOnTheBoxDate()
{
    OpenTab();
    auto *calendar = Find<QCalendarWidget>(QStringLiteral("MonthView1"));
    QVERIFY(!calendar->isVisible());
    // The button has no caption: its picture and tip say what it does.
    auto *button = Find<QPushButton>(QStringLiteral("Command19"));
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->toolTip(), QStringLiteral("选择付款日期"));
    auto open = [&] {
        button->click();
        return calendar->isVisible() && QApplication::activePopupWidget() == calendar;
    };
    // It opens on the box's date, directly above the box, its left edge on the box's.
    Box(1)->setText(QStringLiteral("2026-10-20"));
    QVERIFY(open());
    QCOMPARE(calendar->selectedDate(), QDate(2026, 10, 20));
    const QPoint box = Box(1)->mapToGlobal(QPoint(0, 0));
    QCOMPARE(calendar->geometry().bottom() + 1, box.y());
    QCOMPARE(calendar->x(), box.x());
    // Escape closes it and leaves the box as it was.
    QTest::keyClick(calendar->windowHandle(), Qt::Key_Escape);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-10-20"));
    // Every opening shows the box's date; a click elsewhere closes it.
    Box(1)->setText(QStringLiteral("2026-11-05"));
    QVERIFY(open());
    QCOMPARE(calendar->selectedDate(), QDate(2026, 11, 5));
    QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, {}, QPoint(calendar->width() / 2, -20));
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-05"));
    // The arrow keys and Page Up/Down move through the calendar and pick nothing;
    // Enter picks the day reached: the box takes it and the calendar closes.
    QVERIFY(open());
    QTest::keyClick(calendar->windowHandle(), Qt::Key_Right);
    QTest::keyClick(calendar->windowHandle(), Qt::Key_Down);
    QTest::keyClick(calendar->windowHandle(), Qt::Key_PageDown);
    // Digits typed there do nothing.
    QTest::keyClick(calendar->windowHandle(), '1');
    QTest::keyClick(calendar->windowHandle(), '5');
    QVERIFY(calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-05"));
    QTest::keyClick(calendar->windowHandle(), Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-12-13"));
    // A click on a day, also the one already selected, picks it.
    Box(1)->setText(QStringLiteral("2026-11-13"));
    QVERIFY(open());
    QCOMPARE(calendar->selectedDate(), QDate(2026, 11, 13));
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-13"));
    auto *days = calendar->findChild<QTableView *>();
    const QPoint day = days->viewport()->mapTo(calendar, days->visualRect(days->currentIndex()).center());
    QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, {}, day);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-13"));
    // Enter on the day selected picks it as well.
    Box(1)->setText(QStringLiteral("2026-11-20"));
    QVERIFY(open());
    QTest::keyClick(calendar->windowHandle(), Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-20"));
    // The button closes an open calendar: the press goes to the calendar, the
    // release to the window under it.
    QVERIFY(open());
    const QPoint onButton = button->mapToGlobal(button->rect().center());
    QTest::mousePress(calendar->windowHandle(), Qt::LeftButton, {}, calendar->mapFromGlobal(onButton));
    QApplication::processEvents();
    QTest::mouseRelease(m_w->windowHandle(), Qt::LeftButton, {}, m_w->mapFromGlobal(onButton));
    QApplication::processEvents();
    QVERIFY(!calendar->isVisible());
}

// Opened by its button as the user opens it, by a click or by Space, the calendar takes
// the keys the user types into the window, as every date box's calendar does, and its
// closing, however it closes, gives them back to the button.
void TestUnifiedPayments::calendarTakesTheKeysFromItsButton_data()
{
    QTest::addColumn<bool>("bySpace");
    QTest::newRow("click") << false;
    QTest::newRow("Space") << true;
}

void TestUnifiedPayments::calendarTakesTheKeysFromItsButton()
{
    QFETCH(bool, bySpace);
    OpenTab();
    auto *calendar = Find<QCalendarWidget>(QStringLiteral("MonthView1"));
    auto *button = Find<QPushButton>(QStringLiteral("Command19"));
    m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    auto key = [&](Qt::Key k) { QTest::keyClick(m_w->windowHandle(), k); };
    auto open = [&] {
        if (bySpace) {
            button->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        return calendar->isVisible();
    };
    Box(1)->setText(QStringLiteral("2026-11-05"));
    QVERIFY(open());
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_PageDown);
    key(Qt::Key_1);
    QVERIFY(calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-05"));
    key(Qt::Key_Return);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-12-07"));
    QCOMPARE(QApplication::focusWidget(), button);
    // Escape keeps the date.
    QVERIFY(open());
    key(Qt::Key_Left);
    key(Qt::Key_Escape);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-12-07"));
    QCOMPARE(QApplication::focusWidget(), button);
    // A click on a day picks it.
    QVERIFY(open());
    key(Qt::Key_Up);
    auto *days = calendar->findChild<QTableView *>();
    const QPoint day = days->viewport()->mapTo(calendar, days->visualRect(days->currentIndex()).center());
    QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, {}, day);
    QVERIFY(!calendar->isVisible());
    QCOMPARE(Box(1)->text(), QStringLiteral("2026-11-30"));
    QCOMPARE(QApplication::focusWidget(), button);
    // The next key goes to the button: Space opens the calendar again.
    key(Qt::Key_Space);
    QVERIFY(calendar->isVisible());
    key(Qt::Key_Escape);
    QVERIFY(m_prompts->messages.isEmpty());
}

void TestUnifiedPayments::panelKeepsItsBoxesReadable_data()
{
    QTest::addColumn<bool>("smallScreen");
    QTest::newRow("maximised in a 682x512 main window") << true;
    QTest::newRow("at the designed size") << false;
}

// On a small screen the panel keeps every box as wide as its content needs and
// scrolls sideways; where it fits it shows no scroll bar.
void TestUnifiedPayments::panelKeepsItsBoxesReadable()
{
    QFETCH(bool, smallScreen);
    QSize size(Twips(16440), Twips(10800));
    if (smallScreen) {
        // The main window's first size on a 1024x768 screen.
        MainWindow main;
        RegisterAllWindows(main);
        main.resize(682, 512);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QWidget *owner = main.ShowChild(QStringLiteral("业主收支管理"));
        QVERIFY(owner);
        QApplication::processEvents();
        size = owner->size();
        QVERIFY(size.width() < Twips(16440));
    }
    m_w->resize(size);
    OpenTab();
    for (int i = 0; i < 2; ++i) // the layouts, and again once the scroll bar came
        QApplication::processEvents();

    auto *strip = Tab()->findChild<QScrollArea *>();
    QVERIFY(strip);
    QCOMPARE(strip->horizontalScrollBar()->maximum() > 0, smallScreen);
    QCOMPARE(strip->horizontalScrollBar()->isVisible(), smallScreen);
    // The panel has its whole height above the bar, and the list keeps room.
    const QWidget *panel = Find<QWidget>(QStringLiteral("Picture5"));
    QCOMPARE(strip->viewport()->height(), panel->height());
    QVERIFY(panel->height() >= panel->minimumSizeHint().height());
    QVERIFY(Grid()->height() > 100);
    for (const QString &name : {QStringLiteral("Combo10"), QStringLiteral("Combo9"), QStringLiteral("Combo8")}) {
        const QComboBox *list = Combo(name);
        QVERIFY2(list->width() >= list->sizeHint().width(),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(list->width()).arg(list->sizeHint().width())));
    }
    // Every box at least as wide as the panel gives its boxes, the date box as wide
    // as its widest date needs.
    for (int i = 0; i < 5; ++i) {
        const int wanted = i == 1 ? BoxWidthForText(Box(i), QStringLiteral("2026-12-28")) : kPanelBoxMinimumWidth;
        QVERIFY2(Box(i)->width() >= wanted,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(i).arg(Box(i)->width()).arg(wanted)));
    }
    // The date box shows the whole date: its text starts where a wide box's does.
    QLineEdit *date = Box(1);
    QCOMPARE(date->text(), QStringLiteral("2026-11-05"));
    QLineEdit wide;
    wide.setFont(date->font());
    wide.setText(date->text());
    wide.resize(date->width() + 200, date->height());
    QCOMPARE(TextStart(date), TextStart(&wide));
}

void TestUnifiedPayments::exportOffersEveryColumn()
{
    OpenTab();
    QVector<int> ticked;
    int rows = -1;
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<ExportWindow *>(QApplication::activeModalWidget())) {
            ticked = w->tickedColumns();
            rows = GridRows(w->findChild<QTableView *>(QStringLiteral("Grid1")));
            w->close();
        }
    });
    Button(2)->click();
    // The grid has no hidden columns: all ten are offered.
    QCOMPARE(ticked.size(), 10);
    QVERIFY(rows > 0);
}

void TestUnifiedPayments::failedInsertKeepsAddMode()
{
    OpenTab();
    FillNewPayment();
    m_db->exec(QStringLiteral("ALTER TABLE DSDF付款记录New RENAME TO 付款备份"));
    m_prompts->clear();
    Button(1)->click();
    QCOMPARE(m_prompts->messages.size(), 1);
    QVERIFY(m_prompts->messages[0].text.startsWith(QStringLiteral("错误号: ")));
    QVERIFY(m_prompts->messages[0].text.contains(QStringLiteral(" 错误描述: ")));
    QCOMPARE(m_prompts->messages[0].title, QStringLiteral("系统提示"));
    // Still a new payment: a second 保存 must not rewrite the listed one.
    QCOMPARE(Button(0)->text(), QStringLiteral("取消"));
    QCOMPARE(Box(4)->text(), QStringLiteral("25.5"));
    QCOMPARE(GridRows(Grid()), 2);
}

QTEST_MAIN(TestUnifiedPayments)
#include "tst_unified_payments.moc"

// The panel shows the highlighted payment however the highlight moved (Ctrl moves
// it without selecting), as a click on it does, in add mode too; 保存 rewrites and
// 删除 deletes that payment, never the one clicked before.
void TestUnifiedPayments::keysMoveTheRowActedOn_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("adding");
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << 0 << 1 << false;
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << 2 << 1 << false;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 0 << 2 << false;
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 2 << 0 << false;
    QTest::newRow("ctrl+down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << 1 << 2 << false;
    QTest::newRow("ctrl+end while adding") << int(Qt::Key_End) << int(Qt::ControlModifier) << 0 << 2 << true;
}

void TestUnifiedPayments::keysMoveTheRowActedOn()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, adding);
    DbConnection::current().execute(QStringLiteral(
        "INSERT INTO DSDF付款记录New (名称, 对象类型, 项目, 付款日期, 金额, 摘要, CzyDH, updatedate, 管理处) VALUES"
        " ('统一付款', '业主', '201', '2026-11-15', 40, '代付水费', '1001', '2026-11-15', '01')"));
    OpenTab();
    QTableView *g = Grid();
    QCOMPARE(GridRows(g), 3);
    const qint64 fromKey = GridData(g, from, 0, UnifiedPaymentModel::KeyRole).toLongLong();
    const qint64 toKey = GridData(g, to, 0, UnifiedPaymentModel::KeyRole).toLongLong();
    const QVariantList fromStored = Stored(fromKey, {QStringLiteral("摘要")});
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(from, 1)).center());
    QCOMPARE(Box(4)->text(), Cell(from, 4));
    if (adding)
        Button(0)->click();
    g->setFocus();
    QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(GridCurrentRow(g), to);
    QCOMPARE(g->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(g->selectionModel()->selectedRows().first().row(), to);
    QCOMPARE(Box(4)->text(), Cell(to, 4));
    QCOMPARE(Box(1)->text(), Cell(to, 2));
    QCOMPARE(Combo("Combo10")->currentText(), Cell(to, 1));
    QCOMPARE(Button(0)->text(), adding ? QStringLiteral("取消") : QStringLiteral("新增"));
    if (adding)
        return;

    Box(2)->setText(QStringLiteral("改用途"));
    Button(1)->click();
    QCOMPARE(m_prompts->lastText(), kUnifiedChanged);
    QCOMPARE(Stored(toKey, {QStringLiteral("摘要")}), QVariantList{QStringLiteral("改用途")});
    QCOMPARE(Stored(fromKey, {QStringLiteral("摘要")}), fromStored);

    // The save listed the month afresh, in the same order.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(from, 1)).center());
    g->setFocus();
    QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    m_prompts->clear();
    m_prompts->answers = {MsgAnswer::Yes};
    Button(4)->click();
    QCOMPARE(m_prompts->messages.first().text, UnifiedDeleteQuestion(to + 1));
    auto count = [](qint64 k) {
        return Sql1(QStringLiteral("SELECT COUNT(*) FROM DSDF付款记录New WHERE FK_ID = ?"), {k}).toInt();
    };
    QCOMPARE(count(toKey), 0);
    QCOMPARE(count(fromKey), 1);
}
