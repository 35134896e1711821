/*
 * Builds the write-off dialog with the owner party's rules and its caption.
 */
#include "owner/owner_writeoff_dialog.h"

OwnerWriteOffDialog::OwnerWriteOffDialog(LedgerOpener *opener, QWidget *parent)
    : WriteOffDialog(OwnerWriteOffParty(), QStringLiteral("业主代收代付"), opener, parent)
{
    setObjectName(QStringLiteral("FrmZhDSDF"));
}
