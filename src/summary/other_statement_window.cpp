#include "summary/other_statement_window.h"

#include "common/db_connection.h"
#include "common/login_globals.h"
#include "common/office_scope.h"
#include "common/prompts.h"
#include "shell/input/current_row_follower.h"
#include "shell/report_selection.h"
#include "shell/ui_units.h"
#include "summary/other_statement.h"
#include "summary/summary_engine.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>
#include <optional>

namespace {

ReportFrameDesign otherStatementDesign()
{
    ReportFrameDesign d;
    d.frame1 = {30, 0, 3650, 8655};
    d.frame2 = {4140, 330, 11310, 5325};
    d.frame3 = {4680, 6855, 11190, 1080};
    d.titleName = QStringLiteral("Label4");
    d.title = {4605, 240, 1680, 330};
    d.grid = {75, 645, 10575, 4320};
    d.startLabel = {150, 270, 720, 255};
    d.startPicker = {930, 210, 1605, 375};
    d.endLabel = {2625, 270, 720, 255};
    d.endPicker = {3375, 210, 1605, 375};
    d.runButton = {7965, 420, 825, 345};
    d.exportButton = {8895, 420, 1185, 345};
    d.exitButton = {10245, 420, 825, 345};
    return d;
}

const QVector<ReportColumn> &statementColumns()
{
    static const QVector<ReportColumn> columns{
        {QStringLiteral("序"), 500, Qt::AlignHCenter},         {QStringLiteral("类型"), 800, Qt::AlignLeft},
        {QStringLiteral("名称"), 1800, Qt::AlignLeft},         {QStringLiteral("代收代付项目"), 2600, Qt::AlignLeft},
        {QStringLiteral("金额"), 1600, Qt::AlignRight},        {QStringLiteral("收(付)款日期"), 1600, Qt::AlignLeft},
        {QStringLiteral("摘要"), 3500, Qt::AlignLeft},         {QStringLiteral("开票类型"), 1600, Qt::AlignLeft},
        {QStringLiteral("开票号"), 1600, Qt::AlignLeft},       {QStringLiteral("收(付)款方式"), 1300, Qt::AlignLeft},
        {QStringLiteral("票据号"), 1600, Qt::AlignLeft},       {QStringLiteral("收(付)款人"), 1400, Qt::AlignLeft},
        {QStringLiteral("备注"), 3500, Qt::AlignLeft}};
    return columns;
}

void showDbError(const DbError &e)
{
    showInfo(QStringLiteral("错误号：") + e.number() + QStringLiteral("描述：") + e.description());
}

ReportRowKind kindOf(OtherStatementRow::Kind kind)
{
    switch (kind) {
    case OtherStatementRow::Kind::Subtotal:
        return ReportRowKind::Subtotal;
    case OtherStatementRow::Kind::GrandTotal:
        return ReportRowKind::Total;
    case OtherStatementRow::Kind::Record:
        break;
    }
    return ReportRowKind::Detail;
}

// A list of up to this many rows keeps its room, fitted to its rows (about 340 bytes
// a row), for the next run; the room of a larger one is let go with it.
constexpr qsizetype kRoomRows = 65536;

// The texts move into the table: the rows keep only their room.
ReportTable tableOf(QVector<OtherStatementRow> &rows)
{
    ReportTable table(OtherStatementRow::kColumns);
    table.reserve(int(rows.size()));
    for (OtherStatementRow &row : rows) {
        const int r = table.appendRow(kindOf(row.kind));
        for (int c = 1; c < OtherStatementRow::kColumns; ++c)
            table.setText(r, c, std::move(row.cells[size_t(c)]));
        table.setAmount(r, row.amount.value_or(Money()));
        if (row.kind == OtherStatementRow::Kind::Subtotal) {
            table.setColoured(r, 2);
            table.setColoured(r, OtherStatementRow::kAmountColumn);
        }
    }
    return table;
}

} // namespace

OtherStatementWindow::OtherStatementWindow(QWidget *parent)
    : ReportFrame(QStringLiteral("frm其他收支统计表"), QStringLiteral("其他收支统计表"), otherStatementDesign(), parent)
{
    m_officeLabel = PlaceAt(new QLabel(QStringLiteral("管理处"), selectionPanel()), QStringLiteral("Label1"),
                            QRect(135, 255, 585, 195));
    m_officeLabel->setFont(SongTi9());
    m_selectAll = PlaceAt(new QCheckBox(QStringLiteral("全选"), selectionPanel()), QStringLiteral("Check1"),
                          QRect(2745, 255, 735, 225));
    m_offices = PlaceAt(new QListWidget(selectionPanel()), QStringLiteral("List1"), QRect(60, 540, 3495, 4335));
    GuardHighlight(m_offices);
    m_offices->setSelectionMode(QAbstractItemView::MultiSelection);
    m_items = PlaceAt(NewCheckTree(selectionPanel(), QStringLiteral("TreeView2")), QStringLiteral("TreeView2"),
                      QRect(60, 5565, 3495, 2805));
    EnableCheckCascade(m_items);
    m_income = PlaceAt(new QCheckBox(QStringLiteral("收入"), commandPanel()), QStringLiteral("Check2"),
                       QRect(240, 705, 675, 285));
    m_payments = PlaceAt(new QCheckBox(QStringLiteral("支出"), commandPanel()), QStringLiteral("Check3"),
                         QRect(1215, 705, 675, 285));
    progressBar()->hide();
    grid()->setColumns(statementColumns());
    grid()->reportModel()->setMergeColumn(1);
    connect(m_selectAll, &QCheckBox::clicked, this, [this](bool ticked) { selectAllOffices(ticked); });
    orderTabStops({m_selectAll, m_offices, m_items}, {m_income, m_payments});
}

