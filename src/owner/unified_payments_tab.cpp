#include "owner/unified_payments_tab.h"

#include "common/db_connection.h"
#include "common/ledger_core.h"
#include "common/prompts.h"
#include "common/unified_payment_model.h"
#include "shell/code_list_combo.h"
#include "shell/input/current_row_follower.h"
#include "shell/input/date_box.h"
#include "shell/input/grid_keys.h"
#include "shell/input/tab_order.h"
#include "shell/ledger_grid.h"
#include "shell/ledger_host.h"
#include "shell/sideways_scroll_area.h"
#include "shell/to_excel_window.h"
#include "shell/ui_units.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kAdd = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");

// Text16(i)
enum Box { Voucher = 0, Date = 1, Purpose = 2, Remark = 3, Amount = 4 };

// The payer's name kept with the grid's payer cell, to show a payer who is not in the list.

void Warn(const QString &text)
{
    prompts().message(text, kUnifiedWarningTitle, MsgIcon::None, MsgButtons::Ok);
}

// A small leaf of a wall calendar: a red band with two rings over a grid of days.
QIcon CalendarIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(200, 30, 30));
    p.setPen(QColor(60, 60, 60));
    p.drawLine(4, 1, 4, 3);
    p.drawLine(11, 1, 11, 3);
    p.setPen(QColor(120, 120, 120));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pm);
}

// A date as the date box shows it, in the font's widest digit.
QString WidestDateText(const QFontMetrics &metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    return QStringLiteral("0000-00-00").replace(u'0', widest);
}

QString CodeOf(const QString &entryText)
{
    return CodeListEntry::parse(entryText).code;
}

} // namespace

UnifiedPaymentsTab::UnifiedPaymentsTab(LedgerHost &host, QTabWidget *tabs) : QWidget(nullptr), m_host(host), m_tabs(tabs)
{
    setFont(YaHei9());
    m_model = new UnifiedPaymentModel(this);
    m_grid = TabLeavesGrid(new QTableView(this));
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The panel shows the payment the user chose, by click or keys, so that 保存 and
    // 删除 act on the one the user sees highlighted.
    new CurrentRowFollower(m_grid, [this](const QModelIndex &) { showCurrentPayment(); });
    BuildPanel();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(Twips(45), Twips(45), Twips(100), Twips(45));
    page->addWidget(m_grid, 1);
    page->addWidget(new SidewaysScrollArea(m_panel, this), 0);

    // A popup: Escape or a click anywhere else closes it, as it does a list's.
    m_calendar = new QCalendarWidget(this);
    m_calendar->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_calendar->setObjectName(QStringLiteral("MonthView1"));
    m_calendar->resize(m_calendar->sizeHint());
    m_calendar->setSelectedDate(appClock().today());
    m_calendar->hide();
    // It takes the keys as a date box's calendar does; a day picked goes to the box.
    MakeCalendarPopUp(m_calendar, m_calendarButton, [this](QDate d) { calendarDatePicked(d); });

    InitUnifiedPaymentGrid();
    if (m_tabs) {
        m_tabs->addTab(this, kUnifiedPaymentName);
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
            if (m_tabs->widget(index) == this)
                tabActivated();
        });
        // A click on this tab while it is already the current one lists afresh too:
        // that is how the user sees another office, kind or month without leaving the tab.
        connect(m_tabs, &QTabWidget::tabBarClicked, this, [this](int index) {
            if (index >= 0 && m_tabs->widget(index) == this && m_tabs->currentIndex() == index)
                tabActivated();
        });
    }
}

