#include "employee/employee_payment_dialogs.h"

#include "common/writeoff_rules.h"
#include "shell/advance_payment_dialog.h"
#include "shell/payment_correction_dialog.h"

namespace {

template <typename Dialog>
std::unique_ptr<QDialog> Named(std::unique_ptr<Dialog> dialog, const QString &name)
{
    dialog->setObjectName(name);
    return dialog;
}

} // namespace

EmployeeWriteOffDialog::EmployeeWriteOffDialog(const PaymentDialogContext &context, LedgerOpener *opener,
                                               QWidget *parent)
    : WriteOffDialog(EmployeeWriteOffParty(), QStringLiteral("员工代收代付"), context, opener, parent)
{
    setObjectName(QStringLiteral("FrmEmDSDF"));
}

std::unique_ptr<QDialog> EmployeePaymentDialogs::advancePayment(const PaymentDialogContext &context,
                                                                LedgerOpener &opener, QWidget *parent)
{
    return Named(std::make_unique<AdvancePaymentDialog>(EmployeePaymentParty(), context, opener, parent),
                 QStringLiteral("FrmEmYSZF"));
}

std::unique_ptr<QDialog> EmployeePaymentDialogs::writeOff(const PaymentDialogContext &context, LedgerOpener &opener,
                                                          QWidget *parent)
{
    return std::make_unique<EmployeeWriteOffDialog>(context, &opener, parent);
}

std::unique_ptr<QDialog> EmployeePaymentDialogs::correction(const PaymentDialogContext &context,
                                                            const LedgerRow &stored, LedgerOpener &opener,
                                                            QWidget *parent)
{
    return Named(std::make_unique<PaymentCorrectionDialog>(EmployeePaymentParty(),
                                                           PaymentCorrectionDialog::InputsFor(context, stored),
                                                           opener, parent),
                 QStringLiteral("FrmEmFKXG"));
}
