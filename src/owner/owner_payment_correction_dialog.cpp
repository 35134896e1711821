/*
 * Specialises the shared payment correction dialog for owners: it passes the owner's payment party
 * and copies the public members, which the payments tab fills from the stored payment, into the
 * base Inputs.
 */
#include "owner/owner_payment_correction_dialog.h"

OwnerPaymentCorrectionDialog::OwnerPaymentCorrectionDialog(LedgerOpener &opener, QWidget *parent)
    : PaymentCorrectionDialog(OwnerPaymentParty(), opener, parent)
{
    setObjectName(QStringLiteral("FrmZhFKXG"));
}

PaymentCorrectionDialog::Inputs OwnerPaymentCorrectionDialog::DialogInputs() const
{
    Inputs in;
    // The numeric owner id becomes decimal text as the party key.
    in.partyKey = QString::number(ownerId);
    in.partyName = ownerName;
    in.month = month;
    in.key = paymentKey;
    in.itemCode = itemCode;
    in.itemName = itemName;
    in.amount = amount;
    in.date = date;
    in.payer = payer;
    in.invoiceType = invoiceType;
    in.method = method;
    in.invoiceNo = invoiceNo;
    in.voucherNo = voucherNo;
    in.summary = summary;
    in.remark = remark;
    return in;
}
