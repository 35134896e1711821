/*
 * One tab of a ledger window: a grid of the month's rows over a LedgerRowModel, with an entry
 * panel and buttons under it, built from a LedgerPolicy and a set of widget names. The window
 * drives it through LedgerHost: SetParty, then LoadGrid. GridClick copies the grid's current row
 * into the panel each time that row changes. SaveClick inserts or updates a record through the
 * policy and then patches the model in place, VoidClick removes a row, and both refresh the host's
 * advance balance.
 */
#include "shell/ledger_tab.h"

#include "shell/ledger_grid.h"

#include "common/db_connection.h"
#include "common/movement_query.h"
#include "shell/code_list_combo.h"
#include "shell/input/current_row_follower.h"
#include "shell/input/date_box.h"
#include "shell/input/multi_line_box.h"
#include "shell/input/pop_up.h"
#include "shell/input/tab_order.h"
#include "shell/sideways_scroll_area.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The entry panel's height.
constexpr int kPanelHeight = Twips(2400);

// These are the add button's two captions. IsAddMode compares the caption with kCancel, so the
// button's text is the add-mode state itself.
const QString kAdd = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");

// "错误号：" boxes of the panel's handlers.

// A typed text without a blank counts as "无".
LedgerCode Choice(const QComboBox *combo)
{
    // Returns the chosen entry only when it carries a code; otherwise it returns the none entry,
    // whatever text the box shows.
    const CodeListEntry e = ChosenEntry(combo);
    return e.hasCode() ? e : CodeListEntry::none();
}

QComboBox *MakeCombo(QWidget *parent, const QString &name, bool typed)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(typed);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit *MakeBox(QWidget *parent, const QString &name)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}

} // namespace

LedgerTabNames ReceiptTabNames()
{
    LedgerTabNames n;
    n.grid = QStringLiteral("MSFlexGrid1");
    n.panel = QStringLiteral("Picture2");
    n.nameBox = QStringLiteral("Text1");
    n.itemBox = QStringLiteral("Text2");
    n.itemButton = QStringLiteral("Command1");
    n.itemTree = QStringLiteral("TreeView2");
    n.amountBox = QStringLiteral("Text3");
    n.datePicker = QStringLiteral("DTPicker2");
    n.invoiceTypeCombo = QStringLiteral("Combo2");
    n.invoiceNoBox = QStringLiteral("Text4");
    n.summaryBox = QStringLiteral("Text7");
    n.methodCombo = QStringLiteral("Combo3");
    n.voucherBox = QStringLiteral("Text5");
    n.personCombo = QStringLiteral("Combo6");
    n.remarkBox = QStringLiteral("Text8");
    n.addButton = QStringLiteral("Command5");
    n.saveButton = QStringLiteral("Command2");
    n.voidButton = QStringLiteral("Command3");
    n.exportButton = QStringLiteral("Command4");
    n.exitButton = QStringLiteral("Command6");
    return n;
}

// Leaves the item names unset. Its name box is read-only unless the policy names the party on the
// row.
LedgerTabNames AdvanceTabNames()
{
    LedgerTabNames n;
    n.grid = QStringLiteral("MSFlexGrid2");
    n.panel = QStringLiteral("Picture3");
    n.nameBox = QStringLiteral("Text11");
    n.amountBox = QStringLiteral("Text10");
    n.datePicker = QStringLiteral("DTPicker1");
    n.invoiceTypeCombo = QStringLiteral("Combo5");
    n.invoiceNoBox = QStringLiteral("Text13");
    n.summaryBox = QStringLiteral("Text15");
    n.methodCombo = QStringLiteral("Combo4");
    n.voucherBox = QStringLiteral("Text12");
    n.personCombo = QStringLiteral("Combo7");
    n.remarkBox = QStringLiteral("Text14");
    n.addButton = QStringLiteral("Command8");
    n.saveButton = QStringLiteral("Command9");
    n.voidButton = QStringLiteral("Command10");
    n.exportButton = QStringLiteral("Command11");
    n.exitButton = QStringLiteral("Command7");
    n.nameReadOnly = true;
    return n;
}

