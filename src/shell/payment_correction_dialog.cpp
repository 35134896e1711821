/*
 * Runs the modal correction of one stored payment. InputsFor copies the dialog context and the
 * stored row into Inputs, and the constructor lays out the shared form and wires 确定 and 取消. load()
 * fills the form once, on the first show, and records in m_loaded which fields it managed to fill.
 * Correction() writes back only those fields, and the amount only when it differs from the stored
 * one. savePayment() checks the amount and refuses a change under an item that keeps its amount.
 * It then writes the correction and refreshes the opener's advance balance and payment list, both
 * when the write succeeds and when the payment is found gone.
 */
#include "shell/payment_correction_dialog.h"

#include "common/db_connection.h"
#include "shell/code_list_combo.h"
#include "shell/input/dialog_keys.h"
#include "shell/input/wheel_guard.h"
#include "shell/ledger_host.h"
#include "shell/mdi_center.h"
#include "shell/payment_dialog_parts.h"
#include "shell/ui_units.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Name of the dynamic property under which load() keeps the item code on the read-only item box,
// beside the item name that the box shows.
const char *const kTag = "Tag";

void ShowHandlerError(const DbError &e)
{
    showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
}

} // namespace

// The text is parsed into a code and its text. If no entry has that code, one is appended with the
// parsed text and the code as its data, then made current. For example, a stored method whose code
// the list no longer holds is still shown, and ChosenEntry later returns that same code.
void SelectStoredChoice(QComboBox *combo, const QString &choiceText)
{
    const CodeListEntry stored = CodeListEntry::parse(choiceText);
    if (SelectStoredCode(combo, stored.code))
        return;
    combo->addItem(stored.text(), stored.code);
    combo->setCurrentIndex(combo->count() - 1);
}

// The date is written with the same yyyy-MM-dd pattern that load() parses it back with. The three
// list fields take the entries' texts, which SelectStoredChoice parses again.
PaymentCorrectionDialog::Inputs PaymentCorrectionDialog::InputsFor(const PaymentDialogContext &context,
                                                                    const LedgerRow &stored)
{
    Inputs in;
    in.partyKey = context.partyKey;
    in.partyName = context.partyName;
    in.month = context.month;
    in.key = stored.key;
    in.itemCode = stored.itemCode;
    in.itemName = stored.itemName;
    in.amount = stored.amount;
    in.date = stored.date.toString(QStringLiteral("yyyy-MM-dd"));
    in.payer = stored.person.text();
    in.invoiceType = stored.invoiceType.text();
    in.method = stored.method.text();
    in.invoiceNo = stored.invoiceNo;
    in.voucherNo = stored.voucherNo;
    in.summary = stored.summary;
    in.remark = stored.remark;
    return in;
}

// Nothing is loaded here. The form's widgets are created on this dialog, and their contents are
// filled by load() on the first show.
PaymentCorrectionDialog::PaymentCorrectionDialog(PaymentParty party, Inputs inputs, LedgerOpener &opener,
                                                 QWidget *parent)
    : QDialog(parent), m_party(std::move(party)), m_inputs(std::move(inputs)), m_opener(opener), m_form(this)
{
    setWindowTitle(m_party.correctionCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(YaHei9());
    setFixedSize(Twips(6855), Twips(4635));
    GuardWheel(this);

    connect(m_form.ok, &QPushButton::clicked, this, [this] { savePayment(); });
    connect(m_form.cancel, &QPushButton::clicked, this, [this] { cancelDialog(); });
    DialogKeys::install(this);
}

// m_shown keeps a later show, such as after the window is restored, from reloading and overwriting
// what the user typed.
void PaymentCorrectionDialog::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        load();
    }
    QDialog::showEvent(event);
}

