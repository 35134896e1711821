/*
 * Builds the owner income and expense window on the party ledger frame, from a spec of size,
 * captions, object names and the owner's receipt, advance and payment policies, plus an owner
 * navigator and one shared dialog factory. It then adds the unified payments tab and keeps its
 * lists and text boxes, which the overrides below refill or empty.
 */
#include "owner/owner_window.h"

#include "common/item_categories.h"
#include "owner/owner_navigator.h"
#include "owner/owner_payment_dialogs.h"
#include "owner/unified_payments_tab.h"
#include "shell/code_list_combo.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

PartyWindowSpec OwnerWindowSpec()
{
    PartyWindowSpec s;
    s.objectName = QStringLiteral("frm业主收支管理");
    s.title = QStringLiteral("业主收支管理");
    s.widthTwips = 16440;
    s.heightTwips = 10800;
    s.navigatorCaption = QStringLiteral("管理处");
    s.showFormerCaption = QStringLiteral("显示已迁出业主");
    s.exitButton = QStringLiteral("Command20");
    s.tabsHeightTwips = 9960;
    s.receipts = OwnerReceiptPolicy();
    s.advances = OwnerAdvancePolicy();
    s.payments = OwnerPaymentParty();
    s.paymentNames = {QStringLiteral("MSFlexGrid3"), QStringLiteral("Picture4"),  QStringLiteral("Command14"),
                      QStringLiteral("Command15"),   QStringLiteral("Command17"), QStringLiteral("Command13"),
                      QStringLiteral("Command12"),   QStringLiteral("Command16")};
    return s;
}

PaymentDialogFactory &OwnerDialogs()
{
    // A function-local static, built on first use and shared by every owner window, so the base
    // holds a reference that outlives each window.
    static OwnerPaymentDialogs dialogs;
    return dialogs;
}

} // namespace

OwnerLedgerWindow::OwnerLedgerWindow(QWidget *parent)
    : PartyLedgerWindow(OwnerWindowSpec(), std::make_unique<OwnerNavigator>(), OwnerDialogs(), parent)
{
    // Built after the base constructor, when Tabs() exists; the pointers are stored before load()
    // so the overrides below, which use them unchecked, find them set.
    auto *unified = new UnifiedPaymentsTab(*this, Tabs());
    m_unified = unified;
    m_unifiedItems = unified->ItemCombo();
    m_unifiedPayer = unified->PayerCombo();
    m_unifiedMethod = unified->MethodCombo();
    m_unifiedBoxes = unified->TextBoxes();
    load();
}

OwnerNavigator *OwnerLedgerWindow::OfficeNavigator() const
{
    // The cast is unchecked: it relies on the navigator given to the base being the OwnerNavigator
    // made in the constructor.
    return static_cast<OwnerNavigator *>(Navigator());
}

void OwnerLedgerWindow::clearPartyViews()
{
    for (QLineEdit *box : m_unifiedBoxes)
        box->clear();
}

void OwnerLedgerWindow::scopeChanged()
{
    m_unified->ClearGrid();
}

void OwnerLedgerWindow::fillItemLists()
{
    ItemTreeOptions collected;
    collected.tops = {QStringLiteral("代收代付")};
    m_unifiedItems->clear();
    for (const ItemCategory &c : LoadItemCategories(collected))
        m_unifiedItems->addItem(c.code + u' ' + c.name, c.code);
    // No item chosen, so the tab's itemChosen returns early and no balance shows until the user
    // picks one.
    m_unifiedItems->setCurrentIndex(-1);
}

void OwnerLedgerWindow::fillMethodLists(const QVector<CodeListEntry> &entries)
{
    FillCodeListCombo(m_unifiedMethod, entries);
}

void OwnerLedgerWindow::fillOperatorLists(const QVector<CodeListEntry> &entries)
{
    FillCodeListCombo(m_unifiedPayer, entries);
    m_unifiedPayer->setCurrentIndex(0);
    if (m_unifiedMethod->count() > 0)
        m_unifiedMethod->setCurrentIndex(0);
}
