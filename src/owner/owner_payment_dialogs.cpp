#include "owner/owner_payment_dialogs.h"


OwnerAdvancePaymentDialog::OwnerAdvancePaymentDialog(const PaymentDialogContext &context, LedgerOpener &opener,
                                                     QWidget *parent)
    : AdvancePaymentDialog(OwnerPaymentParty(), context, opener, parent)
{
    setObjectName(QStringLiteral("FrmZhYSZF"));
}

OwnerPaymentCorrectionDialog::OwnerPaymentCorrectionDialog(const Inputs &inputs, LedgerOpener &opener,
                                                           QWidget *parent)
    : PaymentCorrectionDialog(OwnerPaymentParty(), inputs, opener, parent)
{
    setObjectName(QStringLiteral("FrmZhFKXG"));
}

OwnerWriteOffDialog::OwnerWriteOffDialog(const PaymentDialogContext &context, LedgerOpener *opener, QWidget *parent)
    : WriteOffDialog(OwnerWriteOffParty(), QStringLiteral("业主代收代付"), context, opener, parent)
{
    setObjectName(QStringLiteral("FrmZhDSDF"));
}

std::unique_ptr<QDialog> OwnerPaymentDialogs::advancePayment(const PaymentDialogContext &context,
                                                             LedgerOpener &opener, QWidget *parent)
{
    return std::make_unique<OwnerAdvancePaymentDialog>(context, opener, parent);
}

std::unique_ptr<QDialog> OwnerPaymentDialogs::writeOff(const PaymentDialogContext &context, LedgerOpener &opener,
                                                       QWidget *parent)
{
    return std::make_unique<OwnerWriteOffDialog>(context, &opener, parent);
}

std::unique_ptr<QDialog> OwnerPaymentDialogs::correction(const PaymentDialogContext &context,
                                                         const LedgerRow &stored, LedgerOpener &opener,
                                                         QWidget *parent)
{
    return std::make_unique<OwnerPaymentCorrectionDialog>(PaymentCorrectionDialog::InputsFor(context, stored), opener,
                                                          parent);
}
