#pragma once

#include "common/ledger_core.h"
#include "common/ledger_row_model.h"
#include "shell/ledger_host.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class SidewaysScrollArea;

// The names of a ledger tab's controls; the receipts and the advance receipts tab
// of the owner and employee windows use the same names.
struct LedgerTabNames
{
    QString grid, panel, nameBox, itemBox, itemButton, itemTree, amountBox, datePicker;
    QString invoiceTypeCombo, invoiceNoBox, summaryBox, methodCombo, voucherBox, personCombo, remarkBox;
    QString addButton, saveButton, voidButton, exportButton, exitButton;
    bool nameReadOnly = false;
};
LedgerTabNames ReceiptTabNames();
LedgerTabNames AdvanceTabNames();

// One ledger tab: the grid of a party's records of the month and the entry panel
// under it. Everything it decides comes from its LedgerPolicy.
class LedgerTab : public QWidget
{
    Q_OBJECT

public:
    LedgerTab(LedgerPolicy policy, const LedgerTabNames &names, LedgerHost &host, QWidget *parent = nullptr);

    const LedgerPolicy &policy() const { return m_policy; }

    // The party whose rows the tab lists and writes; its name goes into the name box.
    void SetParty(const ChosenParty &party);
    const ChosenParty &Party() const { return m_party; }
    // The code of the item in the item box, empty for none.
    const QString &ItemCode() const { return m_itemCode; }

    void InitGrid();      // InitReceiptGrid / InitAdvanceGrid
    // What a load of the grid came to.
    enum class Load { Failed, NoRow, FirstRowShown, AddModeKept };
    // LoadReceiptGrid / LoadAdvanceGrid. A read that fails shows its error and
    // leaves the grid and the panel as they were.
    Load LoadGrid();
    void ClearGrid();     // the grid cut to its header
    void ClearPanel();    // ClearReceiptPanel / ClearAdvancePanel
    void GridClick();     // the current row into the panel
    void SetBrowseMode(); // the first button back to "新增"
    bool IsAddMode() const;

    // The handlers of the panel's buttons.
    void AddClick();    // 新增 / 取消
    void SaveClick();   // 保存
    void VoidClick();   // 删除
    void ExportClick(); // 输出到Excel
    void ItemButtonClick();
    void ItemPicked(QTreeWidgetItem *node);

    QTableView *Grid() const { return m_grid; }
    LedgerRowModel *Model() const { return m_model; }
    QWidget *Panel() const { return m_panel; }
    QTreeWidget *ItemPicker() const { return m_itemTree; }
    QComboBox *InvoiceTypeCombo() const { return m_invoiceType; }
    QComboBox *MethodCombo() const { return m_method; }
    QComboBox *PersonCombo() const { return m_person; }
    QPushButton *ExitButton() const { return m_exit; }
    // 新增, 保存, 删除 and 输出到Excel.
    QList<QPushButton *> EditingButtons() const { return {m_add, m_save, m_void, m_export}; }

    // The panel's contents as 保存 reads them.
    LedgerEntry Entry() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the focus goes when 新增 opens an empty panel.
    QWidget *FirstFieldToFill() const;
    void BuildPanel(const LedgerTabNames &names);
    bool NamedOnRow() const { return !m_policy.traits().hasPartyTable(); }
    // Shows a row's stored choice; one the list lacks joins it for that row, where
    // rowEntryAllowed.
    void ShowChoice(QComboBox *combo, const LedgerCode &code, bool rowEntryAllowed = true);

    LedgerPolicy m_policy;
    LedgerHost &m_host;
    ChosenParty m_party;
    QString m_itemCode; // the picked item's code, beside its name in the item box
    LedgerRowModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    SidewaysScrollArea *m_panelArea = nullptr; // holds the panel
    QWidget *m_panel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_item = nullptr;
    QPushButton *m_itemButton = nullptr;
    QTreeWidget *m_itemTree = nullptr;
    QLineEdit *m_amount = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_invoiceType = nullptr;
    QLineEdit *m_invoiceNo = nullptr;
    QLineEdit *m_summary = nullptr;
    QComboBox *m_method = nullptr;
    QLineEdit *m_voucher = nullptr;
    QComboBox *m_person = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_void = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_exit = nullptr;
};
