/*
 * Provides the owner window's payments tab: a read-only grid, with single-row selection, of the
 * chosen owner's payments for the window's month, and a button row below it. The tab reads owner,
 * month and office from its OwnerLedgerWindow, and asks it to refresh the advance balance after a
 * void. Voids and corrections first go to the database, and a payment gone meanwhile is reported
 * and the grid reloaded. Each dialog is created on the stack, filled through its public members
 * and run modally.
 */
#include "owner/owner_payments_tab.h"

#include "common/db_connection.h"
#include "owner/owner_advance_payment_dialog.h"
#include "owner/owner_payment_correction_dialog.h"
#include "owner/owner_window.h"
#include "owner/owner_writeoff_dialog.h"
#include "shell/ledger_grid.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The owner window's error box.
void ShowError(const DbError &e)
{
    showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
}

} // namespace

// m_party comes from OwnerPaymentParty once; its ledger part supplies the grid's columns, the row
// loads and the void messages.
OwnerPaymentsTab::OwnerPaymentsTab(OwnerLedgerWindow &window, QWidget *parent)
    : QWidget(parent), m_window(window), m_party(OwnerPaymentParty())
{
    setFont(YaHei9());
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid3"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->move(Twips(45), Twips(45));
    // A click on any cell selects the whole clicked row.
    connect(m_grid, &QTableWidget::cellClicked, this, [this] { selectCurrentPayment(); });

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Picture4"));
    m_panel->resize(Twips(12000), Twips(600));
    auto *row = new QHBoxLayout(m_panel);
    row->addStretch();
    // Buttons are added after the stretch, so they sit at the panel's right in the order of the
    // calls below.
    auto button = [&](const QString &name, const QString &caption, void (OwnerPaymentsTab::*handler)()) {
        auto *b = new QPushButton(caption, m_panel);
        b->setObjectName(name);
        row->addWidget(b);
        // handler is a member-function pointer captured by value and called on this tab.
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button(QStringLiteral("Command14"), QStringLiteral("预收支付"), &OwnerPaymentsTab::payFromAdvance);
    button(QStringLiteral("Command15"), QStringLiteral("代收代付"), &OwnerPaymentsTab::openWriteOff);
    button(QStringLiteral("Command17"), QStringLiteral("修改"), &OwnerPaymentsTab::correctSelectedPayment);
    button(QStringLiteral("Command13"), QStringLiteral("删除"), &OwnerPaymentsTab::voidSelectedPayment);
    button(QStringLiteral("Command12"), QStringLiteral("输出到Excel"), &OwnerPaymentsTab::exportGrid);
    button(QStringLiteral("Command16"), QStringLiteral("退出"), &OwnerPaymentsTab::closeWindow);
}

void OwnerPaymentsTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOutLedgerPage(this, m_grid, m_panel);
}

void OwnerPaymentsTab::InitPaymentGrid()
{
    InitLedgerGrid(m_grid, m_party.ledger);
}

void OwnerPaymentsTab::ClearGrid()
{
    m_grid->setRowCount(0);
}


void OwnerPaymentsTab::LoadPayments()
{
    ClearGrid();
    // With no owner chosen the grid stays empty and no query runs.
    const QString owner = m_window.OwnerId();
    if (owner.isEmpty())
        return;
    try {
        FillLedgerGrid(m_grid, m_party.ledger, LoadLedgerRows(m_party.ledger, owner, m_window.LedgerMonth()));
    } catch (const DbError &e) {
        ShowError(e);
        return;
    }
    // After a load the first row becomes current, so 修改 or 删除 without a click acts on it.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
    selectCurrentPayment();
}

void OwnerPaymentsTab::selectCurrentPayment()
{
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() == 0 || row < 0)
        return;
    m_grid->setCurrentCell(row, 0);
    m_grid->selectRow(row);
}

qint64 OwnerPaymentsTab::CurrentKey() const
{
    // The key is read from the grid's last column; with no current row the item is null and the
    // key is 0.
    const QTableWidgetItem *key = m_grid->item(m_grid->currentRow(), m_grid->columnCount() - 1);
    return key ? key->text().toLongLong() : 0;
}