LedgerTab::LedgerTab(LedgerPolicy policy, const LedgerTabNames &names, LedgerHost &host, QWidget *parent)
    : QWidget(parent), m_policy(std::move(policy)), m_host(host)
{
    setFont(YaHei9());
    // The columns come from the policy; InitGrid later gives them their widths and hides the code
    // columns.
    m_model = new LedgerRowModel(LedgerColumns(m_policy), this);
    m_grid = MakeLedgerGrid(this, names.grid, m_model);
    // The panel shows the row the user chose, by click or keys, so that 保存 and 删除
    // act on the record the user sees highlighted.
    new CurrentRowFollower(m_grid, [this](const QModelIndex &) { GridClick(); });
    BuildPanel(names);
    // The item tree, m_item and m_itemButton exist only when the policy's table has an item; the
    // methods that use them test for null first.
    if (m_policy.table.hasItem) {
        m_itemTree = new QTreeWidget(this);
        m_itemTree->setObjectName(names.itemTree);
        m_itemTree->setHeaderHidden(true);
        // The tree stays hidden until the … button opens it; ItemButtonClick places it each time
        // it is opened.
        m_itemTree->resize(Twips(3600), Twips(3000));
        m_itemTree->hide();
        // Enter on the highlighted node picks it as a click does; moving the
        // highlight alone picks nothing.
        ChooseTreeNodes(m_itemTree, CurrentRowFollower::Moves::Ignore,
                        [this](QTreeWidgetItem *node) { ItemPicked(node); });
        // Opened by keys it takes them; Escape closes it back onto "…".
        MakePopUp(m_itemTree, m_itemButton);
    }
}

