#pragma once

#include "common/ledger_row_model.h"
#include "common/payment_rules.h"

#include <QWidget>

class LedgerHost;
class LedgerOpener;
class PaymentDialogFactory;
struct PaymentDialogContext;
class QTableView;

// The payments tab of a party ledger window ("付款记录"): the chosen party's live
// payments of the month, with void and export, and the buttons that open the
// advance-funded payment, write-off and correction dialogs that the factory builds.
// Payments are entered only in those dialogs.
class PaymentsTab : public QWidget
{
    Q_OBJECT

public:
    // The object names of the tab's controls; they differ between the party windows.
    struct Names
    {
        QString grid, panel, advanceButton, writeOffButton, correctButton, voidButton, exportButton, exitButton;
        bool writeOffFirst = false; // 代收代付 left of 预收支付
    };

    PaymentsTab(PaymentParty party, const Names &names, LedgerHost &host, LedgerOpener &opener,
                PaymentDialogFactory &dialogs, QWidget *parent = nullptr);

    void InitPaymentGrid();
    // Reloads the party's payments of the window's month. A read that fails shows
    // its error and gives false; the grid then keeps the rows it showed.
    bool LoadPayments();
    void ClearGrid();

    // Handlers.
    void selectCurrentPayment();
    void voidSelectedPayment();
    void exportGrid();
    void closeWindow();
    void payFromAdvance();
    void openWriteOff();
    void correctSelectedPayment();

    QTableView *Grid() const { return m_grid; }
    LedgerRowModel *Model() const { return m_model; }
    const PaymentParty &Party() const { return m_party; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool PartyChosen() const;
    PaymentDialogContext Context() const;

    PaymentParty m_party;
    LedgerHost &m_host;
    LedgerOpener &m_opener;
    PaymentDialogFactory &m_dialogs;
    LedgerRowModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QWidget *m_panel = nullptr;
};