void UnifiedPaymentsTab::BuildPanel()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Picture5"));
    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(Twips(150), Twips(60), Twips(60), Twips(60));
    auto label = [this](const QString &text) { return new QLabel(text, m_panel); };

    for (int i = 0; i < 5; ++i) {
        auto *box = new QLineEdit(m_panel);
        box->setObjectName(QStringLiteral("Text16_%1").arg(i));
        m_boxes << box;
    }
    // The boxes keep a readable width; a narrow page scrolls the panel instead.
    for (QLineEdit *box : m_boxes)
        box->setMinimumWidth(kPanelBoxMinimumWidth);
    m_boxes[Date]->setMinimumWidth(BoxWidthForText(m_boxes[Date], WidestDateText(m_boxes[Date]->fontMetrics())));
    m_boxes[Purpose]->setMaxLength(StoredTextSize::kSummary);
    m_boxes[Voucher]->setMaxLength(StoredTextSize::kVoucherNo);
    m_boxes[Remark]->setMaxLength(StoredTextSize::kRemark);
    m_items = new QComboBox(m_panel);
    m_items->setObjectName(QStringLiteral("Combo10"));
    connect(m_items, &QComboBox::activated, this, [this] { itemChosen(); });
    m_balance = new QLabel(kUnifiedBalanceCaption, m_panel);
    m_balance->setObjectName(QStringLiteral("Label29"));
    m_calendarButton = new QPushButton(m_panel);
    m_calendarButton->setObjectName(QStringLiteral("Command19"));
    m_calendarButton->setFixedWidth(Twips(300));
    m_calendarButton->setIcon(CalendarIcon());
    m_calendarButton->setToolTip(QStringLiteral("选择付款日期"));
    connect(m_calendarButton, &QPushButton::clicked, this, [this] { toggleCalendar(); });
    m_method = new QComboBox(m_panel);
    m_method->setObjectName(QStringLiteral("Combo9"));
    connect(m_method, &QComboBox::activated, this, [this] { m_unlistedMethod.clear(); });
    m_payer = new QComboBox(m_panel);
    m_payer->setObjectName(QStringLiteral("Combo8"));
    m_payer->setEditable(true);
    m_payer->setInsertPolicy(QComboBox::NoInsert);
    // The lists are never narrower than their entries, however late these come.
    for (QComboBox *list : {m_items, m_method, m_payer}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setSizePolicy(QSizePolicy::Minimum, list->sizePolicy().verticalPolicy());
    }
    m_owners = new QRadioButton(kUnifiedOwners, m_panel);
    m_owners->setObjectName(QStringLiteral("Option1_0"));
    m_employees = new QRadioButton(kUnifiedEmployees, m_panel);
    m_employees->setObjectName(QStringLiteral("Option1_1"));
    m_owners->setChecked(true);
    for (QRadioButton *option : {m_owners, m_employees})
        connect(option, &QRadioButton::clicked, this, [this] { m_kindPicked = true; });

    grid->addWidget(label(QStringLiteral("付款项目")), 0, 0);
    grid->addWidget(m_items, 0, 1, 1, 3);
    grid->addWidget(m_balance, 0, 4, 1, 2);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(0);
    dateRow->addWidget(m_boxes[Date]);
    dateRow->addWidget(m_calendarButton);
    grid->addWidget(label(QStringLiteral("付款日期")), 1, 0);
    grid->addLayout(dateRow, 1, 1);
    grid->addWidget(label(QStringLiteral("付款金额")), 1, 2);
    grid->addWidget(m_boxes[Amount], 1, 3);
    grid->addWidget(label(QStringLiteral("用途")), 1, 4);
    grid->addWidget(m_boxes[Purpose], 1, 5);

    grid->addWidget(label(QStringLiteral("付款方式")), 2, 0);
    grid->addWidget(m_method, 2, 1);
    grid->addWidget(label(QStringLiteral("凭证号码")), 2, 2);
    grid->addWidget(m_boxes[Voucher], 2, 3);
    grid->addWidget(label(QStringLiteral("付款人")), 2, 4);
    grid->addWidget(m_payer, 2, 5);

    grid->addWidget(label(QStringLiteral("备注")), 3, 0);
    grid->addWidget(m_boxes[Remark], 3, 1, 1, 3);
    auto *options = new QHBoxLayout;
    options->addWidget(m_owners);
    options->addWidget(m_employees);
    options->addStretch();
    grid->addLayout(options, 3, 4, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QStringList captions{kAdd, QStringLiteral("保存"), QStringLiteral("输出至Excel"), QStringLiteral("退出"),
                               QStringLiteral("删除")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions[i], m_panel);
        b->setObjectName(QStringLiteral("Command18_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { panelButtonClicked(i); });
        m_buttons << b;
    }
    // On screen: 新增, 保存, 删除, 输出至Excel, 退出.
    for (int i : {0, 1, 4, 2, 3})
        buttons->addWidget(m_buttons[i]);
    grid->addLayout(buttons, 4, 0, 1, -1);
    grid->setColumnStretch(5, 1);

    // Tab goes through the panel as it reads, row by row, then along the buttons.
    SetTabOrder({m_items, m_boxes[Date], m_calendarButton, m_boxes[Amount], m_boxes[Purpose], m_method,
                 m_boxes[Voucher], m_payer, m_boxes[Remark], m_owners, m_employees, m_buttons[0], m_buttons[1],
                 m_buttons[4], m_buttons[2], m_buttons[3]});
}

void UnifiedPaymentsTab::ShowError(const DbError &e) const
{
    showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
}

void UnifiedPaymentsTab::InitUnifiedPaymentGrid()
{
    const std::vector<UnifiedColumn> &cols = UnifiedPaymentColumns();
    m_model->clear();
    for (int i = 0; i < int(cols.size()); ++i)
        m_grid->setColumnWidth(i, Twips(cols[size_t(i)].widthTwips));
}

void UnifiedPaymentsTab::ClearGrid()
{
    m_model->clear();
}

bool UnifiedPaymentsTab::IsAddMode() const
{
    return m_buttons[0]->text() == kCancel;
}

QString UnifiedPaymentsTab::ChosenKind() const
{
    return m_owners->isChecked() ? kUnifiedOwners : kUnifiedEmployees;
}

QString UnifiedPaymentsTab::Cell(int row, int column) const
{
    return m_model->data(m_model->index(row, column)).toString();
}

qint64 UnifiedPaymentsTab::CurrentKey() const
{
    const int row = CurrentGridRow(m_grid);
    return row >= 0 && row < m_model->rowCount() ? m_model->row(row).key : 0;
}

void UnifiedPaymentsTab::SelectWholeRow(int row)
{
    SelectGridRow(m_grid, row);
}

void UnifiedPaymentsTab::tabActivated()
{
    // The tab page holds its own grid and panel, so only the list is left to load.
    LoadUnifiedPayments();
}

void UnifiedPaymentsTab::LoadUnifiedPayments()
{
    const QString office = m_host.LedgerOffice();
    if (office.isEmpty()) {
        m_model->clear();
        return;
    }
    std::vector<UnifiedPaymentRow> rows;
    try {
        rows = ::LoadUnifiedPayments(office, ChosenKind(), m_host.LedgerMonth());
    } catch (const DbError &e) {
        // Nothing listed rather than an earlier office's or month's list.
        m_model->clear();
        ClearUnifiedPanel();
        m_balance->clear();
        ShowError(e);
        return;
    }
    const bool empty = rows.empty();
    m_model->setRows(std::move(rows));
    if (empty) {
        ClearUnifiedPanel();
        m_balance->clear();
        return;
    }
    SelectWholeRow(0);
    showCurrentPayment();
}

void UnifiedPaymentsTab::showCurrentPayment()
{
    const int row = CurrentGridRow(m_grid);
    if (m_model->rowCount() == 0 || row < 0)
        return;
    m_items->setCurrentIndex(-1);
    const int item = m_items->findText(Cell(row, 1), Qt::MatchExactly);
    if (item >= 0) {
        m_items->setCurrentIndex(item);
        itemChosen();
    }

    // The payer: the listed entry with the stored 工号. A row shown for a change keeps
    // a payer missing from the list as typed text, so that a save without a new
    // choice keeps it; a new payment is the operator's, so a row clicked in add mode
    // lends it no such payer and the list stays on "无".
    if (m_payer->count() > 0)
        m_payer->setCurrentIndex(0);
    const QString payer = Cell(row, 7);
    bool listed = false;
    for (int i = 1; i < m_payer->count() && !listed; ++i) {
        if (CodeOf(m_payer->itemText(i)) == payer) {
            m_payer->setCurrentIndex(i);
            listed = true;
        }
    }
    if (!listed && !payer.isEmpty() && !IsAddMode())
        m_payer->setEditText(payer + u' ' + m_model->row(row).payerName);

    if (m_method->count() > 0)
        m_method->setCurrentIndex(0);
    const QString method = Cell(row, 5);
    m_unlistedMethod = method;
    for (int i = 1; i < m_method->count(); ++i) {
        if (CodeOf(m_method->itemText(i)) == method) {
            m_method->setCurrentIndex(i);
            m_unlistedMethod.clear();
            break;
        }
    }

    m_boxes[Date]->setText(Cell(row, 2));
    m_boxes[Amount]->setText(Cell(row, 4));
    m_boxes[Purpose]->setText(Cell(row, 3));
    m_boxes[Voucher]->setText(Cell(row, 6));
    m_boxes[Remark]->setText(Cell(row, 9));
    (Cell(row, 8) == kUnifiedOwners ? m_owners : m_employees)->setChecked(true);
    m_kindPicked = false;
    SelectWholeRow(row);
}

void UnifiedPaymentsTab::itemChosen()
{
    if (m_items->currentIndex() < 0)
        return;
    try {
        const Money balance = UnifiedItemBalance(m_host.LedgerOffice(), CodeOf(m_items->currentText()), ChosenKind());
        m_balance->setText(kUnifiedBalanceCaption + balance.toString());
    } catch (const DbError &e) {
        ShowError(e);
    }
}

void UnifiedPaymentsTab::ClearUnifiedPanel()
{
    m_unlistedMethod.clear();
    if (m_payer->count() > 0)
        m_payer->setCurrentIndex(0);
    if (m_method->count() > 0)
        m_method->setCurrentIndex(0);
    if (m_items->count() > 0)
        m_items->setCurrentIndex(-1);
    for (int box : {Voucher, Purpose, Remark, Amount})
        m_boxes[box]->clear();
    m_boxes[Date]->setText(appClock().today().toString(QStringLiteral("yyyy-MM-dd")));
}

UnifiedPaymentEntry UnifiedPaymentsTab::Entry() const
{
    UnifiedPaymentEntry e;
    e.partyKind = ChosenKind();
    e.officeCode = m_host.LedgerOffice();
    e.itemText = m_items->currentIndex() >= 0 ? m_items->currentText() : QString();
    e.dateText = m_boxes[Date]->text();
    e.amountText = m_boxes[Amount]->text();
    e.purpose = m_boxes[Purpose]->text();
    e.voucherNo = m_boxes[Voucher]->text();
    e.remark = m_boxes[Remark]->text();
    e.method = ChosenEntry(m_method);
    // Like the payer, a stored method missing from the list stays unless another is picked.
    if (!IsAddMode() && !e.method.hasCode() && !m_unlistedMethod.isEmpty())
        e.method = CodeListEntry{m_unlistedMethod, QString()};
    e.payer = ChosenEntry(m_payer);
    return e;
}

void UnifiedPaymentsTab::panelButtonClicked(int index)
{
    switch (index) {
    case 0: // 新增 / 取消
        if (!IsAddMode()) {
            ClearUnifiedPanel();
            m_buttons[0]->setText(kCancel);
            // The user goes on where a new payment begins, not from the button.
            m_items->setFocus(Qt::OtherFocusReason);
        } else {
            m_buttons[0]->setText(kAdd);
            if (m_model->rowCount() == 0)
                ClearUnifiedPanel();
            else
                showCurrentPayment();
        }
        return;
    case 1: { // 保存
        if (IsAddMode() || m_model->rowCount() > 0) {
            const UnifiedPaymentEntry entry = Entry();
            if (const std::optional<UnifiedIssue> issue = CheckUnifiedPaymentSave(entry)) {
                prompts().message(issue->message, issue->title, MsgIcon::None, MsgButtons::Ok);
                return;
            }
            try {
                if (IsAddMode()) {
                    InsertUnifiedPayment(entry);
                    m_buttons[0]->setText(kAdd);
                    showInfo(kUnifiedAdded);
                } else {
                    const UnifiedKind kind = m_kindPicked ? UnifiedKind::TakeEntry : UnifiedKind::KeepStored;
                    if (UpdateUnifiedPayment(CurrentKey(), entry, kind) == UnifiedWrite::Gone) {
                        // Keep what was typed; the list still shows the row that is gone.
                        Warn(kRecordGoneChange);
                        return;
                    }
                    showInfo(kUnifiedChanged);
                }
            } catch (const DbError &e) {
                ShowError(e);
                return;
            }
        }
        tabActivated();
        return;
    }
    case 2: // 输出至Excel
        ExportWindow::exportModal(m_grid, this);
        return;
    case 3: // 退出
        m_host.CloseLedgerWindow();
        return;
    case 4: { // 删除
        const int row = CurrentGridRow(m_grid);
        if (m_model->rowCount() == 0 || row < 0)
            return;
        if (prompts().message(UnifiedDeleteQuestion(row + 1), kUnifiedWarningTitle, MsgIcon::None,
                              MsgButtons::YesNo)
            != MsgAnswer::Yes)
            return;
        try {
            if (DeleteUnifiedPayment(CurrentKey()) == UnifiedWrite::Gone) {
                Warn(kRecordGoneVoid);
                tabActivated();
                return;
            }
        } catch (const DbError &e) {
            ShowError(e);
            return;
        }
        if (m_model->rowCount() == 1) {
            m_model->clear();
            ClearUnifiedPanel();
        } else {
            // The list is read again below, its first row shown.
            m_model->removeRowAt(row);
            tabActivated();
        }
        Warn(kUnifiedDeleted);
        return;
    }
    default:
        return;
    }
}

void UnifiedPaymentsTab::toggleCalendar()
{
    if (m_calendar->isVisible()) {
        m_calendar->hide();
        return;
    }
    // It opens on the box's date, or today while the box holds none.
    {
        const QSignalBlocker quiet(m_calendar); // showing the date picks nothing
        m_calendar->setSelectedDate(UnifiedPaymentDate(m_boxes[Date]->text()).value_or(appClock().today()));
    }
    // Directly above the date box, its left edge on the box's left edge; below
    // the box when the screen has no room above it.
    const QPoint box = m_boxes[Date]->mapToGlobal(QPoint(0, 0));
    QPoint at(box.x(), box.y() - m_calendar->height());
    if (const QScreen *screen = m_boxes[Date]->screen(); screen && at.y() < screen->availableGeometry().top())
        at.setY(box.y() + m_boxes[Date]->height());
    m_calendar->move(at);
    m_calendar->show();
}

void UnifiedPaymentsTab::calendarDatePicked(const QDate &date)
{
    m_boxes[Date]->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}