void LedgerTab::BuildPanel(const LedgerTabNames &names)
{
    // The panel is created without a parent and passed to SidewaysScrollArea; the page lays out
    // m_panelArea, not the panel.
    m_panel = new QWidget;
    m_panel->setObjectName(names.panel);
    m_panelArea = new SidewaysScrollArea(m_panel, this);
    // It starts at the designed width and kPanelHeight; resizeEvent adjusts both when the page
    // changes.
    m_panelArea->resize(Twips(kLedgerPanelWidthTwips), kPanelHeight);
    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(Twips(60), Twips(60), Twips(60), Twips(60));
    auto label = [this](const QString &text) { return new QLabel(text, m_panel); };

    m_name = MakeBox(m_panel, names.nameBox);
    // The box is read-only only when the names ask for it and the party is not typed on the row. A
    // typed name stays editable and is capped at kName.
    m_name->setReadOnly(names.nameReadOnly && !NamedOnRow());
    m_amount = MakeBox(m_panel, names.amountBox);
    m_date = MakeDateBox(m_panel, names.datePicker);
    m_date->setDate(appClock().today());
    m_invoiceType = MakeCombo(m_panel, names.invoiceTypeCombo, false);
    m_invoiceNo = MakeBox(m_panel, names.invoiceNoBox);
    m_summary = MakeBox(m_panel, names.summaryBox);
    m_method = MakeCombo(m_panel, names.methodCombo, m_policy.methodTakesTypedText);
    m_voucher = MakeBox(m_panel, names.voucherBox);
    m_person = MakeCombo(m_panel, names.personCombo, m_policy.personTakesTypedText);
    m_remark = MakeMultiLineBox(m_panel, names.remarkBox, StoredTextSize::kRemark);
    m_remark->setFixedHeight(Twips(600));
    // No box takes more than its column keeps.
    if (NamedOnRow())
        m_name->setMaxLength(StoredTextSize::kName);
    m_invoiceNo->setMaxLength(StoredTextSize::kInvoiceNo);
    m_summary->setMaxLength(StoredTextSize::kSummary);
    m_voucher->setMaxLength(StoredTextSize::kVoucherNo);
    for (QLineEdit *box : {m_name, m_amount, m_invoiceNo, m_summary, m_voucher})
        box->setMinimumWidth(kPanelBoxMinimumWidth);

    // Row 0 fills left to right through col++, so with an item its later columns shift right by
    // two. Without an item, the person pair ends row 0 instead of sitting in row 2.
    int col = 0;
    grid->addWidget(label(NamedOnRow() ? QStringLiteral("名称") : QStringLiteral("姓名")), 0, col++);
    grid->addWidget(m_name, 0, col++);
    if (m_policy.table.hasItem) {
        m_item = MakeBox(m_panel, names.itemBox);
        m_item->setReadOnly(true);
        m_item->setMinimumWidth(kPanelBoxMinimumWidth);
        m_itemButton = new QPushButton(QStringLiteral("…"), m_panel);
        m_itemButton->setObjectName(names.itemButton);
        m_itemButton->setFixedWidth(Twips(300));
        connect(m_itemButton, &QPushButton::clicked, this, [this] { ItemButtonClick(); });
        auto *itemRow = new QHBoxLayout;
        itemRow->setSpacing(0);
        itemRow->addWidget(m_item);
        itemRow->addWidget(m_itemButton);
        grid->addWidget(label(QStringLiteral("项目")), 0, col++);
        grid->addLayout(itemRow, 0, col++);
    }
    grid->addWidget(label(QStringLiteral("金额")), 0, col++);
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount);
    amountRow->addWidget(label(QStringLiteral("元")));
    grid->addLayout(amountRow, 0, col++);
    grid->addWidget(label(m_policy.table.dateColumn), 0, col++);
    grid->addWidget(m_date, 0, col++);
    if (!m_policy.table.hasItem) {
        grid->addWidget(label(m_policy.table.personColumn), 0, col++);
        grid->addWidget(m_person, 0, col++);
    }

    grid->addWidget(label(QStringLiteral("开票类型")), 1, 0);
    grid->addWidget(m_invoiceType, 1, 1);
    grid->addWidget(label(QStringLiteral("开票号")), 1, 2);
    grid->addWidget(m_invoiceNo, 1, 3);
    grid->addWidget(label(QStringLiteral("摘要")), 1, 4);
    grid->addWidget(m_summary, 1, 5, 1, -1);

    grid->addWidget(label(m_policy.table.methodColumn), 2, 0);
    grid->addWidget(m_method, 2, 1);
    grid->addWidget(label(QStringLiteral("票据号")), 2, 2);
    grid->addWidget(m_voucher, 2, 3);
    if (m_policy.table.hasItem) {
        grid->addWidget(label(m_policy.table.personColumn), 2, 4);
        grid->addWidget(m_person, 2, 5);
    }

    grid->addWidget(label(QStringLiteral("备注")), 3, 0);
    grid->addWidget(m_remark, 3, 1, 1, -1);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, m_panel);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    m_add = button(names.addButton, kAdd);
    m_save = button(names.saveButton, QStringLiteral("保存"));
    m_void = button(names.voidButton, QStringLiteral("删除"));
    m_export = button(names.exportButton, QStringLiteral("输出到Excel"));
    m_exit = button(names.exitButton, QStringLiteral("退出"));
    grid->addLayout(buttons, 4, 0, 1, -1);

    // Tab goes through the panel as it reads, row by row, then along its buttons.
    QList<QWidget *> order{m_name};
    if (m_item)
        order << m_item << m_itemButton;
    order << m_amount << m_date;
    // The person combo takes the same place in the tab order as in the layout: row 0 without an
    // item, row 2 with one.
    if (!m_policy.table.hasItem)
        order << m_person;
    order << m_invoiceType << m_invoiceNo << m_summary << m_method << m_voucher;
    if (m_policy.table.hasItem)
        order << m_person;
    order << m_remark << m_add << m_save << m_void << m_export << m_exit;
    SetTabOrder(order);

    connect(m_add, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(m_save, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(m_void, &QPushButton::clicked, this, [this] { VoidClick(); });
    connect(m_export, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { m_host.CloseLedgerWindow(); });
}

void LedgerTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOutLedgerPage(this, m_grid, m_panelArea);
    // The first layout uses the current panel height. Then the scroll area reports the height
    // kPanelHeight needs at the new width, and when that differs the page is laid out again, so
    // the grid gets what is left.
    const int height = m_panelArea->heightFor(kPanelHeight);
    if (height != m_panelArea->height()) {
        m_panelArea->resize(m_panelArea->width(), height);
        LayOutLedgerPage(this, m_grid, m_panelArea);
    }
}

void LedgerTab::SetParty(const ChosenParty &party)
{
    // Entry takes the party key from m_party, never from the name box.
    m_party = party;
    m_name->setText(party.name);
}

void LedgerTab::InitGrid()
{
    InitLedgerGrid(m_grid);
}

void LedgerTab::ClearGrid()
{
    m_model->clear();
}

