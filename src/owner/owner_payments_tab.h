#pragma once

#include "common/payment_rules.h"

#include <QWidget>

class OwnerLedgerWindow;
class QPushButton;
class QTableWidget;

// The owner window's tab "付款记录": the chosen owner's live payments of the month,
// with void and export, and the buttons that open the advance-funded payment,
// write-off and correction dialogs. Payments are entered only in those dialogs.
class OwnerPaymentsTab : public QWidget
{
    Q_OBJECT

public:
    explicit OwnerPaymentsTab(OwnerLedgerWindow &window, QWidget *parent = nullptr);

    void InitPaymentGrid();
    // Reloads the owner's payments of the window's month.
    void LoadPayments();
    void ClearGrid();

    // Handlers.
    void selectCurrentPayment(); // selects the current row as a whole
    void voidSelectedPayment();   // 删除: voids the selected payment
    void exportGrid();   // 输出到Excel
    void closeWindow();   // 退出
    void payFromAdvance();   // 预收支付
    void openWriteOff();   // 代收代付
    void correctSelectedPayment();   // 修改

    QTableWidget *Grid() const { return m_grid; }
    const PaymentParty &Party() const { return m_party; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool OwnerChosen() const;
    qint64 CurrentKey() const;

    OwnerLedgerWindow &m_window;
    PaymentParty m_party;
    QTableWidget *m_grid = nullptr;  // MSFlexGrid3
    QWidget *m_panel = nullptr;      // Picture4
};
