/*
 * Sets up the other-party income and expense window: two OtherLedgerPage tabs, one for receipts
 * and one for payments, each built from its own policy and set of object names. load runs once
 * from the constructor. It fills periods and grids, takes the office lists from the user's office
 * scope, loads item trees and code lists, then loads both grids and person lists. The window keeps
 * the department whose staff fill the person lists: an office pick on either tab resets it and
 * refills both tabs, while at opening each tab gets the staff of the office its shown row belongs
 * to. Database failures show in a box and end the step they hit.
 */
#include "other/other_ledger_window.h"

#include "common/code_list.h"
#include "common/db_error.h"
#include "common/item_categories.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/other_ledger.h"
#include "common/prompts.h"
#include "other/other_ledger_page.h"
#include "shell/code_list_combo.h"
#include "shell/input/tab_keys.h"
#include "shell/input/wheel_guard.h"
#include "shell/input/window_keys.h"
#include "shell/item_tree.h"
#include "shell/mdi_center.h"
#include "shell/ui_units.h"

#include <QComboBox>
#include <QHash>
#include <QTabWidget>

namespace {

// Object names for the receipts tab's controls; each one differs from its counterpart in
// PaymentNames.
LedgerTabNames ReceiptNames()
{
    LedgerTabNames n;
    n.grid = QStringLiteral("MSFlexGrid1");
    n.panel = QStringLiteral("Panel1");
    n.nameBox = QStringLiteral("Text1");
    n.itemBox = QStringLiteral("Text2");
    n.itemButton = QStringLiteral("Command1");
    n.itemTree = QStringLiteral("TreeView2");
    n.amountBox = QStringLiteral("Text3");
    n.datePicker = QStringLiteral("DTPicker2");
    n.invoiceTypeCombo = QStringLiteral("Combo2");
    n.invoiceNoBox = QStringLiteral("Text4");
    n.summaryBox = QStringLiteral("Text7");
    n.methodCombo = QStringLiteral("Combo3");
    n.voucherBox = QStringLiteral("Text5");
    n.personCombo = QStringLiteral("Combo1");
    n.remarkBox = QStringLiteral("Text8");
    n.addButton = QStringLiteral("Command5");
    n.saveButton = QStringLiteral("Command2");
    n.voidButton = QStringLiteral("Command3");
    n.exportButton = QStringLiteral("Command4");
    n.exitButton = QStringLiteral("Command6");
    return n;
}

LedgerTabNames PaymentNames()
{
    LedgerTabNames n;
    n.grid = QStringLiteral("MSFlexGrid2");
    n.panel = QStringLiteral("Panel2");
    n.nameBox = QStringLiteral("Text6");
    n.itemBox = QStringLiteral("Text9");
    n.itemButton = QStringLiteral("Command7");
    n.itemTree = QStringLiteral("TreeView1");
    n.amountBox = QStringLiteral("Text10");
    n.datePicker = QStringLiteral("DTPicker1");
    n.invoiceTypeCombo = QStringLiteral("Combo5");
    n.invoiceNoBox = QStringLiteral("Text11");
    n.summaryBox = QStringLiteral("Text13");
    n.methodCombo = QStringLiteral("Combo6");
    n.voucherBox = QStringLiteral("Text12");
    n.personCombo = QStringLiteral("Combo4");
    n.remarkBox = QStringLiteral("Text14");
    n.addButton = QStringLiteral("Command11");
    n.saveButton = QStringLiteral("Command10");
    n.voidButton = QStringLiteral("Command9");
    n.exportButton = QStringLiteral("Command8");
    n.exitButton = QStringLiteral("Command12");
    return n;
}

// Bar names in OtherBarNames order: period label, year list, month list, refresh button, office
// list, period box.
const OtherBarNames kReceiptBar{QStringLiteral("收款年月"), QStringLiteral("Combo9"), QStringLiteral("Combo10"),
                                QStringLiteral("Command13"), QStringLiteral("Combo7"), QStringLiteral("Text15")};
const OtherBarNames kPaymentBar{QStringLiteral("付款年月"), QStringLiteral("Combo11"), QStringLiteral("Combo12"),
                                QStringLiteral("Command14"), QStringLiteral("Combo8"), QStringLiteral("Text16")};

} // namespace

