#pragma once

#include "shell/payment_dialog_factory.h"
#include "shell/writeoff_dialog.h"

// 员工代收代付: writes off what was collected from one employee. After a 核销 it calls
// the opener's ReloadPayments and closes.
class EmployeeWriteOffDialog : public WriteOffDialog
{
    Q_OBJECT

public:
    explicit EmployeeWriteOffDialog(const PaymentDialogContext &context, LedgerOpener *opener = nullptr,
                                    QWidget *parent = nullptr);
};

// What the employee window's payments tab opens: 员工预收支付 (FrmEmYSZF), 员工代收代付
// (FrmEmDSDF) and 员工付款修改 (FrmEmFKXG). Each dialog gets the employee (工号 as
// key, 姓名), the window's month and, for a correction, the payment as stored.
// The dialogs are the shared payment dialogs with the employee's payment and
// write-off parties; an employee dialog with behaviour of its own is built here.
class EmployeePaymentDialogs final : public PaymentDialogFactory
{
public:
    std::unique_ptr<QDialog> advancePayment(const PaymentDialogContext &context, LedgerOpener &opener,
                                            QWidget *parent) override;
    std::unique_ptr<QDialog> writeOff(const PaymentDialogContext &context, LedgerOpener &opener,
                                      QWidget *parent) override;
    std::unique_ptr<QDialog> correction(const PaymentDialogContext &context, const LedgerRow &stored,
                                        LedgerOpener &opener, QWidget *parent) override;
};
