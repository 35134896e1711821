#pragma once

#include "shell/advance_payment_dialog.h"

// 业主预收支付: one payment of an owner out of the owner's advance receipts.
// The payments tab sets the public members and shows it modally.
class FrmZhYSZF : public AdvancePaymentDialog
{
    Q_OBJECT

public:
    explicit FrmZhYSZF(LedgerOpener &opener, QWidget *parent = nullptr);

    qint32 ZH_ID = 0;  // the owner id, written to 名称
    QString ZH_Name;   // the owner's name as the owner window shows it
    QString JZNY;      // the owner window's month (yyyymm): the cut-off of the balances
    QString GYD_DH;    // the chosen office, written to 管理处

protected:
    Inputs DialogInputs() const override;
    void showEvent(QShowEvent *event) override;
};
