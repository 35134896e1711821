#include "owner/owner_payment_correction_dialog.h"

FrmZhFKXG::FrmZhFKXG(LedgerOpener &opener, QWidget *parent)
    : PaymentCorrectionDialog(OwnerPaymentParty(), opener, parent)
{
    setObjectName(QStringLiteral("FrmZhFKXG"));
}

PaymentCorrectionDialog::Inputs FrmZhFKXG::DialogInputs() const
{
    Inputs in;
    in.partyKey = QString::number(ZH_ID);
    in.partyName = ZH_Name;
    in.month = JZNY;
    in.key = FK_ID;
    in.itemCode = XM_DH;
    in.itemName = XM_Name;
    in.amount = JE;
    in.date = FKRQ;
    in.payer = FKR;
    in.invoiceType = KPLX;
    in.method = FKFS;
    in.invoiceNo = KPH;
    in.voucherNo = PJH;
    in.summary = ZY;
    in.remark = BZ;
    return in;
}
