#include "owner/owner_advance_payment_dialog.h"

#include <QGuiApplication>
#include <QScreen>

FrmZhYSZF::FrmZhYSZF(LedgerOpener &opener, QWidget *parent) : AdvancePaymentDialog(OwnerPaymentParty(), opener, parent)
{
    setObjectName(QStringLiteral("FrmZhYSZF"));
}

AdvancePaymentDialog::Inputs FrmZhYSZF::DialogInputs() const
{
    return {QString::number(ZH_ID), ZH_Name, JZNY, GYD_DH};
}

void FrmZhYSZF::showEvent(QShowEvent *event)
{
    // This one opens centred on the screen, not on the main window.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    AdvancePaymentDialog::showEvent(event);
}
