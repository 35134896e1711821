/*
 * Implements the payments tab. The constructor builds a grid over a LedgerRowModel and a button
 * panel whose clicks call member handlers. LoadPayments fills the model with the rows of the
 * host's chosen party and month. The payment, write-off and correction buttons check that a party
 * is chosen, then run a factory-built dialog with a context read from the host at the click.
 * Voiding and correcting touch the database first; when the payment is gone, they reload the grid
 * and the host's advance balance.
 */
#include "shell/payments_tab.h"

#include "common/db_connection.h"
#include "shell/input/current_row_follower.h"
#include "shell/ledger_grid.h"
#include "shell/ledger_host.h"
#include "shell/payment_dialog_factory.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace {

// The party window's error box.
void ShowError(const DbError &e)
{
    showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
}

} // namespace

PaymentsTab::PaymentsTab(PaymentParty party, const Names &names, LedgerHost &host, LedgerOpener &opener,
                         PaymentDialogFactory &dialogs, QWidget *parent)
    : QWidget(parent), m_party(std::move(party)), m_host(host), m_opener(opener), m_dialogs(dialogs)
{
    setFont(YaHei9());
    // The model's columns come from the party's ledger, so each party window shows its own
    // columns.
    m_model = new LedgerRowModel(LedgerColumns(m_party.ledger), this);
    m_grid = MakeLedgerGrid(this, names.grid, m_model);
    // 修改 and 删除 act on the highlighted payment: it keeps its highlight.
    GuardHighlight(m_grid);
    connect(m_grid, &QTableView::clicked, this, [this] { selectCurrentPayment(); });

    m_panel = new QWidget(this);
    m_panel->setObjectName(names.panel);
    m_panel->resize(Twips(12000), Twips(600));
    auto *row = new QHBoxLayout(m_panel);
    row->addStretch();
    // Each call adds one button after the stretch, in call order, and connects its click to the
    // given member handler.
    auto button = [&](const QString &name, const QString &caption, void (PaymentsTab::*handler)()) {
        auto *b = new QPushButton(caption, m_panel);
        b->setObjectName(name);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    // Exactly one of the two 代收代付 calls runs, placing that button before or after 预收支付.
    if (names.writeOffFirst)
        button(names.writeOffButton, QStringLiteral("代收代付"), &PaymentsTab::openWriteOff);
    button(names.advanceButton, QStringLiteral("预收支付"), &PaymentsTab::payFromAdvance);
    if (!names.writeOffFirst)
        button(names.writeOffButton, QStringLiteral("代收代付"), &PaymentsTab::openWriteOff);
    button(names.correctButton, QStringLiteral("修改"), &PaymentsTab::correctSelectedPayment);
    button(names.voidButton, QStringLiteral("删除"), &PaymentsTab::voidSelectedPayment);
    button(names.exportButton, QStringLiteral("输出到Excel"), &PaymentsTab::exportGrid);
    button(names.exitButton, QStringLiteral("退出"), &PaymentsTab::closeWindow);
}

void PaymentsTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid and panel are laid out again on every resize of the tab.
    LayOutLedgerPage(this, m_grid, m_panel);
}

void PaymentsTab::InitPaymentGrid()
{
    InitLedgerGrid(m_grid);
}

void PaymentsTab::ClearGrid()
{
    m_model->clear();
}

bool PaymentsTab::LoadPayments()
{
    const ChosenParty party = m_host.LedgerParty();
    // With no party chosen, the grid is emptied and the call counts as a success.
    if (!party.isChosen()) {
        ClearGrid();
        return true;
    }
    LedgerRows rows;
    try {
        // Rows are read into a local list first, so a failed read leaves the model as it was.
        rows = LoadLedgerRows(m_party.ledger, party.key, m_host.LedgerMonth());
    } catch (const DbError &e) {
        ShowError(e);
        return false;
    }
    m_model->setRows(std::move(rows));
    // The first row is highlighted, so that 修改 and 删除 have a payment without a click.
    SelectGridRow(m_grid, 0);
    selectCurrentPayment();
    return true;
}

void PaymentsTab::selectCurrentPayment()
{
    SelectGridRow(m_grid, CurrentGridRow(m_grid));
}

void PaymentsTab::voidSelectedPayment()
{
    const int row = CurrentGridRow(m_grid);
    // An empty grid or no current row shows the ledger's choose message instead.
    if (m_model->rowCount() == 0 || row < 0) {
        showInfo(m_party.ledger.chooseVoidMessage);
        return;
    }
    if (!confirm(m_party.confirmVoid, QStringLiteral("系统提示"), m_party.ledger.voidConfirmIcon))
        return;
    try {
        // The key comes from the model row the user chose; the host's advance balance is refreshed
        // on both the gone path and the success path.
        if (VoidLedgerRecord(m_party.ledger, m_model->row(row).key) == LedgerWrite::Gone) {
            // Voided by somebody else meanwhile: say so and show what is left.
            showInfo(kRecordGoneVoid);
            LoadPayments();
            m_host.RefreshAdvanceBalance();
            return;
        }
    } catch (const DbError &e) {
        ShowError(e);
        return;
    }
    // The row is removed locally instead of reloading; the last row empties the whole model.
    if (m_model->rowCount() == 1)
        ClearGrid();
    else
        m_model->removeRowAt(row);
    m_host.RefreshAdvanceBalance();
    // The row that is now current is highlighted again after the removal.
    selectCurrentPayment();
    showInfo(m_party.ledger.voidedMessage);
}

void PaymentsTab::exportGrid()
{
    ExportWindow::exportModal(m_grid, this);
}

void PaymentsTab::closeWindow()
{
    m_host.CloseLedgerWindow();
}

bool PaymentsTab::PartyChosen() const
{
    if (m_host.LedgerParty().isChosen())
        return true;
    showInfo(m_party.choosePartyMessage);
    return false;
}

// Read at each click, so a dialog always gets the window's present party, month and office.
PaymentDialogContext PaymentsTab::Context() const
{
    const ChosenParty party = m_host.LedgerParty();
    return {party.key, party.name, m_host.LedgerMonthText(), m_host.LedgerOffice()};
}

void PaymentsTab::payFromAdvance()
{
    if (!PartyChosen())
        return;
    m_dialogs.advancePayment(Context(), m_opener, this)->exec();
}

void PaymentsTab::openWriteOff()
{
    if (!PartyChosen())
        return;
    m_dialogs.writeOff(Context(), m_opener, this)->exec();
}

void PaymentsTab::correctSelectedPayment()
{
    if (!PartyChosen())
        return;
    const int row = CurrentGridRow(m_grid);
    // Without a current row, the correction ends quietly, with no message.
    if (m_model->rowCount() == 0 || row < 0)
        return;
    const PaymentDialogContext context = Context();
    std::optional<LedgerRow> stored;
    try {
        // The payment as stored, not as the grid shows it: codes that their lists
        // may no longer hold, and whatever changed since the list was read.
        stored = LoadLivePayment(m_party, context.partyKey, m_model->row(row).key);
    } catch (const DbError &e) {
        ShowError(e);
        return;
    }
    // No stored payment means it was removed meanwhile, so the grid and balance are reloaded
    // instead of opening the dialog.
    if (!stored) {
        showInfo(kRecordGoneChange);
        LoadPayments();
        m_host.RefreshAdvanceBalance();
        return;
    }
    // The dialog runs modally and is destroyed when exec returns, at the end of this statement.
    m_dialogs.correction(context, *stored, m_opener, this)->exec();
}
