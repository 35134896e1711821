#pragma once

#include "shell/payment_correction_dialog.h"

// 业主付款修改: corrects one payment of an owner. The payments tab sets the public
// members from the selected payment and shows it modally.
class OwnerPaymentCorrectionDialog : public PaymentCorrectionDialog
{
    Q_OBJECT

public:
    explicit OwnerPaymentCorrectionDialog(LedgerOpener &opener, QWidget *parent = nullptr);

    qint32 ownerId = 0;
    QString ownerName;
    QString month;     // the owner window's month (yyyymm)
    QString itemCode;    // the item's code
    QString itemName;
    Money amount;         // the stored amount
    QString date;     // the date, yyyy-mm-dd
    QString payer;      // 工号, one blank, 姓名; or "无"
    QString invoiceType;     // code, one blank, name; or "无"
    QString method;     // code, one blank, name; or "无"
    QString invoiceNo;
    QString voucherNo;
    QString summary;
    QString remark;
    qint32 paymentKey = 0; // the payment's key

protected:
    Inputs DialogInputs() const override;
};
