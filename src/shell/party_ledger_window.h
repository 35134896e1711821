#pragma once

#include "common/code_list.h"
#include "common/payment_rules.h"
#include "shell/ledger_tab.h"
#include "shell/party_navigator.h"
#include "shell/payments_tab.h"

#include <QWidget>
#include <memory>

class DbError;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

// What one party ledger window is: its names, the texts that differ and the
// policies of its three tabs.
struct PartyWindowSpec
{
    QString objectName;        // frm业主收支管理
    QString title;             // 业主收支管理
    int widthTwips = 0, heightTwips = 0;
    QString navigatorCaption;  // the caption before Combo1: 管理处, 选择员工
    int navigatorCaptionLeftTwips = 195; // a longer caption starts further left
    QString showFormerCaption; // Check1: 显示已迁出业主, 显示已离职员工
    QString exitButton;        // the balance box's 退出: Command20, Command18
    int tabsHeightTwips = 0;   // SSTab1 as designed
    LedgerPolicy receipts;
    LedgerPolicy advances;
    PaymentParty payments;
    PaymentsTab::Names paymentNames;
};

// The frame of the owner and employee windows: period lists, the navigator's list
// and tree, the advance balance box with the exit button, the tabs of receipts,
// advance receipts and payments, and the status bar. It opens maximised and is
// maximised again at every activation. The chosen party is the window's value; the
// tabs and dialogs read it through LedgerHost.
class PartyLedgerWindow : public QWidget, public LedgerHost, public LedgerOpener
{
    Q_OBJECT

public:
    QString CurrentMonthText() const; // Text9
    QString OfficeCode() const { return LedgerOffice(); }
    const ChosenParty &Party() const { return m_party; }

    LedgerTab *ReceiptTab() const { return m_receipts; }
    LedgerTab *AdvanceTab() const { return m_advances; }
    PaymentsTab *PaymentsPage() const { return m_paymentsTab; }

    // LedgerHost
    PeriodMonth LedgerMonth() const override;
    QString LedgerMonthText() const override { return CurrentMonthText(); }
    QString LedgerOffice() const override { return m_navigator->office(); }
    ChosenParty LedgerParty() const override { return m_party; }
    void RefreshAdvanceBalance() override;
    void CloseLedgerWindow() override;
    // LedgerOpener
    void SetAdvanceBalance(const Money &balance) override;
    void ReloadPayments() override;

    // The error box of the window and its navigator.
    static void ShowError(const DbError &e);

protected:
    PartyLedgerWindow(const PartyWindowSpec &design, std::unique_ptr<PartyNavigator> navigator,
                      PaymentDialogFactory &dialogs, QWidget *parent);

    // Loads the window; the derived window calls it once its own tabs exist.
    void load();
    QTabWidget *Tabs() const { return m_tabs; }
    PartyNavigator *Navigator() const { return m_navigator.get(); }

    // What the derived window adds to the frame's steps.
    virtual void clearPartyViews() {}          // the party was forgotten or changed
    virtual void scopeChanged() {}             // a new office or department
    // The lookup lists: called inside the frame's loaders, so a DbError they throw
    // is shown like the frame's own.
    virtual void fillItemLists() {}
    virtual void fillMethodLists(const QVector<CodeListEntry> &) {}
    virtual void fillOperatorLists(const QVector<CodeListEntry> &) {}

    // Steps a navigator's own events call for.
    // The party is forgotten: names, balance and panels (browse mode); the grids stay.
    // With panels Kept, the caller fills or empties them itself.
    enum class Panels { Emptied, Kept };
    void forgetShownParty(Panels panels = Panels::Emptied);
    // The year and month lists become the window's month.
    void takePeriod();
    void setTabsEnabled(bool enabled);
    // The exit button under the tree gives way to the receipts panel's.
    void showPanelExit();

    void resizeEvent(QResizeEvent *event) override;

private:
    void InitPeriodCombos();
    void LoadItemPickerTree();
    void LoadInvoiceTypeCombos();
    void LoadReceiptMethodCombos();
    void LoadOperatorCombos();
    void LayOut();
    void ForgetParty();
    void scopeAccepted();
    void partyChosen(const ChosenParty &party);
    void EmptyPartyLists();

    std::unique_ptr<PartyNavigator> m_navigator;
    ChosenParty m_party;
    QComboBox *m_year = nullptr;     // Combo11
    QComboBox *m_month = nullptr;    // Combo12
    QComboBox *m_list = nullptr;     // Combo1
    QTreeWidget *m_tree = nullptr;   // TreeView1
    QWidget *m_balanceBox = nullptr; // Picture1
    QLineEdit *m_balance = nullptr;  // Text6
    QCheckBox *m_showFormer = nullptr; // Check1
    QPushButton *m_exit = nullptr;
    QLineEdit *m_period = nullptr;   // Text9
    QTabWidget *m_tabs = nullptr;    // SSTab1
    LedgerTab *m_receipts = nullptr;
    LedgerTab *m_advances = nullptr;
    PaymentsTab *m_paymentsTab = nullptr;
    QStatusBar *m_status = nullptr;
};