void PaymentCorrectionDialog::load()
{
    // Set here as well, so that a direct call to load() followed by a show does not load twice.
    m_shown = true;
    // Reset first, so that a field that fails to load on this run is not written back from an
    // earlier run.
    m_loaded = Loaded();
    const Inputs &in = m_inputs;
    CenterInMdiClient(this);
    const QDate date = QDate::fromString(in.date, QStringLiteral("yyyy-MM-dd"));
    m_form.date->setDate(date);
    // A stored date that does not parse leaves the date unmarked, so the stored date is not
    // written over.
    m_loaded.date = date.isValid();
    m_form.name->setText(in.partyName);
    m_form.balance->setText(m_party.advanceBalance(in.partyKey, in.month).toString());
    m_form.item->setText(in.itemName);
    m_form.item->setProperty(kTag, in.itemCode);
    // Every stored decimal is shown, so that an untouched amount is the stored one.
    m_form.amount->setText(in.amount.toExactString());
    m_loaded.amount = true;
    // A failing list read shows its error and stops the load. That list, the lists after it and
    // the texts stay unmarked and are not written. For example, if the invoice types fail, only
    // the date, amount and payer are written back.
    try {
        FillCodeListCombo(m_form.payer, OperatorEntries());
        // The payer may be another staff member than the operator: shown and kept as stored.
        SelectStoredChoice(m_form.payer, in.payer);
        m_loaded.payer = true;
        FillCodeListCombo(m_form.invoiceType, LoadCodeListEntries(CodeListTable::InvoiceTypes, NoneEntry::WithNone, m_party.codeListOrder));
        SelectStoredChoice(m_form.invoiceType, in.invoiceType);
        m_loaded.invoiceType = true;
        FillCodeListCombo(m_form.method, LoadCodeListEntries(CodeListTable::ReceiptMethods, NoneEntry::WithNone, m_party.codeListOrder));
        SelectStoredChoice(m_form.method, in.method);
        m_loaded.method = true;
    } catch (const DbError &e) {
        ShowHandlerError(e);
        return;
    }
    m_form.invoiceNo->setText(in.invoiceNo);
    m_form.voucher->setText(in.voucherNo);
    m_form.summary->setPlainText(in.summary);
    m_form.remark->setPlainText(in.remark);
    m_loaded.texts = true;
}

// Builds the correction from the marked fields only; every field left unset is not written. For
// example, a stored amount of 12.345 is shown as "12.345", so an untouched amount compares equal
// and stays unset.
PaymentCorrection PaymentCorrectionDialog::Correction(const Money &typed, const Inputs &in) const
{
    PaymentCorrection c;
    if (m_loaded.date)
        c.date = m_form.date->date();
    // An untouched amount is not written: the stored one stays, every decimal of it.
    if (m_loaded.amount && typed != in.amount)
        c.amount = typed;
    if (m_loaded.payer)
        c.person = ChosenEntry(m_form.payer);
    if (m_loaded.invoiceType)
        c.invoiceType = ChosenEntry(m_form.invoiceType);
    if (m_loaded.method)
        c.method = ChosenEntry(m_form.method);
    if (m_loaded.texts) {
        c.summary = m_form.summary->toPlainText();
        c.invoiceNo = m_form.invoiceNo->text();
        c.voucherNo = m_form.voucher->text();
        c.remark = m_form.remark->toPlainText();
    }
    return c;
}

void PaymentCorrectionDialog::savePayment()
{
    // The amount text is checked before anything else, and the dereference of LedgerAmount below
    // relies on this check having accepted the text.
    if (const auto issue = CheckCorrectionAmount(m_form.amount->text())) {
        showInfo(issue->message);
        if (issue->focus == PaymentFocus::Amount)
            m_form.amount->setFocus();
        return;
    }
    const Inputs &in = m_inputs;
    const Money typed = *LedgerAmount(m_form.amount->text());
    try {
        // The item rule is queried only when the amount changed. Restoring the exact stored amount
        // lets the user press 确定 again to save the other fields.
        if (typed != in.amount && ItemKeepsAmount(in.itemCode)) {
            showInfo(kAmountLocked);
            m_form.amount->setText(in.amount.toExactString());
            return;
        }
        // Gone means the payment left the database meanwhile. The tab is refreshed so it stops
        // showing that payment, and the dialog closes as rejected.
        if (UpdatePayment(m_party, in.key, Correction(typed, in)) == LedgerWrite::Gone) {
            showInfo(kRecordGoneChange);
            m_opener.SetAdvanceBalance(m_party.advanceBalance(in.partyKey, in.month));
            m_opener.ReloadPayments();
            reject();
            return;
        }
    } catch (const DbError &e) {
        ShowHandlerError(e);
        return;
    }
    // The balance and list are refreshed before the message, so the window is already current when
    // the user reads it.
    m_opener.SetAdvanceBalance(m_party.advanceBalance(in.partyKey, in.month));
    m_opener.ReloadPayments();
    showInfo(kCorrectionDone);
    accept();
}

void PaymentCorrectionDialog::cancelDialog()
{
    reject();
}
