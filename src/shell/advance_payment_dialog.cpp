#include "shell/advance_payment_dialog.h"

#include "common/db_connection.h"
#include "shell/code_list_combo.h"
#include "shell/item_tree.h"
#include "shell/ledger_tab.h"
#include "shell/payment_dialog_parts.h"
#include "shell/ui_units.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const char *const kTag = "Tag";

} // namespace

AdvancePaymentDialog::AdvancePaymentDialog(PaymentParty party, LedgerOpener &opener, QWidget *parent)
    : QDialog(parent), m_party(std::move(party)), m_opener(opener)
{
    setWindowTitle(m_party.advanceCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(YaHei9());
    setFixedSize(Twips(7665), Twips(4920));

    PaymentForm form(this);
    m_name = form.name;
    m_balance = form.balance;
    m_item = form.item;
    m_amount = form.amount;
    m_date = form.date;
    m_payer = form.payer;
    m_invoiceType = form.invoiceType;
    m_invoiceNo = form.invoiceNo;
    m_method = form.method;
    m_voucher = form.voucher;
    m_summary = form.summary;
    m_remark = form.remark;

    m_itemButton = new QPushButton(this);
    m_itemButton->setObjectName(QStringLiteral("Command1"));
    m_itemButton->setFixedWidth(Twips(300));
    m_itemButton->setText(QStringLiteral("…"));
    form.itemRow->addWidget(m_itemButton);
    connect(m_itemButton, &QPushButton::clicked, this, [this] { Command1_Click(); });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->resize(Twips(3200), Twips(2400));
    m_tree->hide();
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1_NodeClick(node); });

    connect(form.ok, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(form.cancel, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

void AdvancePaymentDialog::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void AdvancePaymentDialog::Form_Load()
{
    m_loaded = true;
    const Inputs in = DialogInputs();
    m_name->setText(in.partyName);
    m_balance->setText(m_party.advanceBalance(in.partyKey, in.month).toString());
    m_date->setDate(appClock().today());
    LoadItemPickerTree();
    LoadOperatorCombos();
    LoadInvoiceTypeCombos();
    LoadReceiptMethodCombos();
}

void AdvancePaymentDialog::LoadItemPickerTree()
{
    try {
        ItemTreeOptions options;
        options.tops = {QStringLiteral("支出")};
        options.order = ItemTreeOptions::SecondKey::Code;
        LoadItemTree(m_tree, options);
    } catch (const DbError &e) {
        ShowPaymentLoaderError(e);
    }
}

void AdvancePaymentDialog::LoadOperatorCombos()
{
    try {
        FillCodeListCombo(m_payer, OperatorEntries());
    } catch (const DbError &e) {
        ShowPaymentLoaderError(e);
    }
}

void AdvancePaymentDialog::LoadInvoiceTypeCombos()
{
    try {
        FillCodeListCombo(m_invoiceType, LoadCodeListEntries(CodeListTable::InvoiceTypes));
    } catch (const DbError &e) {
        ShowPaymentLoaderError(e);
    }
}

void AdvancePaymentDialog::LoadReceiptMethodCombos()
{
    try {
        FillCodeListCombo(m_method, LoadCodeListEntries(CodeListTable::ReceiptMethods));
    } catch (const DbError &e) {
        ShowPaymentLoaderError(e);
    }
}

void AdvancePaymentDialog::Command1_Click()
{
    if (m_tree->isVisible()) {
        m_tree->hide();
        return;
    }
    const QPoint below = m_item->mapTo(this, QPoint(0, m_item->height()));
    m_tree->move(below);
    m_tree->show();
    m_tree->raise();
}

void AdvancePaymentDialog::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    m_item->clear();
    m_item->setProperty(kTag, QString());
    if (!node)
        return;
    const QString key = NodeKey(node);
    if (!key.contains(u'$'))
        return;
    m_item->setText(node->text(0));
    m_item->setProperty(kTag, key.mid(1));
    m_tree->hide();
    m_amount->setFocus();
}

LedgerEntry AdvancePaymentDialog::Entry() const
{
    const Inputs in = DialogInputs();
    LedgerEntry e;
    e.partyId = in.partyKey;
    e.partyName = in.partyName;
    e.itemCode = m_item->property(kTag).toString();
    e.itemName = m_item->text();
    e.amountText = m_amount->text();
    e.date = m_date->date();
    e.summary = m_summary->toPlainText();
    e.invoiceNo = m_invoiceNo->text();
    e.voucherNo = m_voucher->text();
    e.remark = m_remark->toPlainText();
    e.invoiceType = ChosenEntry(m_invoiceType);
    e.method = ChosenEntry(m_method);
    e.person = ChosenEntry(m_payer);
    return e;
}

void AdvancePaymentDialog::Command2_Click()
{
    const LedgerEntry entry = Entry();
    if (const auto issue = CheckAdvancePayment(entry.itemCode, entry.amountText)) {
        showInfo(issue->message);
        if (issue->focus == PaymentFocus::Amount)
            m_amount->setFocus();
        return;
    }
    const Inputs in = DialogInputs();
    try {
        InsertAdvancePayment(m_party, entry, in.office);
    } catch (const DbError &e) {
        showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral("错误描述: ") + e.description());
        return;
    }
    m_opener.SetAdvanceBalance(m_party.advanceBalance(in.partyKey, in.month));
    m_opener.ReloadPayments();
    showInfo(kPaymentDone);
    accept();
}

void AdvancePaymentDialog::Command6_Click()
{
    reject();
}
