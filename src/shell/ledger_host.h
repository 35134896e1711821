#pragma once

#include "common/money.h"
#include "common/period_month.h"

#include <QString>
#include <QStringList>

// The party a ledger window has chosen: its key (what the rows store in 名称) and
// the name it shows. A value the window hands to its tabs, never read off a widget.
struct ChosenParty
{
    QString key;
    QString name;
    bool isChosen() const { return !key.isEmpty(); }
};

// What a ledger tab reads from and asks of the window around it.
class LedgerHost
{
public:
    virtual ~LedgerHost() = default;
    // The month of the last click on the party tree, and its text as the window keeps it.
    virtual PeriodMonth LedgerMonth() const = 0;
    virtual QString LedgerMonthText() const = 0;
    // The chosen office's code (written into new rows when the policy says so).
    virtual QString LedgerOffice() const = 0;
    // The chosen party; not chosen while the window shows none.
    virtual ChosenParty LedgerParty() const = 0;
    // Shows the chosen party's advance balance up to the month anew.
    virtual void RefreshAdvanceBalance() = 0;
    virtual void CloseLedgerWindow() = 0;

    // A party named on the row is listed per office. The offices whose rows a load
    // lists, the chosen office's name, showing a listed row's office as the chosen
    // one (not a pick: nothing else follows), and the focus on the office list.
    virtual QStringList LedgerOffices() const { return {LedgerOffice()}; }
    virtual QString LedgerOfficeName() const { return QString(); }
    virtual void ShowLedgerOffice(const QString &officeCode) { (void)officeCode; }
    virtual void FocusLedgerOffice() {}
};

// What the payment dialogs call back on the window that opened them.
class LedgerOpener
{
public:
    virtual ~LedgerOpener() = default;
    // The party's balance after the dialog's write, into the 预收余额 box.
    virtual void SetAdvanceBalance(const Money &balance) = 0;
    // Reloads the party's payments of the month.
    virtual void ReloadPayments() = 0;
};
