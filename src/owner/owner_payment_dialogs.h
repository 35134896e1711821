#pragma once

#include "shell/advance_payment_dialog.h"
#include "shell/payment_correction_dialog.h"
#include "shell/payment_dialog_factory.h"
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
class OwnerPaymentDialogs final : public PaymentDialogFactory
{
public:
    std::unique_ptr<QDialog> advancePayment(const PaymentDialogContext &context, LedgerOpener &opener,
                                            QWidget *parent) override;
    std::unique_ptr<QDialog> writeOff(const PaymentDialogContext &context, LedgerOpener &opener,
                                      QWidget *parent) override;
    std::unique_ptr<QDialog> correction(const PaymentDialogContext &context, const LedgerRow &stored,
                                        LedgerOpener &opener, QWidget *parent) override;
};
