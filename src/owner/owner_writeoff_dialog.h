#pragma once

#include "shell/writeoff_dialog.h"

// 业主代收代付: writes off what was collected from one owner. The owner window's
// payments tab sets ZH_ID and GYD_DH and shows it modally:
//     OwnerWriteOffDialog dlg(opener, parent);
//     dlg.ZH_ID = ownerId;
//     dlg.GYD_DH = officeCode;
//     dlg.exec();
// After a 核销 it calls opener->ReloadPayments() and closes.
class OwnerWriteOffDialog : public WriteOffDialog
{
    Q_OBJECT

public:
    explicit OwnerWriteOffDialog(LedgerOpener *opener = nullptr, QWidget *parent = nullptr);

    qint32 ownerId = 0; // the owner; written to 名称 as decimal text
    QString officeCode;   // the office chosen in the owner window; written to 管理处

protected:
    QString PartyKey() const override { return QString::number(ownerId); }
    QString Office() const override { return officeCode; }
};
