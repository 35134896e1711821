#pragma once

#include "shell/payment_dialog_factory.h"
#include "shell/payment_dialog_parts.h"

#include "common/payment_rules.h"

#include <QDialog>
#include <functional>

class LedgerOpener;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The modal dialog that pays a party out of their advance receipts. The owner and
// employee windows each derive their own, which only names it and its party; what
// else differs between them is in the PaymentParty.
class AdvancePaymentDialog : public QDialog
{
    Q_OBJECT

public:
    using Inputs = PaymentDialogContext;
    AdvancePaymentDialog(PaymentParty party, Inputs inputs, LedgerOpener &opener, QWidget *parent = nullptr);

    // What the dialog was opened for.
    const Inputs &inputs() const { return m_inputs; }

    // Handlers. load() runs when the dialog is first shown; tests call it directly.
    void load();
    void toggleItemTree();                         // opens or closes the item tree
    void itemPicked(QTreeWidgetItem *node); // picks the item
    void savePayment();                         // 确定
    void cancelDialog();                         // 取消

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The loading steps; false when the step failed (its error box was shown).
    bool LoadItemPickerTree();
    bool LoadOperatorCombos();
    bool LoadInvoiceTypeCombos();
    bool LoadReceiptMethodCombos();
    bool LoadStep(const std::function<void()> &step);
    LedgerEntry Entry() const;

    PaymentParty m_party;
    Inputs m_inputs;
    LedgerOpener &m_opener;
    bool m_loaded = false;
    PaymentForm m_form; // the rows this dialog shares with its twin
    QPushButton *m_itemButton = nullptr; // Command1
    QTreeWidget *m_tree = nullptr;     // TreeView1
};
