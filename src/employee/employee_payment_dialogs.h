#pragma once

#include "shell/advance_payment_dialog.h"
#include "shell/payment_correction_dialog.h"
#include "shell/party_payment_dialogs.h"
#include "shell/writeoff_dialog.h"

// The employee's three payment dialogs: each is the shared dialog with the
// employee's payment or write-off party and its own name. They get the employee
// (工号 as key, 姓名) and the window's month when they are created; no office.

// 员工预收支付: one payment of an employee out of the employee's advance receipts.
class EmployeeAdvancePaymentDialog : public AdvancePaymentDialog
{
    Q_OBJECT

public:
    EmployeeAdvancePaymentDialog(const PaymentDialogContext &context, LedgerOpener &opener,
                                 QWidget *parent = nullptr);
};

// 员工付款修改: corrects one payment of an employee.
class EmployeePaymentCorrectionDialog : public PaymentCorrectionDialog
{
    Q_OBJECT

public:
    EmployeePaymentCorrectionDialog(const Inputs &inputs, LedgerOpener &opener, QWidget *parent = nullptr);
};

// 员工代收代付: writes off what was collected from one employee. After a 核销 it calls
// the opener's ReloadPayments and closes.
class EmployeeWriteOffDialog : public WriteOffDialog
{
    Q_OBJECT

public:
    explicit EmployeeWriteOffDialog(const PaymentDialogContext &context, LedgerOpener *opener = nullptr,
                                    QWidget *parent = nullptr);
};

// What the employee window's payments tab opens.
using EmployeePaymentDialogs =
    PartyPaymentDialogs<EmployeeAdvancePaymentDialog, EmployeeWriteOffDialog, EmployeePaymentCorrectionDialog>;
