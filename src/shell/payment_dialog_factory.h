#pragma once

#include "common/ledger_core.h"

#include <QString>
#include <memory>

class LedgerOpener;
class QDialog;
class QWidget;

// What a payment dialog is opened for: the party, the window's month (yyyymm) and
// the chosen office. The dialog gets it when it is created.
struct PaymentDialogContext
{
    QString partyKey;
    QString partyName;
    QString month;
    QString office;
};

// Builds the three payment dialogs of one party kind for the payments tab: the
// advance-funded payment, the write-off and the correction of a stored payment.
class PaymentDialogFactory
{
public:
    virtual ~PaymentDialogFactory() = default;
    virtual std::unique_ptr<QDialog> advancePayment(const PaymentDialogContext &context, LedgerOpener &opener,
                                                    QWidget *parent) = 0;
    virtual std::unique_ptr<QDialog> writeOff(const PaymentDialogContext &context, LedgerOpener &opener,
                                              QWidget *parent) = 0;
    // stored: the payment as the database holds it.
    virtual std::unique_ptr<QDialog> correction(const PaymentDialogContext &context, const LedgerRow &stored,
                                                LedgerOpener &opener, QWidget *parent) = 0;
};