LedgerTab::Load LedgerTab::LoadGrid()
{
    LedgerRows rows;
    // The statement runs first: one that fails leaves the grid as it was. Then the
    // grid is emptied before the rows are read, and the new rows take the old ones'
    // room.
    const auto emptied = [this] { return m_model->takeRows(); };
    try {
        // A tab that names the party on the row loads every listed office's movements for the
        // month; otherwise it loads the chosen party's rows for the month.
        rows = NamedOnRow() ? LoadMovements(OfficeMovements(m_policy, m_host.LedgerOffices()).month(m_host.LedgerMonth()),
                                            emptied)
                            : LoadLedgerRows(m_policy, m_party.key, m_host.LedgerMonth(), emptied);
    } catch (const DbError &e) {
        // The message joins the policy's labels with the error's number and description.
        showInfo(m_policy.loadErrorNumberLabel + e.number() + m_policy.loadErrorDescriptionLabel + e.description());
        return Load::Failed;
    }
    m_model->setRows(std::move(rows));
    // Loading only widens columns; SaveClick fits them, which can also narrow them.
    if (m_policy.fitsColumnsToText)
        WidenLedgerColumns(m_grid, window());
    SelectGridRow(m_grid, 0);
    // Returning before GridClick keeps a half-filled add panel from being overwritten by the first
    // row.
    if (m_policy.loadKeepsAddMode && IsAddMode())
        return Load::AddModeKept;
    if (NamedOnRow())
        SetBrowseMode();
    GridClick();
    // FirstRowShown needs rows and a current row after selecting row 0; an empty month gives
    // NoRow, and the panel is left unchanged.
    return m_model->rowCount() > 0 && CurrentGridRow(m_grid) >= 0 ? Load::FirstRowShown : Load::NoRow;
}

namespace {

// Marks an entry that a list holds only while the panel shows a row that stores it.
constexpr int kShownForRowRole = Qt::UserRole + 1;

void DropRowEntries(QComboBox *combo)
{
    // Walking backwards keeps a removal from shifting the indexes still to be checked.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, kShownForRowRole).toBool())
            combo->removeItem(i);
}

} // namespace

void LedgerTab::ShowChoice(QComboBox *combo, const LedgerCode &code, bool rowEntryAllowed)
{
    DropRowEntries(combo);
    if (!code.hasCode()) {
        // A row with no code shows the list's first entry, or nothing when the list is empty.
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
        return;
    }
    if (SelectStoredCode(combo, code.code))
        return;
    // A stored choice outside the list (another staff member, a code added since the
    // window opened) is shown as stored, so that a later save keeps it.
    if (combo->isEditable()) {
        // Index -1 clears the selection before the stored text is set, so no list entry stays
        // current.
        combo->setCurrentIndex(-1);
        combo->setEditText(code.text());
        return;
    }
    // Where a row entry is not allowed, the first entry stands in, or no entry for an empty list.
    if (!rowEntryAllowed) {
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        return;
    }
    // It joins the list for this row only: the next row shown, or an emptied
    // panel, takes it out again.
    combo->addItem(code.text(), code.code);
    // The flag lets DropRowEntries, run by the next ShowChoice or by ClearPanel, find and remove
    // the entry.
    combo->setItemData(combo->count() - 1, true, kShownForRowRole);
    combo->setCurrentIndex(combo->count() - 1);
}

void LedgerTab::GridClick()
{
    const int row = CurrentGridRow(m_grid);
    // With an empty grid or no current row there is nothing to show, and the panel keeps its
    // contents.
    if (m_model->rowCount() == 0 || row < 0)
        return;
    const LedgerRow &r = m_model->row(row);
    if (NamedOnRow()) {
        // When the party is named on the row, showing a row ends add mode and puts the row's
        // office up as the chosen one.
        SetBrowseMode();
        m_name->setText(r.partyName);
        m_host.ShowLedgerOffice(r.office);
    }
    if (m_item) {
        m_item->setText(r.itemName);
        m_itemCode = r.itemCode;
    }
    m_amount->setText(r.amount.toString());
    m_date->setDate(r.date);
    ShowChoice(m_invoiceType, r.invoiceType);
    m_invoiceNo->setText(r.invoiceNo);
    m_summary->setText(r.summary);
    ShowChoice(m_method, r.method);
    m_voucher->setText(r.voucherNo);
    // A new receipt names "无" or the operator: a row clicked in add mode lends its
    // values, but not another staff member as its person.
    ShowChoice(m_person, r.person, !IsAddMode());
    // The remark is rewritten only when either side has text, so moving between rows without
    // remarks leaves the document untouched.
    if (!r.remark.isEmpty() || !m_remark->document()->isEmpty())
        m_remark->setPlainText(r.remark);
    SelectGridRow(m_grid, row);
}

