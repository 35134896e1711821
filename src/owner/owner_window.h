#pragma once

#include "common/money.h"
#include "common/period_month.h"
#include "shell/ledger_tab.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class DbError;
class OwnerPaymentsTab;

// The owner income and expense window: office, month and owner on the left,
// the owner's receipts, advance receipts and payments and the office's unified
// payments on the tabs.
class OwnerLedgerWindow : public QWidget, public LedgerHost, public LedgerOpener
{
    Q_OBJECT

public:
    explicit OwnerLedgerWindow(QWidget *parent = nullptr);

    // The window's state as the tabs and dialogs read it.
    QString OfficeCode() const;      // the office list's entry up to its first blank
    QString CurrentMonthText() const; // Text9
    QString OwnerId() const;          // empty while no owner is chosen
    QString OwnerName() const;

    // Handlers.
    void officeChosen();
    void movedOutToggled();
    void partyNodeClicked(QTreeWidgetItem *node);

    LedgerTab *ReceiptTab() const { return m_receipts; }
    LedgerTab *AdvanceTab() const { return m_advances; }
    OwnerPaymentsTab *PaymentsTab() const { return m_paymentsTab; }

    // LedgerHost
    PeriodMonth LedgerMonth() const override;
    QString LedgerOffice() const override { return OfficeCode(); }
    void RefreshAdvanceBalance() override;
    void CloseLedgerWindow() override;
    // LedgerOpener
    void SetAdvanceBalance(const Money &balance) override;
    void ReloadPayments() override; // the owner's payments of the month

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void layOut();
    void LoadBuildingNodes(const QString &officeCode);
    void LoadOfficeList();
    void InitPeriodCombos();
    void LoadItemPickerTree();
    void LoadInvoiceTypeCombos();
    void LoadReceiptMethodCombos();
    void LoadOperatorCombos();
    void ApplyTabVisibility();
    void RebuildTree();
    void ForgetOwner();
    static void ShowError(const DbError &e);

    QComboBox *m_year = nullptr;   // Combo11
    QComboBox *m_month = nullptr;  // Combo12
    QComboBox *m_office = nullptr; // Combo1
    QTreeWidget *m_tree = nullptr; // TreeView1
    QWidget *m_balanceBox = nullptr; // Picture1
    QLineEdit *m_balance = nullptr;  // Text6
    QCheckBox *m_movedOut = nullptr; // Check1
    QPushButton *m_exit = nullptr;   // Command20
    QLineEdit *m_period = nullptr;   // Text9
    QTabWidget *m_tabs = nullptr;    // SSTab1
    LedgerTab *m_receipts = nullptr;
    LedgerTab *m_advances = nullptr;
    OwnerPaymentsTab *m_paymentsTab = nullptr;
    QTableWidget *m_payments = nullptr; // MSFlexGrid3
    QTableWidget *m_unified = nullptr;  // Grid1
    QComboBox *m_unifiedItems = nullptr; // Combo10
    QComboBox *m_unifiedPayer = nullptr; // Combo8
    QComboBox *m_unifiedMethod = nullptr; // Combo9
    QList<QLineEdit *> m_unifiedBoxes;  // Text16(0..4)
    QStatusBar *m_status = nullptr;
    bool m_watchingFrame = false;
};
