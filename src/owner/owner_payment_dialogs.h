#pragma once

#include "shell/advance_payment_dialog.h"
#include "shell/payment_correction_dialog.h"
#include "shell/party_payment_dialogs.h"
#include "shell/writeoff_dialog.h"

// The owner's three payment dialogs: each is the shared dialog with the owner's
// payment party and its own name. They get the owner (ZH_ID as text), the window's
// month and office when they are created.

// 业主预收支付: one payment of an owner out of the owner's advance receipts.
class OwnerAdvancePaymentDialog : public AdvancePaymentDialog
{
    Q_OBJECT

public:
    OwnerAdvancePaymentDialog(const PaymentDialogContext &context, LedgerOpener &opener, QWidget *parent = nullptr);
};

// 业主付款修改: corrects one payment of an owner.
class OwnerPaymentCorrectionDialog : public PaymentCorrectionDialog
{
    Q_OBJECT

public:
    OwnerPaymentCorrectionDialog(const Inputs &inputs, LedgerOpener &opener, QWidget *parent = nullptr);
};

// 业主代收代付: writes off what was collected from one owner. After a 核销 it calls
// the opener's ReloadPayments and closes.
class OwnerWriteOffDialog : public WriteOffDialog
{
    Q_OBJECT

public:
    explicit OwnerWriteOffDialog(const PaymentDialogContext &context, LedgerOpener *opener = nullptr,
                                 QWidget *parent = nullptr);
};

// What the owner window's payments tab opens.
using OwnerPaymentDialogs =
    PartyPaymentDialogs<OwnerAdvancePaymentDialog, OwnerWriteOffDialog, OwnerPaymentCorrectionDialog>;
