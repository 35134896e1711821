#pragma once

#include "shell/payment_dialog_factory.h"
#include "shell/payment_dialog_parts.h"

#include "common/payment_rules.h"

#include <QDialog>

class LedgerOpener;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// The modal dialog that corrects one payment of a party: date, amount, texts and
// the three lists. The item, the party, the kind, the advance flag, the office and
// the live flag stay. A payment under a 代收代付 item keeps its amount. The owner
// and employee windows each derive their own, which only names it and its party.
class PaymentCorrectionDialog : public QDialog
{
    Q_OBJECT

public:
    struct Inputs;
    PaymentCorrectionDialog(PaymentParty party, Inputs inputs, LedgerOpener &opener, QWidget *parent = nullptr);

    // Handlers. load() runs when the dialog is first shown; tests call it directly.
    void load();
    void savePayment(); // 确定
    void cancelDialog(); // 取消

    // What the dialog was opened for: the context and the stored payment's fields.
    struct Inputs
    {
        QString partyKey;
        QString partyName;
        QString month; // yyyymm
        qint64 key = 0;
        QString itemCode;
        QString itemName;
        Money amount;   // the stored amount, every decimal of it
        QString date;   // yyyy-mm-dd
        QString payer;  // CodeListEntry texts, "无" for none
        QString invoiceType;
        QString method;
        QString invoiceNo;
        QString voucherNo;
        QString summary;
        QString remark;
    };
    static Inputs InputsFor(const PaymentDialogContext &context, const LedgerRow &stored);
    const Inputs &inputs() const { return m_inputs; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Fields that load() filled; only these are written back.
    struct Loaded
    {
        bool date = false, amount = false, payer = false, invoiceType = false, method = false, texts = false;
    };
    PaymentCorrection Correction(const Money &typed, const Inputs &in) const;

    PaymentParty m_party;
    Inputs m_inputs;
    LedgerOpener &m_opener;
    bool m_shown = false;
    Loaded m_loaded;
    PaymentForm m_form; // the rows this dialog shares with its twin
};

// Selects the entry with the code of a stored choice's text ("code name" or "无");
// a choice that the list does not hold is added, so that it is shown and kept.
void SelectStoredChoice(QComboBox *combo, const QString &choiceText);