OtherLedgerWindow::OtherLedgerWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm其他收支管理"));
    setWindowTitle(QStringLiteral("其他收支管理"));
    setFont(YaHei9());
    setFixedSize(Twips(11475), Twips(8835));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setGeometry(Twips(150), Twips(90), Twips(11175), Twips(8655));
    // The pages get no parent here; addTab reparents them into the tab widget, which then owns
    // them.
    m_receipts = new OtherLedgerPage(OtherReceiptPolicy(), ReceiptNames(), kReceiptBar);
    m_payments = new OtherLedgerPage(OtherPaymentPolicy(), PaymentNames(), kPaymentBar);
    m_tabs->addTab(m_receipts, QStringLiteral("收款记录"));
    m_tabs->addTab(m_payments, QStringLiteral("付款记录"));

    for (OtherLedgerPage *page : {m_receipts, m_payments}) {
        // page is captured so that the pick is handled for the tab it came from.
        connect(page, &OtherLedgerPage::officePicked, this, [this, page] { officeChosen(page); });
        connect(page, &OtherLedgerPage::closeRequested, this, [this] { closeWindow(); });
    }
    GuardWheel(this);
    WindowKeys::install(this);
    SwitchTabsByKeys(this, m_tabs);
    load();
}

void OtherLedgerWindow::showError(const DbError &e)
{
    showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
}

void OtherLedgerWindow::load()
{
    for (OtherLedgerPage *page : {m_receipts, m_payments})
        page->initPeriod();
    // The receipts tab is the one shown first.
    m_tabs->setCurrentIndex(0);
    m_receipts->Tab()->InitGrid();
    m_payments->Tab()->InitGrid();
    // Until an office is picked the person lists hold "无" alone, so that a row shown
    // meanwhile adds its person behind it and an emptied panel never preselects one.
    for (OtherLedgerPage *page : {m_receipts, m_payments})
        FillCodeListCombo(page->Tab()->PersonCombo(), {CodeListEntry::none()});
    // The login department supplies the staff until an office's own department replaces it.
    m_deptCode = CurrentDeptCode;
    // A granted office that cannot be read ends the office lists there; the offices
    // read before it stay to be worked in, so the loading goes on after its box.
    const OfficeScopeRead offices = ReadOfficeScope(m_deptCode, CurrentUserId);
    // The lists are filled before the error box, so the offices read before a failure can still be
    // picked.
    loadOfficeLists(offices.offices);
    if (offices.error)
        showError(*offices.error);
    // A failure in the item trees or code lists ends load here, before either grid is loaded.
    try {
        loadItemTrees();
        loadCodeLists();
    } catch (const DbError &e) {
        showError(e);
        return;
    }
    if (offices.offices.isEmpty()) {
        // After a failed read the box has said why the list is empty.
        if (!offices.error)
            showInfo(QStringLiteral("无专项权限!"));
        // Without offices the ledgers stay empty, and neither tab can add, save, void or export.
        m_receipts->lockEditing();
        m_payments->lockEditing();
        return;
    }
    // The grids load only with at least one office; with none chosen yet, each load covers every
    // listed office.
    m_receipts->Tab()->LoadGrid();
    m_payments->Tab()->LoadGrid();
    loadStaffOfShownOffices();
}

void OtherLedgerWindow::loadStaffOfShownOffices()
{
    // A first row puts its office into its tab's office list. Each tab's person list
    // then holds the staff of the office that tab shows, so that the row on show and
    // a save of it find their person among that office's staff; a tab with no row
    // takes the staff of the other tab's office, as a pick of it would give. The
    // panels keep the rows they show.
    try {
        OtherLedgerPage *const pages[] = {m_receipts, m_payments};
        QString depts[2];
        for (int i = 0; i < 2; ++i)
            if (pages[i]->OfficeCombo()->currentIndex() >= 0)
                depts[i] = OfficeDepartment(pages[i]->chosenOffice()); // empty: said when picked
        // The receipts tab's department comes first: if receipts shows office A and payments shows
        // no row, both tabs get A's department.
        const QString firstDept = !depts[0].isEmpty() ? depts[0] : depts[1];
        // No tab has a chosen office with a department, so both person lists keep 无 alone.
        if (firstDept.isEmpty())
            return;
        for (int i = 0; i < 2; ++i)
            if (pages[i]->OfficeCombo()->currentIndex() < 0)
                depts[i] = firstDept;
        // Each department's staff is read once, and both before either list changes.
        QHash<QString, QVector<CodeListEntry>> staffOf;
        // When both tabs share a department D, the hash reads D's staff once and both lists take
        // it.
        for (const QString &dept : depts)
            if (!dept.isEmpty() && !staffOf.contains(dept))
                staffOf.insert(dept, DepartmentStaffEntries(dept));
        // As a pick would, m_deptCode takes the department that the tabs' shared lists now follow.
        m_deptCode = firstDept;
        for (int i = 0; i < 2; ++i) {
            if (depts[i].isEmpty())
                continue;
            FillCodeListCombo(pages[i]->Tab()->PersonCombo(), staffOf.value(depts[i]));
            // Only a tab that has rows gets a GridClick after its list is refilled; an empty tab
            // just gets the list.
            if (pages[i]->Tab()->Model()->rowCount() > 0)
                pages[i]->Tab()->GridClick();
        }
    } catch (const DbError &e) {
        showError(e);
    }
}

