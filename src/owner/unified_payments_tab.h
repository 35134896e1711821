#pragma once

#include "common/unified_payments.h"

#include <QList>
#include <QWidget>

class LedgerHost;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class UnifiedPaymentModel;
class DbError;

// The owner window's 统一付款 tab: the office's unified payments of the month for
// its owners or its employees, the chosen item's balance, and the panel that adds,
// rewrites and deletes them. It reads the office and the month from the window.
class UnifiedPaymentsTab : public QWidget
{
    Q_OBJECT

public:
    // Adds itself to the window's tab control as "统一付款" and lists its payments
    // whenever it becomes the current tab or its tab is clicked again.
    UnifiedPaymentsTab(LedgerHost &host, QTabWidget *tabs);

    // The handlers and procedures of the tab.
    void InitUnifiedPaymentGrid();
    void tabActivated(); // this tab became the current one
    void LoadUnifiedPayments();
    void showCurrentPayment();
    void itemChosen();
    void panelButtonClicked(int index); // 新增/取消, 保存, 输出至Excel, 退出, 删除
    void ClearUnifiedPanel();
    void toggleCalendar();
    void calendarDatePicked(const QDate &date);

    bool IsAddMode() const;
    // The panel's contents as 保存 reads them.
    UnifiedPaymentEntry Entry() const;
    QString ChosenKind() const; // "业主" or "员工", as the options stand

    QTableView *Grid() const { return m_grid; }
    UnifiedPaymentModel *Model() const { return m_model; }
    // The list emptied (another office was chosen).
    void ClearGrid();
    QComboBox *ItemCombo() const { return m_items; }   // Combo10
    QComboBox *MethodCombo() const { return m_method; } // Combo9
    QComboBox *PayerCombo() const { return m_payer; }   // Combo8
    // Text16(0) to Text16(4): 凭证号码, 付款日期, 用途, 备注, 付款金额.
    const QList<QLineEdit *> &TextBoxes() const { return m_boxes; }
    QLabel *BalanceLabel() const { return m_balance; }

private:
    void BuildPanel();
    void ShowError(const DbError &e) const;
    void SelectWholeRow(int row);
    qint64 CurrentKey() const;
    QString Cell(int row, int column) const;

    LedgerHost &m_host;
    QTabWidget *m_tabs = nullptr;
    UnifiedPaymentModel *m_model = nullptr;
    QTableView *m_grid = nullptr;    // Grid1
    QWidget *m_panel = nullptr;      // Picture5
    QComboBox *m_items = nullptr;    // Combo10
    QLabel *m_balance = nullptr;     // Label29
    QComboBox *m_method = nullptr;   // Combo9
    QComboBox *m_payer = nullptr;    // Combo8
    QList<QLineEdit *> m_boxes;      // Text16(0..4)
    QPushButton *m_calendarButton = nullptr; // Command19
    QCalendarWidget *m_calendar = nullptr;   // MonthView1
    QRadioButton *m_owners = nullptr;    // Option1(0)
    QRadioButton *m_employees = nullptr; // Option1(1)
    QList<QPushButton *> m_buttons;      // Command18(0..4)
    // Set when the user picks a kind while a listed payment is shown: only then
    // does a change move the payment to the other kind.
    bool m_kindPicked = false;
    // A stored method that the list does not hold: kept by a save until a method is picked.
    QString m_unlistedMethod;
};