void LedgerTab::ClearPanel()
{
    // Only a typed name is cleared; a name showing the chosen party stays.
    if (NamedOnRow())
        m_name->clear();
    if (m_item) {
        m_item->clear();
        m_itemCode.clear();
    }
    m_amount->clear();
    m_invoiceNo->clear();
    m_voucher->clear();
    m_summary->clear();
    // Emptying a text document rebuilds it, and every click on a tree node comes here.
    if (!m_remark->document()->isEmpty())
        m_remark->clear();
    m_date->setDate(appClock().today());
    // Row-only entries go first, then each non-empty list shows its first entry.
    for (QComboBox *c : {m_invoiceType, m_method, m_person}) {
        DropRowEntries(c);
        if (c->count() > 0)
            c->setCurrentIndex(0);
    }
}

void LedgerTab::SetBrowseMode()
{
    m_add->setText(kAdd);
}

bool LedgerTab::IsAddMode() const
{
    return m_add->text() == kCancel;
}

LedgerEntry LedgerTab::Entry() const
{
    LedgerEntry e;
    e.partyId = m_party.key;
    // The saved name is the typed one when the party is named on the row, and the chosen party's
    // name otherwise.
    e.partyName = NamedOnRow() ? m_name->text() : m_party.name;
    e.officeCode = m_host.LedgerOffice();
    e.officeName = m_host.LedgerOfficeName();
    if (m_item) {
        e.itemCode = m_itemCode;
        e.itemName = m_item->text();
    }
    e.amountText = m_amount->text();
    e.date = m_date->date();
    e.summary = m_summary->text();
    e.invoiceNo = m_invoiceNo->text();
    e.voucherNo = m_voucher->text();
    e.remark = m_remark->toPlainText();
    e.invoiceType = Choice(m_invoiceType);
    e.method = Choice(m_method);
    e.person = Choice(m_person);
    return e;
}

void LedgerTab::AddClick()
{
    // Nothing can be added without a chosen party, except where the party is typed on the row.
    if (!NamedOnRow() && !m_party.isChosen()) {
        showInfo(m_policy.choosePartyMessage);
        return;
    }
    // The button toggles. In browse mode it empties the panel and takes kCancel; in add mode it
    // goes back to kAdd and, when rows exist, shows the current row again.
    if (!IsAddMode()) {
        ClearPanel();
        m_add->setText(kCancel);
        // The user goes on where a new record begins, not from the button.
        FirstFieldToFill()->setFocus(Qt::OtherFocusReason);
    } else {
        m_add->setText(kAdd);
        if (m_model->rowCount() > 0)
            GridClick();
    }
}

QWidget *LedgerTab::FirstFieldToFill() const
{
    // The window fills the party's name itself, except where the name is typed.
    if (NamedOnRow())
        return m_name;
    // The item box is read-only, so the focus goes to the … button that opens its tree.
    if (m_itemButton)
        return m_itemButton;
    return m_amount;
}

