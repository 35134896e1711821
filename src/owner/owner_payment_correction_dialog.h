#pragma once

#include "shell/payment_correction_dialog.h"

// 业主付款修改: corrects one payment of an owner. The payments tab sets the public
// members from the selected payment and shows it modally.
class FrmZhFKXG : public PaymentCorrectionDialog
{
    Q_OBJECT

public:
    explicit FrmZhFKXG(LedgerOpener &opener, QWidget *parent = nullptr);

    qint32 ZH_ID = 0;
    QString ZH_Name;
    QString JZNY;     // the owner window's month (yyyymm)
    QString XM_DH;    // the item's code
    QString XM_Name;
    Money JE;         // the stored amount
    QString FKRQ;     // the date, yyyy-mm-dd
    QString FKR;      // 工号, one blank, 姓名; or "无"
    QString KPLX;     // code, one blank, name; or "无"
    QString FKFS;     // code, one blank, name; or "无"
    QString KPH;
    QString PJH;
    QString ZY;
    QString BZ;
    qint32 FK_ID = 0; // the payment's key

protected:
    Inputs DialogInputs() const override;
};
