#pragma once

#include "shell/ledger_tab.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

// The names of one tab's period and office bar.
struct OtherBarNames
{
    QString periodLabel; // 收款年月 / 付款年月
    QString yearCombo, monthCombo, refreshButton, officeCombo, periodBox;
};

// One tab of the other-party window: the month and office bar above a ledger
// tab that lists the other parties' records of the month, of the office chosen
// in the bar or, while none is chosen, of every office of the bar's list.
class OtherLedgerPage : public QWidget, public LedgerHost
{
    Q_OBJECT

public:
    OtherLedgerPage(LedgerPolicy policy, const LedgerTabNames &tabNames, const OtherBarNames &barNames,
                    QWidget *parent = nullptr);

    LedgerTab *Tab() const { return m_tab; }
    QComboBox *OfficeCombo() const { return m_office; }

    // Fills the year and month lists and sets the period box to the month chosen.
    void initPeriod();
    void setOffices(const QStringList &entries);
    // The chosen office's code; empty while none is chosen.
    QString chosenOffice() const;
    // The offices a load lists: the chosen one, or every one of the list.
    QStringList listedOffices() const;
    // Takes the month of the lists into the period box, empties the panel and loads.
    void refresh();
    // Disables 新增, 保存, 删除 and 输出到Excel for good.
    void lockEditing();

    // LedgerHost
    PeriodMonth LedgerMonth() const override;
    QString LedgerMonthText() const override;
    QString LedgerOffice() const override { return chosenOffice(); }
    ChosenParty LedgerParty() const override { return {}; }
    void RefreshAdvanceBalance() override {}
    void CloseLedgerWindow() override;
    QStringList LedgerOffices() const override { return listedOffices(); }
    QString LedgerOfficeName() const override;
    void ShowLedgerOffice(const QString &officeCode) override;
    void FocusLedgerOffice() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // The user picked an entry of the office list.
    void officePicked();
    // 退出 was pressed.
    void closeRequested();

private:
    LedgerTab *m_tab = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QPushButton *m_refresh = nullptr;
    QComboBox *m_office = nullptr;
    QLineEdit *m_period = nullptr;
};