void LedgerTab::SaveClick()
{
    // Mode, current row and panel values are all read before any check, so the write and the model
    // update use the same row.
    const bool adding = IsAddMode();
    const int current = CurrentGridRow(m_grid);
    LedgerEntry entry = Entry();
    // Browse mode needs a row to change, whatever the grid reports as current.
    const bool hasRow = m_model->rowCount() > 0 && (adding || current >= 0);
    // A reported issue shows its message and moves the focus to the field it names; nothing is
    // written.
    if (const auto issue = CheckLedgerSave(m_policy, entry, adding, hasRow)) {
        showInfo(issue->message);
        if (issue->focus == LedgerFocus::Amount)
            m_amount->setFocus();
        else if (issue->focus == LedgerFocus::Person)
            m_person->setFocus();
        else if (issue->focus == LedgerFocus::Office)
            m_host.FocusLedgerOffice();
        return;
    }
    int row = current;
    qint64 key = 0;
    try {
        if (adding) {
            // The insert returns the new record's key, which the grid row keeps for later changes
            // and voids.
            key = InsertLedgerRecord(m_policy, entry, m_host.LedgerOffice());
            // Add mode ends only after a successful insert; a database error leaves the panel in
            // add mode for another try.
            m_add->setText(kAdd);
            showInfo(m_policy.addedMessage);
        } else {
            key = m_model->row(row).key;
            entry.storedAmount = m_model->row(row).amount;
            switch (UpdateLedgerRecord(m_policy, key, entry, m_host.LedgerOffice())) {
            // Locked and Gone show their message and return, leaving the grid and the balance
            // untouched.
            case LedgerWrite::Locked:
                showInfo(m_policy.lockedChangeMessage);
                return;
            case LedgerWrite::Gone:
                showInfo(kRecordGoneChange);
                return;
            case LedgerWrite::Done:
                break;
            }
            showInfo(m_policy.changedMessage);
        }
    } catch (const DbError &e) {
        showInfo(m_policy.saveErrorNumberLabel + e.number() + m_policy.saveErrorDescriptionLabel + e.description());
        return;
    }
    // This runs only after a successful write. The balance is refreshed, then the grid row is
    // appended or replaced from the panel's entry instead of the month being reloaded.
    m_host.RefreshAdvanceBalance();
    if (adding)
        row = m_model->appendRow(LedgerRowFromEntry(entry, key));
    else
        m_model->replaceRow(row, LedgerRowFromEntry(entry, key));
    SelectGridRow(m_grid, row);
    if (m_policy.fitsColumnsToText)
        FitLedgerColumns(m_grid, window());
}

void LedgerTab::VoidClick()
{
    const int row = CurrentGridRow(m_grid);
    if (m_model->rowCount() == 0 || row < 0) {
        showInfo(m_policy.chooseVoidMessage);
        return;
    }
    if (!confirm(kConfirmVoid, QStringLiteral("系统提示"), m_policy.voidConfirmIcon))
        return;
    try {
        const qint64 key = m_model->row(row).key;
        switch (VoidLedgerRecord(m_policy, key)) {
        case LedgerWrite::Locked:
            showInfo(m_policy.lockedVoidMessage);
            return;
        case LedgerWrite::Gone:
            showInfo(kRecordGoneVoid);
            return;
        case LedgerWrite::Done:
            break;
        }
    } catch (const DbError &e) {
        showInfo(m_policy.voidErrorNumberLabel + e.number() + m_policy.voidErrorDescriptionLabel + e.description());
        return;
    }
    // Voiding the only row empties grid and panel; otherwise the row is removed and the last row
    // is shown. With rows 0 to 4 and row 2 voided, four rows remain and row 3 becomes current.
    if (m_model->rowCount() == 1) {
        ClearGrid();
        ClearPanel();
    } else {
        // The last row is shown.
        m_model->removeRowAt(row);
        SelectGridRow(m_grid, m_model->rowCount() - 1);
        GridClick();
    }
    // The balance and the message are reached only on Done; Locked, Gone and errors return
    // earlier.
    m_host.RefreshAdvanceBalance();
    showInfo(m_policy.voidedMessage);
}

void LedgerTab::ExportClick()
{
    ExportWindow::exportModal(m_grid, this);
}

void LedgerTab::ItemButtonClick()
{
    if (!m_itemTree)
        return;
    // Directly above the item box, left edges aligned.
    const QPoint boxTopLeft = m_item->mapTo(this, QPoint(0, 0));
    // The tree goes above the box, clamped to the page's top: a box at y 40 with a tree 200 high
    // puts the tree at 0, not at -160.
    m_itemTree->move(boxTopLeft.x(), std::max(0, boxTopLeft.y() - m_itemTree->height()));
    // The button toggles the tree, so a second click hides it.
    m_itemTree->setVisible(!m_itemTree->isVisible());
    m_itemTree->raise();
}

void LedgerTab::ItemPicked(QTreeWidgetItem *node)
{
    if (!node || !m_item)
        return;
    // The item is cleared first, so a node that is not an item leaves the box empty and the tree
    // open.
    m_item->clear();
    m_itemCode.clear();
    const QString key = node->data(0, Qt::UserRole).toString();
    // Qt::UserRole is kNodeKeyRole. Only keys containing '$' count as items, and the code drops
    // the first character: "$101" gives "101".
    if (!key.contains(u'$'))
        return;
    m_item->setText(node->text(0));
    m_itemCode = key.mid(1);
    // A picked item closes the tree and moves the focus on to the amount.
    m_itemTree->hide();
    m_amount->setFocus();
}
