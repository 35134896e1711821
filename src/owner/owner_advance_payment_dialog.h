#pragma once

#include "shell/advance_payment_dialog.h"

// 业主预收支付: one payment of an owner out of the owner's advance receipts.
// The payments tab sets the public members and shows it modally.
class OwnerAdvancePaymentDialog : public AdvancePaymentDialog
{
    Q_OBJECT

public:
    explicit OwnerAdvancePaymentDialog(LedgerOpener &opener, QWidget *parent = nullptr);

    qint32 ownerId = 0;  // the owner id, written to 名称
    QString ownerName;   // the owner's name as the owner window shows it
    QString month;      // the owner window's month (yyyymm): the cut-off of the balances
    QString officeCode;    // the chosen office, written to 管理处

protected:
    Inputs DialogInputs() const override;
    void showEvent(QShowEvent *event) override;
};
