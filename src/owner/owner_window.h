#pragma once

#include "shell/party_ledger_window.h"

class OwnerNavigator;
class QComboBox;
class QLineEdit;
class UnifiedPaymentsTab;

// The owner income and expense window: office, month and owner on the left, the
// owner's receipts, advance receipts and payments and the office's unified payments
// on the tabs. The frame is the party ledger window's; the owner adds its
// navigator, its policies and the unified payments tab.
class OwnerLedgerWindow : public PartyLedgerWindow
{
    Q_OBJECT

public:
    explicit OwnerLedgerWindow(QWidget *parent = nullptr);

    OwnerNavigator *OfficeNavigator() const;
    // The chosen owner: ZH_ID as text (empty while none is chosen) and name.
    QString OwnerId() const { return Party().key; }
    QString OwnerName() const { return Party().name; }

protected:
    void clearPartyViews() override;
    void scopeChanged() override;
    void fillItemLists() override;
    void fillMethodLists(const QVector<CodeListEntry> &entries) override;
    void fillOperatorLists(const QVector<CodeListEntry> &entries) override;

private:
    UnifiedPaymentsTab *m_unified = nullptr; // Grid1 and its panel
    QComboBox *m_unifiedItems = nullptr;  // Combo10
    QComboBox *m_unifiedPayer = nullptr;  // Combo8
    QComboBox *m_unifiedMethod = nullptr; // Combo9
    QList<QLineEdit *> m_unifiedBoxes;    // Text16(0..4)
};
