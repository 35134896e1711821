/*
 * Builds the employee's three payment dialogs by handing the employee's payment or write-off party
 * to the shared dialog bases and giving each dialog its own object name; the write-off dialog also
 * gets its caption text.
 */
#include "employee/employee_payment_dialogs.h"

#include "common/payment_rules.h"
#include "common/writeoff_rules.h"

EmployeeAdvancePaymentDialog::EmployeeAdvancePaymentDialog(const PaymentDialogContext &context, LedgerOpener &opener,
                                                           QWidget *parent)
    : AdvancePaymentDialog(EmployeePaymentParty(), context, opener, parent)
{
    setObjectName(QStringLiteral("FrmEmYSZF"));
}

EmployeePaymentCorrectionDialog::EmployeePaymentCorrectionDialog(const Inputs &inputs, LedgerOpener &opener,
                                                                 QWidget *parent)
    : PaymentCorrectionDialog(EmployeePaymentParty(), inputs, opener, parent)
{
    setObjectName(QStringLiteral("FrmEmFKXG"));
}

// Unlike the other two, the opener is a pointer here, so this dialog can be built without one.
EmployeeWriteOffDialog::EmployeeWriteOffDialog(const PaymentDialogContext &context, LedgerOpener *opener,
                                               QWidget *parent)
    : WriteOffDialog(EmployeeWriteOffParty(), QStringLiteral("员工代收代付"), context, opener, parent)
{
    setObjectName(QStringLiteral("FrmEmDSDF"));
}
