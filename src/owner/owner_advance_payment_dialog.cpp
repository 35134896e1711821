/*
 * Specialises the shared advance payment dialog for owners: it passes the owner's payment party,
 * sets the object name, hands over the public members set by the opener, and opens centred on the
 * primary screen.
 */
#include "owner/owner_advance_payment_dialog.h"

#include <QGuiApplication>
#include <QScreen>

OwnerAdvancePaymentDialog::OwnerAdvancePaymentDialog(LedgerOpener &opener, QWidget *parent) : AdvancePaymentDialog(OwnerPaymentParty(), opener, parent)
{
    setObjectName(QStringLiteral("FrmZhYSZF"));
}

AdvancePaymentDialog::Inputs OwnerAdvancePaymentDialog::DialogInputs() const
{
    // The inputs are the owner id as decimal text, then the name, the month and the office code.
    return {QString::number(ownerId), ownerName, month, officeCode};
}

void OwnerAdvancePaymentDialog::showEvent(QShowEvent *event)
{
    // This one opens centred on the screen, not on the main window.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    AdvancePaymentDialog::showEvent(event);
}
