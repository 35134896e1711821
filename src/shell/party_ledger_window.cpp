/*
 * Builds the frame shared by the party ledger windows and drives its party choice. The constructor
 * places controls at twip positions taken from a PartyWindowSpec, creates the receipts, advances
 * and payments tabs, and connects the navigator's scopeChosen and partyChosen signals. The derived
 * window must call load() once its own tabs exist: it resets every view, then fills the period
 * lists, the navigator and the lookup combos. Choosing a scope forgets the shown party. Choosing a
 * party loads both ledger grids and then the payments grid, and empties all of them if any load
 * fails. The chosen party is kept in m_party, which the tabs read through the LedgerHost
 * overrides.
 */
#include "shell/party_ledger_window.h"

#include "common/db_connection.h"
#include "common/item_categories.h"
#include "common/prompts.h"
#include "shell/code_list_combo.h"
#include "shell/input/tab_keys.h"
#include "shell/input/wheel_guard.h"
#include "shell/input/window_keys.h"
#include "shell/item_tree.h"
#include "shell/keep_maximised.h"
#include "shell/login_status_bar.h"
#include "shell/mdi_center.h"
#include "shell/period_combos.h"
#include "shell/twips_layout.h"
#include "shell/ui_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

PartyLedgerWindow::PartyLedgerWindow(const PartyWindowSpec &design, std::unique_ptr<PartyNavigator> navigator,
                                     PaymentDialogFactory &dialogs, QWidget *parent)
    : QWidget(parent), m_navigator(std::move(navigator))
{
    setObjectName(design.objectName);
    // Parented to the window, so Qt deletes it along with the window.
    new KeepMaximised(this);
    setWindowTitle(design.title);
    setFont(YaHei9());
    resize(Twips(design.widthTwips), Twips(design.heightTwips));

    MakeLabel(this, QStringLiteral("代收代付"), 120, 255);
    m_year = Place(new QComboBox(this), QStringLiteral("Combo11"), 885, 195, 975, 300);
    MakeLabel(this, QStringLiteral("年"), 1900, 255);
    m_month = Place(new QComboBox(this), QStringLiteral("Combo12"), 2280, 195, 735, 300);
    MakeLabel(this, QStringLiteral("月"), 3060, 255);
    MakeLabel(this, design.navigatorCaption, design.navigatorCaptionLeftTwips, 780);
    m_list = Place(new QComboBox(this), QStringLiteral("Combo1"), 855, 720, 2790, 300);
    m_tree = Place(new QTreeWidget(this), QStringLiteral("TreeView1"), 45, 1200, 3630, 6225);
    m_tree->setHeaderHidden(true);

    m_balanceBox = Place(new QWidget(this), QStringLiteral("Picture1"), 60, 7560, 3630, 975);
    MakeLabel(m_balanceBox, QStringLiteral("预收余额"), 60, 150);
    m_balance = Place(new QLineEdit(m_balanceBox), QStringLiteral("Text6"), 1020, 105, 2025, 300);
    m_balance->setReadOnly(true);
    m_showFormer = Place(new QCheckBox(design.showFormerCaption, m_balanceBox), QStringLiteral("Check1"), 60, 560,
                         2250, 300);
    m_exit = Place(new QPushButton(QStringLiteral("退出"), m_balanceBox), design.exitButton, 2400, 540, 1095, 345);
    connect(m_exit, &QPushButton::clicked, this, [this] { CloseLedgerWindow(); });

    // Hidden holder of the window's month, the year text followed directly by the month text (see
    // takePeriod). LedgerMonth, CurrentMonthText and RefreshAdvanceBalance all read it.
    m_period = new QLineEdit(this);
    m_period->setObjectName(QStringLiteral("Text9"));
    m_period->hide();

    m_tabs = Place(new QTabWidget(this), QStringLiteral("SSTab1"), 3750, 105, 12570, design.tabsHeightTwips);
    // Both ledger tabs get the window itself as host, so month, office and party reach them
    // through the overrides in this class.
    m_receipts = new LedgerTab(design.receipts, ReceiptTabNames(), *this);
    m_advances = new LedgerTab(design.advances, AdvanceTabNames(), *this);
    m_tabs->addTab(m_receipts, QStringLiteral("收款记录"));
    m_tabs->addTab(m_advances, QStringLiteral("预收记录"));
    m_paymentsTab = new PaymentsTab(design.payments, design.paymentNames, *this, *this, dialogs);
    m_tabs->addTab(m_paymentsTab, QStringLiteral("付款记录"));

    m_status = MakeLoginStatusBar(this);

    // If the navigator kept a Qt parent, that parent would delete it as well as the unique
    // pointer.
    m_navigator->setParent(nullptr); // owned by the window through the unique pointer
    m_navigator->attach({m_list, m_tree, m_showFormer, this});
    // Lambdas tied to this window as context, so the connections end when the window is destroyed.
    connect(m_navigator.get(), &PartyNavigator::scopeChosen, this, [this] { scopeAccepted(); });
    connect(m_navigator.get(), &PartyNavigator::partyChosen, this,
            [this](const ChosenParty &party) { partyChosen(party); });
    GuardWheel(this);
    WindowKeys::install(this);
    SwitchTabsByKeys(this, m_tabs);
}

