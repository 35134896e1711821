#pragma once

#include "owner/owner_window.h"
#include "support/grid_probe.h"
#include "support/named_child.h"
#include "support/test_env.h"

#include <QString>
#include <memory>

class QTableView;
class QTreeWidgetItem;

// The owner window on the demo data plus a test's rows, logged in as 1001 (who sees
// every office) on 15 November 2026, with the steps the window's tests share.
class OwnerWindowFixture
{
protected:
    void SetUpWindow(const QString &extraRows);
    void TearDownWindow();

    template <typename T>
    T *Find(const QString &name) const
    {
        return NamedChild<T>(m_w.get(), name);
    }
    // The text of a cell; a negative column counts from the last.
    static QString CellText(const QTableView *grid, int row, int col);
    void Click(const QString &button) const;
    // Picks the office whose entry begins with the code; click runs the list's handler.
    void ChooseOffice(const QString &code, bool click = true) const;
    void ChooseMonth(const QString &year, const QString &month) const;
    QTreeWidgetItem *Node(const QString &key) const;
    void ClickNode(const QString &key) const;
    // An owner of building 1 in office 01, in a month of 2026 (owner 1 by default).
    void ChooseOwner(const QString &node = QStringLiteral("@101Z1"), const QString &month = QStringLiteral("11"),
                     const QString &year = QStringLiteral("2026")) const;
    // The advance balance box.
    QString Balance() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<OwnerLedgerWindow> m_w;
};
