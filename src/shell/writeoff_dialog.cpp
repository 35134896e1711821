#include "shell/writeoff_dialog.h"

#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/prompts.h"
#include "common/writeoff_receipt_model.h"
#include "shell/code_list_combo.h"
#include "shell/input/cell_keys.h"
#include "shell/input/current_row_follower.h"
#include "shell/input/date_box.h"
#include "shell/input/dialog_keys.h"
#include "shell/input/grid_keys.h"
#include "shell/input/multi_line_box.h"
#include "shell/input/wheel_guard.h"
#include "shell/ledger_host.h"
#include "shell/mdi_center.h"
#include "shell/ui_units.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace {

void ShowError(const DbError &e)
{
    showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
}

} // namespace

WriteOffDialog::WriteOffDialog(WriteOffParty party, const QString &caption, PaymentDialogContext context,
                               LedgerOpener *opener, QWidget *parent)
    : QDialog(parent), m_party(party), m_context(std::move(context)), m_opener(opener), m_rules(party, QString())
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(YaHei9());
    setFixedSize(Twips(10515), Twips(6735));
    BuildControls();
    GuardWheel(this);
    // No default button: Enter confirms in the amount editor and presses 核销 only
    // when 核销 has the focus.
    DialogKeys::install(this);
}

WriteOffDialog::~WriteOffDialog() = default;

void WriteOffDialog::BuildControls()
{
    m_model = new WriteOffReceiptModel(m_rules, this);
    m_grid = TabLeavesGrid(new QTableView(this));
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setModel(m_model);
    m_grid->setGeometry(Twips(105), Twips(105), Twips(10275), Twips(4980));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click or a key highlights the whole row, also when the editor covers its cell.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // A move of the current row, by mouse or keys (Up and Down typed in the editor
    // reach the grid too), is a click on the cell it lands on: the editor moves with
    // it or hides, so that Enter never confirms an amount into a row it does not show.
    new CurrentRowFollower(m_grid, [this](const QModelIndex &) { settleCellClicked(); });
    // So is a key on the grid that makes another cell current, and Enter or F2 opens
    // the editor on the row's 本次结算金额: a grid of one receipt needs no click.
    new CellEditorKeys(m_grid, ColSettle, [this](const QModelIndex &) { settleCellClicked(); });

    m_editor = new QLineEdit(m_grid->viewport());
    m_editor->setObjectName(QStringLiteral("Text1"));
    m_editor->setFont(SongTi9());
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 255));
    m_editor->setPalette(pal);
    m_editor->setFrame(false);
    m_editor->hide();
    m_editor->installEventFilter(this);
    // The editor lies on the viewport: it stays over its cell as the grid scrolls,
    // while the cell is wholly in sight. Scrolled out of sight, it is left as by a
    // click elsewhere: what was typed is dropped, and the keys go to the grid, so that
    // nothing is typed into an amount the user cannot see.
    auto follow = [this] {
        // A move of the current row places or hides the editor itself.
        if (m_editor->isHidden() || m_editorRow < 0 || m_editorRow != CurrentRow())
            return;
        const QRect cell = m_grid->visualRect(m_model->index(m_editorRow, ColSettle));
        if (m_grid->viewport()->rect().contains(cell))
            m_editor->setGeometry(cell);
        else
            LeaveEditorFor(m_grid, Qt::OtherFocusReason);
    };
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);

    auto label = [this](const QString &text, int left, int top, int width) {
        auto *l = new QLabel(text, this);
        l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(300));
        return l;
    };
    auto combo = [this](const QString &name, int left, int top) {
        auto *c = new QComboBox(this);
        c->setObjectName(name);
        c->setGeometry(Twips(left), Twips(top), Twips(1740), Twips(330));
        return c;
    };
    auto box = [this](const QString &name, int left, int top) {
        auto *b = new QLineEdit(this);
        b->setObjectName(name);
        b->setGeometry(Twips(left), Twips(top), Twips(1800), Twips(330));
        return b;
    };

    constexpr int row1 = 5220;
    constexpr int row2 = 5700;
    label(QStringLiteral("付款日期"), 105, row1, 780);
    m_date = MakeDateBox(this, QStringLiteral("DTPicker1"));
    m_date->setGeometry(Twips(900), Twips(row1), Twips(1560), Twips(330));
    label(QStringLiteral("付款人"), 2550, row1, 780);
    m_payer = combo(QStringLiteral("Combo1"), 3300, row1);
    label(QStringLiteral("开票类型"), 5160, row1, 780);
    m_invoiceType = combo(QStringLiteral("Combo2"), 5955, row1);
    label(QStringLiteral("开票号"), 7890, row1, 640);
    m_invoiceNo = box(QStringLiteral("Text4"), 8550, row1);
    m_invoiceNo->setFixedWidth(Twips(1830));

    label(QStringLiteral("备注"), 105, row2, 780);
    m_remark = MakeMultiLineBox(this, QStringLiteral("Text3"), StoredTextSize::kRemark);
    m_remark->setGeometry(Twips(900), Twips(row2), Twips(1560), Twips(900));
    label(QStringLiteral("付款方式"), 2550, row2, 780);
    m_method = combo(QStringLiteral("Combo3"), 3300, row2);
    label(QStringLiteral("票据号"), 5160, row2, 780);
    m_voucherNo = box(QStringLiteral("Text5"), 5955, row2);
    m_invoiceNo->setMaxLength(StoredTextSize::kInvoiceNo);
    m_voucherNo->setMaxLength(StoredTextSize::kVoucherNo);

    m_writeOff = new QPushButton(QStringLiteral("核销"), this);
    m_writeOff->setObjectName(QStringLiteral("Command1"));
    m_writeOff->setGeometry(Twips(7890), Twips(6180), Twips(1140), Twips(400));
    connect(m_writeOff, &QPushButton::clicked, this, [this] { writeOff(); });
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setGeometry(Twips(9240), Twips(6180), Twips(1140), Twips(400));
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelWriteOff(); });
}

