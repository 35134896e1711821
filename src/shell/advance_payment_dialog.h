#pragma once

#include "shell/payment_dialog_parts.h"

#include "common/payment_rules.h"

#include <QDialog>

class LedgerOpener;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The modal dialog that pays a party out of their advance receipts. The owner and
// employee windows each derive their own, which carries the public members that
// the opener sets before showing it.
class AdvancePaymentDialog : public QDialog
{
    Q_OBJECT

public:
    AdvancePaymentDialog(PaymentParty party, LedgerOpener &opener, QWidget *parent = nullptr);

    // Handlers. load() runs when the dialog is first shown; tests call it directly.
    void load();
    void toggleItemTree();                         // opens or closes the item tree
    void itemPicked(QTreeWidgetItem *node); // picks the item
    void savePayment();                         // 确定
    void cancelDialog();                         // 取消

    // What the dialog was opened for, from the derived dialog's public members.
    struct Inputs
    {
        QString partyKey;
        QString partyName;
        QString month;  // yyyymm
        QString office; // written to 管理处 when the party writes it
    };

protected:
    virtual Inputs DialogInputs() const = 0;
    void showEvent(QShowEvent *event) override;

private:
    void LoadItemPickerTree();
    void LoadOperatorCombos();
    void LoadInvoiceTypeCombos();
    void LoadReceiptMethodCombos();
    LedgerEntry Entry() const;

    PaymentParty m_party;
    LedgerOpener &m_opener;
    bool m_loaded = false;
    PaymentForm m_form; // the rows this dialog shares with its twin
    QPushButton *m_itemButton = nullptr; // Command1
    QTreeWidget *m_tree = nullptr;     // TreeView1
};
