#pragma once

#include "common/party_kind.h"
#include "shell/party_ledger_window.h"
#include "support/named_child.h"
#include "support/grid_probe.h"
#include "support/test_env.h"

#include <QString>
#include <memory>

class PaymentDialogFactory;

// Rows next to the demo data that give owner 1 and employee 1002 the same movements
// in November 2026: a plain receipt, then a receipt settled by a write-off payment,
// an advance receipt, an advance-funded payment and a voided advance receipt. The
// employee's first receipt was taken by another staff member (1004).
extern const char *const kPartyMovementRows;

// A party ledger window of either kind on the demo data plus the rows above and a
// test's own, logged in as 1001 (财务部, every office and department) on 15 November
// 2026, with its party chosen: owner 1 (刘伟) of office 01, or employee 1002 (李红)
// of department 0101.
class PartyWindowFixture
{
protected:
    void OpenWindow(PartyKind kind, const QString &extraRows = QString(), PaymentDialogFactory *dialogs = nullptr);
    void CloseWindow();

    template <typename T>
    T *Find(const QString &name) const
    {
        return NamedChild<T>(m_w.get(), name);
    }
    void Click(const QString &button) const;
    QTableView *Grid(const QString &name) const;
    QString Balance() const;
    // Picks an item of the receipts panel's picker.
    void PickItem(const QString &code) const;
    // The party's key as the rows store it.
    QString PartyKey() const;

    PartyKind m_kind = PartyKind::Owner;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<PartyLedgerWindow> m_w;
};
