#pragma once

#include "shell/payment_correction_dialog.h"
#include "shell/payment_dialog_factory.h"

#include <QDialog>

// The payments tab's factory for one party kind: it opens the kind's own advance
// payment, write-off and correction dialogs, each built from the context it is given.
template <typename AdvanceDialog, typename WriteOffDialogType, typename CorrectionDialog>
class PartyPaymentDialogs final : public PaymentDialogFactory
{
public:
    std::unique_ptr<QDialog> advancePayment(const PaymentDialogContext &context, LedgerOpener &opener,
                                            QWidget *parent) override
    {
        return std::make_unique<AdvanceDialog>(context, opener, parent);
    }

    std::unique_ptr<QDialog> writeOff(const PaymentDialogContext &context, LedgerOpener &opener,
                                      QWidget *parent) override
    {
        return std::make_unique<WriteOffDialogType>(context, &opener, parent);
    }

    std::unique_ptr<QDialog> correction(const PaymentDialogContext &context, const LedgerRow &stored,
                                        LedgerOpener &opener, QWidget *parent) override
    {
        return std::make_unique<CorrectionDialog>(PaymentCorrectionDialog::InputsFor(context, stored), opener,
                                                  parent);
    }
};