void PartyLedgerWindow::ShowError(const DbError &e)
{
    // Static, so the navigator and the derived windows can report a DbError the same way.
    showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
}

void PartyLedgerWindow::load()
{
    FillLoginStatusBar(m_status);
    m_balance->clear();
    clearPartyViews();
    m_period->clear();
    InitPeriodCombos();

    m_receipts->InitGrid();
    m_advances->InitGrid();
    m_paymentsTab->InitPaymentGrid();
    m_tabs->setCurrentIndex(0);
    // The tabs stay disabled until scopeAccepted or a successful partyChosen enables them.
    m_tabs->setEnabled(false);
    for (LedgerTab *tab : {m_receipts, m_advances}) {
        tab->SetParty({});
        tab->ClearPanel();
    }
    // Hidden until a scope is accepted; showPanelExit then swaps it in for the exit button under
    // the tree.
    m_receipts->ExitButton()->hide();

    // Each loader below catches its own DbError. A failing list is reported, and the loaders after
    // it still run.
    m_navigator->load();
    LoadItemPickerTree();
    LoadInvoiceTypeCombos();
    LoadReceiptMethodCombos();
    LoadOperatorCombos();
}

void PartyLedgerWindow::InitPeriodCombos()
{
    FillPeriodCombos(m_year, m_month, m_period);
}