void WriteOffDialog::showEvent(QShowEvent *event)
{
    // The opener sets the public members between construction and showing.
    if (!m_loaded)
        load();
    QDialog::showEvent(event);
}

bool WriteOffDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Tab as Qt moves the focus by it: not with Ctrl, Alt or Meta.
        const bool tabs = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        const bool tab = tabs && key->key() == Qt::Key_Tab && !shift;
        const bool backTab = tabs && (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && shift));
        // Enter belongs to the editor: it confirms the amount and goes no further.
        // Tab confirms as Enter does; Shift+Tab confirms and goes back a row.
        if (enter || tab) {
            editorKeyPressed(13);
            return true;
        }
        if (backTab) {
            editorLeftBackwards();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && m_editor->isVisible()) {
        // Left any other way (a click elsewhere, on 核销 or on 取消): what was typed
        // and not confirmed is dropped, so the grid shows what 核销 would write. A
        // message box or the editor's own menu taking the focus leaves nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            HideEditor();
    }
    return QDialog::eventFilter(watched, event);
}

void WriteOffDialog::InitGrid()
{
    m_model->reload();
    const QFontMetrics fm(font());
    for (int c = 0; c < ColumnCount; ++c) {
        const QString text = WriteOffReceiptModel::headerText(c);
        m_grid->setColumnWidth(c, fm.horizontalAdvance(text + QString(WriteOffReceiptModel::headerBlanks(c), u' ')) + 8);
    }
    m_grid->setColumnHidden(ColKey, true);
    m_grid->setColumnHidden(ColItemCode, true);
}

int WriteOffDialog::CurrentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int WriteOffDialog::CurrentColumn() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void WriteOffDialog::SetCurrentCell(int row, int column)
{
    m_grid->selectionModel()->setCurrentIndex(m_model->index(row, column), QItemSelectionModel::NoUpdate);
}

void WriteOffDialog::load()
{
    m_loaded = true;
    m_editor->hide();
    CenterInMdiClient(this);
    m_date->setDate(appClock().today());
    InitGrid();
    m_rules = WriteOffRules(m_party, m_context.partyKey);
    try {
        m_rules.Load();
        FillGrid();
        FillCodeListCombo(m_payer, OperatorEntries());
        const CodeListOrder order = m_party.codeListOrder;
        FillCodeListCombo(m_invoiceType, LoadCodeListEntries(CodeListTable::InvoiceTypes, NoneEntry::WithNone, order));
        FillCodeListCombo(m_method, LoadCodeListEntries(CodeListTable::ReceiptMethods, NoneEntry::WithNone, order));
    } catch (const DbError &e) {
        // The dialog opens with what was filled.
        ShowError(e);
    }
}

void WriteOffDialog::FillGrid()
{
    // The model reads the rules' receipts: one reset, no cell copies.
    m_model->reload();
    // The last row, current after the filling, is selected as a whole and on show.
    const int last = m_model->rowCount() - 1;
    if (last >= 0) {
        SetCurrentCell(last, ColLine);
        SelectWholeRow(last);
        // The grid on show lays out its new rows later, and its scroll to the current
        // row found nothing to scroll yet: laid out now, it scrolls there. (A grid not
        // on show yet scrolls to it as it is shown.)
        m_grid->doItemsLayout();
        m_grid->scrollTo(m_model->index(last, ColLine));
    }
}