bool OtherStatementWindow::load()
{
    // A granted office that cannot be read ends the list there; the offices read
    // before it stay to be reported on, so the loading goes on after its box.
    m_offices->clear();
    const OfficeScopeRead offices = ReadOfficeScope(CurrentDeptCode, CurrentUserId);
    for (const OfficeEntry &office : offices.offices)
        m_offices->addItem(office.text());
    if (offices.error)
        showDbError(*offices.error);
    try {
        LoadReportItemTree(m_items);
    } catch (const DbError &e) {
        showInfo(QStringLiteral("错误号: ") + e.number() + QStringLiteral(" 错误描述: ") + e.description());
    }
    return true;
}

void OtherStatementWindow::selectAllOffices(bool selected)
{
    for (int i = 0; i < m_offices->count(); ++i)
        m_offices->item(i)->setSelected(selected);
}

QStringList OtherStatementWindow::selectedOfficeCodes() const
{
    QStringList codes;
    for (int i = 0; i < m_offices->count(); ++i) {
        if (m_offices->item(i)->isSelected())
            codes << m_offices->item(i)->text().section(u' ', 0, 0);
    }
    return codes;
}

void OtherStatementWindow::runReport()
{
    gridModel()->clear();
    const QStringList offices = selectedOfficeCodes();
    if (offices.isEmpty()) {
        showInfo(QStringLiteral("请选择管理处"));
        return;
    }
    if (startDate()->date() > endDate()->date()) {
        showInfo(QStringLiteral("开始日期不能大于截止日期"));
        startDate()->setFocus();
        return;
    }
    if (!m_income->isChecked() && !m_payments->isChecked()) {
        showInfo(QStringLiteral("请选择需要统计的类别"));
        m_income->setFocus();
        return;
    }
    // Any ticked node lets the run go on. The root and the top categories name no
    // category, so with only those ticked the run lists nothing and closes with 总计.
    if (!AnyTicked(m_items)) {
        showInfo(QStringLiteral("请选择项目类别项目类别"));
        return;
    }
    const OtherStatementRequest request{offices, startDate()->date(), endDate()->date(),
                                        SummaryItemCodes(TickedKeys(m_items))};
    OtherStatement statement(std::move(m_room));
    std::optional<DbError> failure;
    {
        // The grid stays hidden while it fills and is drawn once at the end; the run
        // keeps the pointer as it is and lets no window event through.
        const RunScope busy(*this, {.showProgress = false, .yieldOnce = false, .hourglass = false});
        try {
            if (m_income->isChecked())
                statement.appendBlock(OtherStatementBlock::Income, request);
            if (m_payments->isChecked())
                statement.appendBlock(OtherStatementBlock::Payments, request);
            statement.appendGrandTotal();
        } catch (const DbError &e) {
            // The rows listed so far stay, without a 总计 row that would look complete.
            failure = e;
        }
        QVector<OtherStatementRow> rows = statement.takeRows();
        gridModel()->setTable(tableOf(rows));
        if (rows.size() <= kRoomRows) {
            rows.squeeze(); // a list grown for this run may hold far more room than rows
            m_room = std::move(rows);
        }
        if (!failure)
            grid()->setCurrentIndex(gridModel()->index(gridModel()->rowCount() - 1, 0));
    }
    if (failure)
        showDbError(*failure);
}

void OtherStatementWindow::resizeEvent(QResizeEvent *event)
{
    ReportFrame::resizeEvent(event);
    // The office list takes the upper half of the panel and 90 twips more, the
    // item tree what is left under it.
    const int listHeight = (selectionPanel()->height() - m_offices->y()) / 2 + Twips(90);
    if (listHeight < 0)
        return;
    m_offices->resize(m_offices->width(), listHeight);
    m_items->move(m_items->x(), m_offices->y() + listHeight + Twips(30));
    if (listHeight - Twips(90) >= 0)
        m_items->resize(m_items->width(), listHeight - Twips(90));
}