void PartyLedgerWindow::LoadItemPickerTree()
{
    try {
        ItemTreeOptions picker;
        picker.tops = {QStringLiteral("收入"), QStringLiteral("代收代付")};
        picker.order = ItemTreeOptions::SecondKey::Name;
        // fillItemLists runs inside the try, so a DbError from the derived window's lists is shown
        // like the frame's own.
        LoadItemTree(m_receipts->ItemPicker(), picker);
        fillItemLists();
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void PartyLedgerWindow::LoadInvoiceTypeCombos()
{
    try {
        // One read of the code list fills the combos on both tabs.
        const QVector<CodeListEntry> entries = LoadCodeListEntries(CodeListTable::InvoiceTypes);
        FillCodeListCombo(m_receipts->InvoiceTypeCombo(), entries);
        FillCodeListCombo(m_advances->InvoiceTypeCombo(), entries);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void PartyLedgerWindow::LoadReceiptMethodCombos()
{
    try {
        const QVector<CodeListEntry> entries = LoadCodeListEntries(CodeListTable::ReceiptMethods);
        FillCodeListCombo(m_receipts->MethodCombo(), entries);
        FillCodeListCombo(m_advances->MethodCombo(), entries);
        fillMethodLists(entries);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void PartyLedgerWindow::LoadOperatorCombos()
{
    try {
        const QVector<CodeListEntry> entries = OperatorEntries();
        for (QComboBox *c : {m_receipts->PersonCombo(), m_advances->PersonCombo()})
            FillCodeListCombo(c, entries);
        fillOperatorLists(entries);
    } catch (const DbError &e) {
        ShowError(e);
    }
}

QString PartyLedgerWindow::CurrentMonthText() const
{
    return m_period->text();
}

PeriodMonth PartyLedgerWindow::LedgerMonth() const
{
    // Unparsable text gives a default PeriodMonth rather than an error. This includes the empty
    // text that load() leaves before any period is taken.
    return PeriodMonth::fromText(m_period->text()).value_or(PeriodMonth());
}

void PartyLedgerWindow::ForgetParty()
{
    // Unlike forgetShownParty, this also empties every grid, payments included, and always empties
    // the panels.
    m_party = {};
    for (LedgerTab *tab : {m_receipts, m_advances}) {
        tab->SetParty({});
        tab->SetBrowseMode();
        tab->ClearPanel();
        tab->ClearGrid();
    }
    m_balance->clear();
    clearPartyViews();
    m_paymentsTab->ClearGrid();
}

void PartyLedgerWindow::forgetShownParty(Panels panels)
{
    m_party = {};
    for (LedgerTab *tab : {m_receipts, m_advances}) {
        tab->SetParty({});
        tab->SetBrowseMode();
        if (panels == Panels::Emptied)
            tab->ClearPanel();
    }
    m_balance->clear();
    clearPartyViews();
}

void PartyLedgerWindow::takePeriod()
{
    // No separator is added; the window's month is the two combo texts joined together.
    m_period->setText(m_year->currentText() + m_month->currentText());
}

void PartyLedgerWindow::setTabsEnabled(bool enabled)
{
    m_tabs->setEnabled(enabled);
}

void PartyLedgerWindow::showPanelExit()
{
    m_receipts->ExitButton()->show();
    m_exit->hide();
}

void PartyLedgerWindow::scopeAccepted()
{
    m_tabs->setEnabled(true);
    // Accepting a scope enables the tabs even with no party chosen yet.
    showPanelExit();
    // The party and lists of another scope must not stay on show: a save would
    // then write them under the new office.
    ForgetParty();
    // Called after ForgetParty, so the derived window's hook sees no party.
    scopeChanged();
}

void PartyLedgerWindow::partyChosen(const ChosenParty &party)
{
    // A chosen party's lists fill the panels from their first rows, and only a panel
    // left without a row is emptied: each box is then written once.
    forgetShownParty(party.isChosen() ? Panels::Kept : Panels::Emptied);
    // The period is taken before the no-party check, so it is updated even when the choice is
    // cleared.
    if (m_navigator->partyTakesPeriod())
        takePeriod();
    if (!party.isChosen()) {
        m_receipts->ClearGrid();
        m_advances->ClearGrid();
        m_paymentsTab->ClearGrid();
        return;
    }
    m_party = party;
    m_receipts->SetParty(party);
    m_advances->SetParty(party);
    // The first list that cannot be read ends the choice, with the tabs left as they
    // were. No grid may then show the rows of the party shown before under the new
    // one's name, where a change or void would act on them: the grids are emptied.
    for (LedgerTab *tab : {m_receipts, m_advances}) {
        // Failed ends the choice. NoRow only empties that tab's panel, because a panel with rows
        // is filled from its first row.
        const LedgerTab::Load load = tab->LoadGrid();
        if (load == LedgerTab::Load::Failed) {
            EmptyPartyLists();
            return;
        }
        if (load == LedgerTab::Load::NoRow)
            tab->ClearPanel();
    }
    // The payments grid loads only after both ledger grids have succeeded.
    if (!m_paymentsTab->LoadPayments()) {
        EmptyPartyLists();
        return;
    }
    // The balance is refreshed and the tabs enabled only when all three lists have loaded.
    RefreshAdvanceBalance();
    m_tabs->setEnabled(true);
}

void PartyLedgerWindow::EmptyPartyLists()
{
    for (LedgerTab *tab : {m_receipts, m_advances}) {
        tab->ClearGrid();
        tab->ClearPanel();
    }
    m_paymentsTab->ClearGrid();
}

void PartyLedgerWindow::ReloadPayments()
{
    m_paymentsTab->LoadPayments();
}

void PartyLedgerWindow::RefreshAdvanceBalance()
{
    // advanceBalance is an optional function in the receipts policy's traits. Without it, or
    // without a chosen party, the box is left empty.
    const auto balance = m_receipts->policy().traits().advanceBalance;
    if (!m_party.isChosen() || !balance) {
        m_balance->clear();
        return;
    }
    SetAdvanceBalance(balance(m_party.key, m_period->text()));
}

void PartyLedgerWindow::SetAdvanceBalance(const Money &balance)
{
    m_balance->setText(balance.toString());
}

void PartyLedgerWindow::CloseLedgerWindow()
{
    CloseTaskWindow(this);
}

void PartyLedgerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void PartyLedgerWindow::LayOut()
{
    const int statusHeight = m_status->sizeHint().height();
    m_status->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // Each step on its own; a step that would give a negative size is skipped.
    const int treeHeight = height() - m_tree->y() - m_balanceBox->height() - statusHeight;
    if (treeHeight > 0) {
        m_tree->resize(m_tree->width(), treeHeight);
        m_balanceBox->move(m_balanceBox->x(), m_tree->y() + treeHeight);
    }
    const int tabHeight = height() - m_tabs->y() - statusHeight;
    // The tabs take the width right of the tree, less a gap of 90 twips.
    const int tabWidth = width() - m_tree->x() - m_tree->width() - Twips(90);
    if (tabHeight > 0 && tabWidth > 0)
        m_tabs->resize(tabWidth, tabHeight);
}