void OtherLedgerWindow::loadOfficeLists(const QVector<OfficeEntry> &offices)
{
    QStringList entries;
    for (const OfficeEntry &office : offices)
        entries << office.text();
    m_receipts->setOffices(entries);
    m_payments->setOffices(entries);
}

void OtherLedgerWindow::loadItemTrees()
{
    ItemTreeOptions income;
    // Both trees sort by name below their top; they differ only in the top, 收入 for receipts and 支出
    // for payments.
    income.tops = {QStringLiteral("收入")};
    income.order = ItemTreeOptions::SecondKey::Name;
    ItemTreeOptions expense = income;
    expense.tops = {QStringLiteral("支出")};
    LoadItemTree(m_payments->Tab()->ItemPicker(), expense);
    LoadItemTree(m_receipts->Tab()->ItemPicker(), income);
}

void OtherLedgerWindow::loadCodeLists()
{
    const QVector<CodeListEntry> invoiceTypes = LoadCodeListEntries(CodeListTable::InvoiceTypes);
    const QVector<CodeListEntry> methods = LoadCodeListEntries(CodeListTable::ReceiptMethods);
    for (OtherLedgerPage *page : {m_receipts, m_payments}) {
        // No entry is chosen until the panel is first emptied.
        FillCodeListCombo(page->Tab()->InvoiceTypeCombo(), invoiceTypes);
        // An index of -1 leaves no invoice type chosen, even though the list has entries.
        page->Tab()->InvoiceTypeCombo()->setCurrentIndex(-1);
        FillCodeListCombo(page->Tab()->MethodCombo(), methods);
        page->Tab()->MethodCombo()->setCurrentIndex(-1);
    }
}

void OtherLedgerWindow::officeChosen(OtherLedgerPage *page)
{
    QComboBox *offices = page->OfficeCombo();
    // A pick that leaves no entry chosen does nothing.
    if (offices->currentIndex() < 0)
        return;
    try {
        m_deptCode = OfficeDepartment(page->chosenOffice());
        if (m_deptCode.isEmpty()) {
            showInfo(QStringLiteral("管理处对应的部门没有设置，请检查！"));
            // The pick is undone, so loads again cover every office, and the person lists keep the
            // staff they had.
            offices->setCurrentIndex(-1);
            return;
        }
        // The staff go to both tabs, whichever tab the pick came from.
        loadStaffLists();
    } catch (const DbError &e) {
        showError(e);
    }
}

void OtherLedgerWindow::loadStaffLists()
{
    const QVector<CodeListEntry> staff = DepartmentStaffEntries(m_deptCode);
    FillCodeListCombo(m_receipts->Tab()->PersonCombo(), staff);
    FillCodeListCombo(m_payments->Tab()->PersonCombo(), staff);
    // Both panels are emptied, so neither keeps a person from the previous department's list.
    m_receipts->Tab()->ClearPanel();
    m_payments->Tab()->ClearPanel();
}

void OtherLedgerWindow::closeWindow()
{
    CloseTaskWindow(this);
}

void OtherLedgerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centring happens at the first show only, so a window the user has moved stays put when it is
    // shown again.
    if (!m_placed) {
        m_placed = true;
        CenterInMdiClient(this);
    }
}
