/*
 * Implements the modal dialog that pays a party from their advance receipts, built on a shared
 * PaymentForm plus an item button and a hidden item tree used as a pop-up. The first show centres
 * it on the primary screen and runs load(), which fills the name, balance and date, then the item
 * tree and three combos, each through LoadStep, which turns a DbError into a message box. Picking
 * a tree node whose key holds '$' fills the item field and keeps its code in the "Tag" property.
 * On 确定, Entry() gathers the form, and savePayment checks it, inserts it, refreshes the opener and
 * accepts.
 */
#include "shell/advance_payment_dialog.h"

#include "common/db_connection.h"
#include "shell/code_list_combo.h"
#include "shell/input/current_row_follower.h"
#include "shell/input/dialog_keys.h"
#include "shell/input/pop_up.h"
#include "shell/input/wheel_guard.h"
#include "shell/item_tree.h"
#include "shell/ledger_host.h"
#include "shell/payment_dialog_parts.h"
#include "shell/ui_units.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Name of the dynamic property on the item field that holds the picked item's code; Entry() reads
// it back.
const char *const kTag = "Tag";

} // namespace

// The opener is held by reference, so it must outlive the dialog.
AdvancePaymentDialog::AdvancePaymentDialog(PaymentParty party, Inputs inputs, LedgerOpener &opener, QWidget *parent)
    : QDialog(parent), m_party(std::move(party)), m_inputs(std::move(inputs)), m_opener(opener), m_form(this)
{
    setWindowTitle(m_party.advanceCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(YaHei9());
    setFixedSize(Twips(7665), Twips(4920));
    GuardWheel(this);

    m_itemButton = new QPushButton(this);
    m_itemButton->setObjectName(QStringLiteral("Command1"));
    m_itemButton->setFixedWidth(Twips(300));
    m_itemButton->setText(QStringLiteral("…"));
    m_form.placeItemButton(m_itemButton);
    connect(m_itemButton, &QPushButton::clicked, this, [this] { toggleItemTree(); });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->resize(Twips(3200), Twips(2400));
    m_tree->hide();
    // Enter on the highlighted node picks it as a click does; moving the highlight
    // alone picks nothing.
    ChooseTreeNodes(m_tree, CurrentRowFollower::Moves::Ignore, [this](QTreeWidgetItem *node) { itemPicked(node); });

    connect(m_form.ok, &QPushButton::clicked, this, [this] { savePayment(); });
    connect(m_form.cancel, &QPushButton::clicked, this, [this] { cancelDialog(); });
    // The dialog closes on 取消 and its close box; Escape closes the open item tree.
    MakePopUp(m_tree, m_itemButton);
    DialogKeys::install(this);
}

void AdvancePaymentDialog::showEvent(QShowEvent *event)
{
    // It opens centred on the screen, not on the main window.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // m_loaded stops a second show from reloading the combos and tree.
    if (!m_loaded)
        load();
    QDialog::showEvent(event);
}

void AdvancePaymentDialog::load()
{
    // Set before the steps run, so a load that fails part-way is not retried on the next show, and
    // a direct call from a test also prevents the automatic one.
    m_loaded = true;
    const Inputs &in = m_inputs;
    m_form.name->setText(in.partyName);
    m_form.balance->setText(m_party.advanceBalance(in.partyKey, in.month).toString());
    m_form.date->setDate(appClock().today());
    // Each step reports its own failure; a party may skip the steps after it.
    for (bool (AdvancePaymentDialog::*step)() : {&AdvancePaymentDialog::LoadItemPickerTree,
                                                 &AdvancePaymentDialog::LoadOperatorCombos,
                                                 &AdvancePaymentDialog::LoadInvoiceTypeCombos,
                                                 &AdvancePaymentDialog::LoadReceiptMethodCombos}) {
        if (!(this->*step)() && m_party.advanceLoadStopsAtError)
            return;
    }
}

bool AdvancePaymentDialog::LoadStep(const std::function<void()> &step)
{
    // Only DbError is turned into a message and false; any other exception passes to the caller.
    try {
        step();
        return true;
    } catch (const DbError &e) {
        showInfo(m_party.advanceLoadError.text(e));
        return false;
    }
}

bool AdvancePaymentDialog::LoadItemPickerTree()
{
    return LoadStep([this] {
        ItemTreeOptions options;
        options.tops = {QStringLiteral("支出")};
        options.order = ItemTreeOptions::SecondKey::Code;
        LoadItemTree(m_tree, options);
    });
}

bool AdvancePaymentDialog::LoadOperatorCombos()
{
    return LoadStep([this] { FillCodeListCombo(m_form.payer, OperatorEntries()); });
}

bool AdvancePaymentDialog::LoadInvoiceTypeCombos()
{
    return LoadStep([this] {
        FillCodeListCombo(m_form.invoiceType,
                          LoadCodeListEntries(CodeListTable::InvoiceTypes, NoneEntry::WithNone, m_party.codeListOrder));
    });
}

bool AdvancePaymentDialog::LoadReceiptMethodCombos()
{
    return LoadStep([this] {
        FillCodeListCombo(m_form.method,
                          LoadCodeListEntries(CodeListTable::ReceiptMethods, NoneEntry::WithNone, m_party.codeListOrder));
    });
}

void AdvancePaymentDialog::toggleItemTree()
{
    if (m_tree->isVisible()) {
        m_tree->hide();
        return;
    }
    // Maps the item field's bottom-left corner into dialog coordinates, so the tree opens just
    // under the field; a field at (120, 40) with height 24 that sits directly in the dialog gives
    // (120, 64).
    const QPoint below = m_form.item->mapTo(this, QPoint(0, m_form.item->height()));
    m_tree->move(below);
    m_tree->show();
    m_tree->raise();
}

void AdvancePaymentDialog::itemPicked(QTreeWidgetItem *node)
{
    // Clearing comes first, so a null node or a node that cannot be picked leaves the field and
    // its code empty.
    m_form.item->clear();
    m_form.item->setProperty(kTag, QString());
    if (!node)
        return;
    const QString key = NodeKey(node);
    // Only keys containing '$' can be picked; for any other node the tree stays open.
    if (!key.contains(u'$'))
        return;
    m_form.item->setText(node->text(0));
    // mid(1) drops the key's first character: the key "$0401" stores "0401".
    m_form.item->setProperty(kTag, key.mid(1));
    m_tree->hide();
    m_form.amount->setFocus();
}

LedgerEntry AdvancePaymentDialog::Entry() const
{
    const Inputs &in = m_inputs;
    LedgerEntry e;
    e.partyId = in.partyKey;
    e.partyName = in.partyName;
    // Empty when nothing has been picked, because itemPicked clears the property.
    e.itemCode = m_form.item->property(kTag).toString();
    e.itemName = m_form.item->text();
    e.amountText = m_form.amount->text();
    e.date = m_form.date->date();
    e.summary = m_form.summary->toPlainText();
    e.invoiceNo = m_form.invoiceNo->text();
    e.voucherNo = m_form.voucher->text();
    e.remark = m_form.remark->toPlainText();
    e.invoiceType = ChosenEntry(m_form.invoiceType);
    e.method = ChosenEntry(m_form.method);
    e.person = ChosenEntry(m_form.payer);
    return e;
}

void AdvancePaymentDialog::savePayment()
{
    const LedgerEntry entry = Entry();
    // The check comes before any database work; focus moves only when the problem is the amount,
    // and the dialog stays open.
    if (const auto issue = CheckAdvancePayment(entry.itemCode, entry.amountText)) {
        showInfo(issue->message);
        if (issue->focus == PaymentFocus::Amount)
            m_form.amount->setFocus();
        return;
    }
    const Inputs &in = m_inputs;
    try {
        // A DbError while inserting shows the party's save error and keeps the dialog open, so the
        // user can try again.
        InsertAdvancePayment(m_party, entry, in.office);
    } catch (const DbError &e) {
        showInfo(m_party.advanceSaveError.text(e));
        return;
    }
    // Only after a successful insert: the balance is read again for the same party and month and
    // passed to the opener, whose payment list is then reloaded.
    m_opener.SetAdvanceBalance(m_party.advanceBalance(in.partyKey, in.month));
    m_opener.ReloadPayments();
    showInfo(m_party.paymentDone);
    accept();
}

void AdvancePaymentDialog::cancelDialog()
{
    reject();
}
