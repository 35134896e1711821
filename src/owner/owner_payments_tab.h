#pragma once

#include "common/payment_rules.h"

#include <QWidget>

class frm业主收支管理;
class QPushButton;
class QTableWidget;

// The owner window's tab "付款记录": the chosen owner's live payments of the month,
// with void and export, and the buttons that open the advance-funded payment,
// write-off and correction dialogs. Payments are entered only in those dialogs.
class OwnerPaymentsTab : public QWidget
{
public:
    explicit OwnerPaymentsTab(frm业主收支管理 &window, QWidget *parent = nullptr);

    void InitPaymentGrid();
    // Reloads the owner's payments of the window's month.
    void ZH_FkRecord();
    void ClearGrid();

    // Handlers.
    void MSFlexGrid3_Click(); // selects the current row as a whole
    void Command13_Click();   // 删除: voids the selected payment
    void Command12_Click();   // 输出到Excel
    void Command16_Click();   // 退出
    void Command14_Click();   // 预收支付
    void Command15_Click();   // 代收代付
    void Command17_Click();   // 修改

    QTableWidget *Grid() const { return m_grid; }
    const PaymentParty &Party() const { return m_party; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool OwnerChosen() const;
    qint64 CurrentKey() const;

    frm业主收支管理 &m_window;
    PaymentParty m_party;
    QTableWidget *m_grid = nullptr;  // MSFlexGrid3
    QWidget *m_panel = nullptr;      // Picture4
};