void WriteOffDialog::ShowBalances()
{
    m_model->balancesChanged();
}

void WriteOffDialog::SelectWholeRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QItemSelection whole(m_model->index(row, 0), m_model->index(row, ColumnCount - 1));
    m_grid->selectionModel()->select(whole, QItemSelectionModel::ClearAndSelect);
}

void WriteOffDialog::PlaceEditor(int row)
{
    const QModelIndex cell = m_model->index(row, ColSettle);
    m_editorRow = -1; // the scroll that brings the cell in sight is this placing's own
    m_grid->scrollTo(cell);
    m_editorRow = row;
    m_editor->setGeometry(m_grid->visualRect(cell));
    // An amount with more than two decimals is shown in full, so that confirming it
    // again keeps what was typed.
    const auto &r = m_rules.Receipts()[size_t(row)];
    m_editor->setText(r.settle ? r.settle->toExactString() : QString());
    m_editor->show();
    m_editor->selectAll();
    m_editor->setFocus();
}

void WriteOffDialog::settleCellClicked()
{
    if (m_rules.IsEmpty() || m_model->rowCount() == 0)
        return;
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (CurrentColumn() == ColSettle)
        PlaceEditor(row);
    else
        HideEditor(); // what was typed and not confirmed is dropped
    SelectWholeRow(row);
}

void WriteOffDialog::HideEditor()
{
    m_editor->hide();
    m_editor->clear();
}

void WriteOffDialog::MoveEditorTo(int row)
{
    SetCurrentCell(row, ColSettle);
    SelectWholeRow(row);
    PlaceEditor(row);
}

void WriteOffDialog::LeaveEditorFor(QWidget *next, Qt::FocusReason reason)
{
    // The focus first, so that Qt does not hand it on from the hidden editor itself.
    if (next)
        next->setFocus(reason);
    HideEditor();
}

bool WriteOffDialog::ConfirmEditor(int row)
{
    const SettleAmountCheck check = m_rules.Confirm(row, m_editor->text());
    if (!check.accepted()) {
        showInfo(check.message);
        m_editor->selectAll();
        m_editor->setFocus();
        return false;
    }
    m_model->settleChanged(row);
    return true;
}

void WriteOffDialog::editorKeyPressed(int keyAscii)
{
    if (keyAscii != 13)
        return;
    const int row = CurrentRow();
    if (row < 0 || row >= m_model->rowCount() || !ConfirmEditor(row))
        return;
    if (row == m_model->rowCount() - 1)
        LeaveEditorFor(m_writeOff, Qt::OtherFocusReason);
    else
        MoveEditorTo(row + 1);
}

void WriteOffDialog::editorLeftBackwards()
{
    const int row = CurrentRow();
    if (row < 0 || row >= m_model->rowCount() || !ConfirmEditor(row))
        return;
    if (row > 0)
        MoveEditorTo(row - 1);
    else
        LeaveEditorFor(ControlBeforeGrid(m_grid), Qt::BacktabFocusReason);
}

WriteOffDetails WriteOffDialog::Details() const
{
    WriteOffDetails d;
    d.date = m_date->date();
    d.payer = ChosenEntry(m_payer);
    d.invoiceType = ChosenEntry(m_invoiceType);
    d.method = ChosenEntry(m_method);
    d.invoiceNo = m_invoiceNo->text();
    d.voucherNo = m_voucherNo->text();
    d.remark = m_remark->toPlainText();
    d.office = m_context.office;
    return d;
}

void WriteOffDialog::writeOff()
{
    // An amount typed and not confirmed is not written, nor shown any longer.
    HideEditor();
    if (m_rules.IsEmpty())
        return;
    WriteOffOutcome outcome;
    try {
        outcome = m_rules.Apply(Details());
    } catch (const DbError &e) {
        // Nothing of this write-off was kept; the amounts stay for another try.
        ShowError(e);
        return;
    }
    if (outcome.refused()) {
        ShowBalances();
        SetCurrentCell(outcome.refusedRow, ColSettle);
        SelectWholeRow(outcome.refusedRow);
        showInfo(outcome.refusal);
        return;
    }
    m_wroteOff = true;
    if (m_opener) {
        try {
            m_opener->ReloadPayments();
        } catch (const DbError &e) {
            // Written and committed already: report and close as usual.
            ShowError(e);
        }
    }
    if (outcome.written() > 0)
        showInfo(kWriteOffDone);
    accept();
}

void WriteOffDialog::cancelWriteOff()
{
    reject();
}
