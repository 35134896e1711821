#pragma once

#include "other/other_ledger_page.h"
#include "other/other_ledger_window.h"
#include "support/named_child.h"
#include "support/test_env.h"

#include <QString>
#include <QStringList>
#include <memory>

class QTableView;

// What differs between the other-party window's two tabs, as the tests drive them.
struct TabUnderTest
{
    int index;
    QString table, keyColumn, dateColumn, personColumn, methodColumn, item;
    QString grid, name, itemBox, itemButton, tree, amount, invoiceNo, summary, voucher, person, remark;
    QString add, save, voidButton, exportButton, exit, refresh, office, year, month;
};
// 0: receipts, 1: payments.
TabUnderTest Tab(int index);

// The other-party window on a database of its own: offices 01 and 04 of department
// 0201, 02 and 03 (commercial) of 0202, 05 ended, 06 without a department; the same
// movements in both tables (see other_window_fixture.cpp); "today" is 15 March 2026.
class OtherWindowFixture
{
protected:
    void SetUpDatabase();
    void TearDownWindow();
    void Open(const QString &user, const QString &dept, bool seesAll);
    // 1001 sees every office.
    void OpenAsManager() { Open(QStringLiteral("1001"), QStringLiteral("0101"), true); }

    template <typename T>
    T *Find(const QString &name) const
    {
        return NamedChild<T>(m_w.get(), name);
    }
    void Click(const QString &button) const;
    QTableView *Grid(const TabUnderTest &t) const;
    // Picks an entry of a list as the user does; an office list runs its pick.
    void Pick(const QString &combo, const QString &prefix) const;
    void PickItem(const TabUnderTest &t, const QString &code) const;
    void ClickRow(const TabUnderTest &t, int row) const;
    // Office 01 picked and a complete entry typed in add mode.
    void TypeNewEntry(const TabUnderTest &t) const;
    QStringList ListedNames(const TabUnderTest &t) const;
    int LiveRows(const TabUnderTest &t) const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<OtherLedgerWindow> m_w;
};