void OwnerPaymentsTab::voidSelectedPayment()
{
    const int row = m_grid->currentRow();
    if (m_grid->rowCount() == 0 || row < 0) {
        showInfo(m_party.ledger.chooseVoidMessage);
        return;
    }
    if (!confirm(m_party.confirmVoid, QStringLiteral("系统提示"), m_party.ledger.voidConfirmIcon))
        return;
    try {
        if (VoidLedgerRecord(m_party.ledger, CurrentKey()) == LedgerWrite::Gone) {
            // Voided by somebody else meanwhile: say so and show what is left.
            showInfo(kRecordGoneVoid);
            LoadPayments();
            m_window.RefreshAdvanceBalance();
            return;
        }
    } catch (const DbError &e) {
        ShowError(e);
        return;
    }
    // Removing the only row clears the grid; otherwise just that row goes and the current row is
    // selected again below.
    if (m_grid->rowCount() == 1)
        ClearGrid();
    else
        m_grid->removeRow(row);
    // The advance balance is refreshed after every void, whether it succeeded or found the payment
    // gone.
    m_window.RefreshAdvanceBalance();
    selectCurrentPayment();
    showInfo(m_party.ledger.voidedMessage);
}

void OwnerPaymentsTab::exportGrid()
{
    ExportWindow::ExportModal(m_grid, this);
}

void OwnerPaymentsTab::closeWindow()
{
    m_window.CloseLedgerWindow();
}

bool OwnerPaymentsTab::OwnerChosen() const
{
    // An empty owner id means no owner is chosen; the party supplies the message shown.
    if (!m_window.OwnerId().isEmpty())
        return true;
    showInfo(m_party.choosePartyMessage);
    return false;
}

void OwnerPaymentsTab::payFromAdvance()
{
    if (!OwnerChosen())
        return;
    // The window serves both as the dialog's LedgerOpener and as the source of its inputs.
    OwnerAdvancePaymentDialog dialog(m_window, this);
    dialog.officeCode = m_window.OfficeCode();
    dialog.ownerId = m_window.OwnerId().toInt();
    dialog.ownerName = m_window.OwnerName();
    dialog.month = m_window.CurrentMonthText();
    dialog.exec();
}

void OwnerPaymentsTab::openWriteOff()
{
    if (!OwnerChosen())
        return;
    // The write-off dialog takes the window by pointer, and only the office and owner id are set.
    OwnerWriteOffDialog dialog(&m_window, this);
    dialog.officeCode = m_window.OfficeCode();
    dialog.ownerId = m_window.OwnerId().toInt();
    dialog.exec();
}

void OwnerPaymentsTab::correctSelectedPayment()
{
    if (!OwnerChosen())
        return;
    // With no payment selected 修改 does nothing, whereas 删除 tells the user to choose one.
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    const QString owner = m_window.OwnerId();
    std::optional<LedgerRow> stored;
    try {
        // The payment as stored, not as the grid shows it: every decimal of the
        // amount and codes that their lists may no longer hold.
        stored = LoadLivePayment(m_party, owner, CurrentKey());
    } catch (const DbError &e) {
        ShowError(e);
        return;
    }
    if (!stored) {
        showInfo(kRecordGoneChange);
        LoadPayments();
        m_window.RefreshAdvanceBalance();
        return;
    }
    OwnerPaymentCorrectionDialog dialog(m_window, this);
    dialog.ownerId = owner.toInt();
    dialog.ownerName = m_window.OwnerName();
    dialog.month = m_window.CurrentMonthText();
    dialog.paymentKey = qint32(stored->key);
    dialog.itemName = stored->itemName;
    dialog.itemCode = stored->itemCode;
    dialog.amount = stored->amount;
    // The stored date is passed as yyyy-MM-dd text, as the dialog's date member expects.
    dialog.date = stored->date.toString(QStringLiteral("yyyy-MM-dd"));
    // Invoice type, method and person are passed as their list text, so that codes no longer in
    // the lists still reach the dialog.
    dialog.invoiceType = stored->invoiceType.text();
    dialog.method = stored->method.text();
    dialog.payer = stored->person.text();
    dialog.invoiceNo = stored->invoiceNo;
    dialog.voucherNo = stored->voucherNo;
    dialog.summary = stored->summary;
    dialog.remark = stored->remark;
    dialog.exec();
}
