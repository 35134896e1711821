#pragma once

#include "shell/writeoff_dialog.h"

// 业主代收代付: writes off what was collected from one owner. The owner window's
// payments tab sets ZH_ID and GYD_DH and shows it modally:
//     FrmZhDSDF dlg(opener, parent);
//     dlg.ZH_ID = ownerId;
//     dlg.GYD_DH = officeCode;
//     dlg.exec();
// After a 核销 it calls opener->ReloadPayments() (ZH_FkRecord) and closes.
class FrmZhDSDF : public WriteOffDialog
{
    Q_OBJECT

public:
    explicit FrmZhDSDF(LedgerOpener *opener = nullptr, QWidget *parent = nullptr);

    qint32 ZH_ID = 0; // the owner; written to 名称 as decimal text
    QString GYD_DH;   // the office chosen in the owner window; written to 管理处

protected:
    QString PartyKey() const override { return QString::number(ZH_ID); }
    QString Office() const override { return GYD_DH; }
};
