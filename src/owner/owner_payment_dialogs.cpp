/*
 * Builds the owner's three payment dialogs from the shared dialogs, each with the owner's party
 * and its own object name. The write-off dialog also gets the caption 业主代收代付. Context, inputs and
 * opener are passed straight to the base constructors.
 */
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

// Unlike the other two dialogs, which take the opener by reference, this one takes it as a pointer
// that may be null.
OwnerWriteOffDialog::OwnerWriteOffDialog(const PaymentDialogContext &context, LedgerOpener *opener, QWidget *parent)
    : WriteOffDialog(OwnerWriteOffParty(), QStringLiteral("业主代收代付"), context, opener, parent)
{
    setObjectName(QStringLiteral("FrmZhDSDF"));
}
