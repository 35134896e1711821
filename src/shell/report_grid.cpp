#include "shell/report_grid.h"

#include "shell/input/current_row_follower.h"
#include "shell/input/grid_keys.h"
#include "shell/text_widths.h"
#include "shell/ui_units.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <algorithm>
#include <memory>

QColor SubtotalBackColour()
{
    return QColor(192, 255, 255);
}

QColor SubtotalForeColour()
{
    return QColor(0, 0, 255);
}

ReportGridModel::ReportGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void ReportGridModel::setColumns(const QVector<ReportColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_table = ReportTable(int(columns.size()));
    endResetModel();
}

namespace {

// Letting go of a large report frees a text per cell; a worker does it, so that
// the next run starts at once. The texts' counts are atomic, and texts the new
// rows share stay alive.
void ReleaseAside(ReportTable table)
{
    constexpr int kRowsWorthAWorker = 2000;
    if (table.rowCount() < kRowsWorthAWorker)
        return;
    // The worker holds the only reference: a copy left here would free the rows on
    // this thread whenever the worker let go of its own first.
    QThreadPool::globalInstance()->start(
        [rows = std::make_shared<ReportTable>(std::move(table))]() mutable { rows.reset(); });
}

} // namespace

void ReportGridModel::setTable(ReportTable table)
{
    beginResetModel();
    ReportTable old = std::exchange(m_table, std::move(table));
    endResetModel();
    ReleaseAside(std::move(old));
}

void ReportGridModel::clear()
{
    setTable(ReportTable(int(m_columns.size())));
}

bool ReportGridModel::mergedWithAbove(int row, int column) const
{
    return column == m_mergeColumn && row > 0 && row < m_table.rowCount() && column < m_table.columnCount()
        && m_table.text(row, column) == m_table.text(row - 1, column);
}

int ReportGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int ReportGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ReportGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_table.columnCount())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return m_table.isNumbered(row) ? QString::number(row + 1) : QString();
        return m_table.text(row, column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[column].alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (m_table.isColoured(row, column))
            return SubtotalBackColour();
        return {};
    case Qt::ForegroundRole:
        if (m_table.isColoured(row, column))
            return SubtotalForeColour();
        return {};
    case AmountRole:
        return QVariant::fromValue(m_table.amount(row));
    case RowKindRole:
        return int(m_table.kind(row));
    default:
        return {};
    }
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

namespace {

// Draws each cell with its right and bottom lines; a merged cell draws its text
// only at the top of its run (or at the top of the view) and no line between
// the rows of the run.
class MergingDelegate final : public QStyledItemDelegate
{
public:
    MergingDelegate(QTableView *view, const ReportGridModel *model) : QStyledItemDelegate(view), m_view(view), m_model(model)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ReportGridModel *model = m_model;
        const int row = index.row();
        const int column = index.column();
        const bool mergedAbove = model->mergedWithAbove(row, column);
        const bool mergedBelow = model->mergedWithAbove(row + 1, column);
        const bool topOfView = row == m_view->rowAt(0);
        const bool withText = !mergedAbove || topOfView;
        if (!paintPlain(painter, option, row, column, withText)) {
            if (withText) {
                QStyledItemDelegate::paint(painter, option, index);
            } else {
                QStyleOptionViewItem blank = option;
                initStyleOption(&blank, index);
                blank.text.clear();
                m_view->style()->drawControl(QStyle::CE_ItemViewItem, &blank, painter, m_view);
            }
        }
        // The lines as one-pixel fills: the pixels a pen of one pixel would draw,
        // without a pen per cell.
        const QColor line(192, 192, 192);
        const QRect r = option.rect;
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
        if (!mergedBelow)
            painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
    }

private:
    // A cell that is neither selected, current nor under the pointer, with one line
    // of text that fits, is drawn as the style draws it (its background, its text
    // inside the text margins) without building the style's item layout,
    // which costs a full grid's repaint more than the rest of it. False: the cell
    // is left to the style.
    bool paintPlain(QPainter *painter, const QStyleOptionViewItem &option, int row, int column, bool withText) const
    {
        constexpr QStyle::State kStyled = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver;
        if ((option.state & kStyled) || option.direction != Qt::LeftToRight)
            return false;
        const ReportTable &table = m_model->table();
        if (row >= table.rowCount() || column >= table.columnCount())
            return false;
        QString text;
        if (withText) {
            text = column == 0 ? (table.isNumbered(row) ? QString::number(row + 1) : QString()) : table.text(row, column);
            if (text.contains(u'\n'))
                return false;
        }
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
        // A text wider than its box the style breaks into lines where it may and
        // elides the line in sight: that is left to the style.
        if (!text.isEmpty() && overflows(text, option.font, box.width()))
            return false;
        const bool coloured = table.isColoured(row, column);
        if (coloured)
            painter->fillRect(option.rect, SubtotalBackColour());
        if (text.isEmpty())
            return true;
        QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setFont(option.font);
        painter->setPen(coloured ? SubtotalForeColour() : option.palette.color(group, QPalette::Text));
        const Qt::Alignment alignment = m_model->columns()[column].alignment | Qt::AlignVCenter;
        painter->drawText(box, int(alignment) | Qt::TextSingleLine, text);
        return true;
    }

    // Whether a text (not empty) is wider than a box of the width as the style measures it: the
    // line's natural width, unrounded and without trailing blanks. The rounded width
    // (within half a pixel of it) tells but for texts within a pixel of the box.
    bool overflows(const QString &text, const QFont &font, int width) const
    {
        if (text.back().isSpace()) {
            qsizetype end = text.size();
            while (end > 0 && text[end - 1].isSpace())
                --end;
            return QFontMetricsF(font).horizontalAdvance(text.first(end)) > width;
        }
        const int rounded = widthsOf(font).width(text);
        if (rounded != width)
            return rounded > width;
        return QFontMetricsF(font).horizontalAdvance(text) > width;
    }

    // The widths of the cells' texts in the view's font: measuring a text shapes it,
    // as drawing it does again, and a grid's repaint draws mostly the texts it drew before.
    TextWidths &widthsOf(const QFont &font) const
    {
        if (!m_widths || font != m_widthsFont) {
            m_widths = std::make_unique<TextWidths>(font);
            m_widthsFont = font;
        }
        return *m_widths;
    }

    QTableView *m_view;
    const ReportGridModel *m_model;
    mutable std::unique_ptr<TextWidths> m_widths;
    mutable QFont m_widthsFont;
};

} // namespace

ReportGrid::ReportGrid(QWidget *parent)
    : QTableView(parent), m_model(new ReportGridModel(this)), m_fixed(new QTableView(this))
{
    TabLeavesGrid(this);
    setModel(m_model);
    setShowGrid(false);
    setItemDelegate(new MergingDelegate(this, m_model));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    setUpFixedColumn();
    // The first Down after Tab takes the first row, and a chosen row keeps its highlight.
    GuardHighlight(this);
}

void ReportGrid::setUpFixedColumn()
{
    QTableView *fixed = m_fixed;
    fixed->setObjectName(QStringLiteral("FixedColumn"));
    fixed->setModel(m_model);
    fixed->setSelectionModel(selectionModel());
    fixed->setItemDelegate(new MergingDelegate(fixed, m_model));
    fixed->setShowGrid(false);
    fixed->setSelectionBehavior(QAbstractItemView::SelectRows);
    fixed->setSelectionMode(QAbstractItemView::SingleSelection);
    fixed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixed->setFocusPolicy(Qt::NoFocus);
    fixed->setFrameShape(QFrame::NoFrame);
    fixed->verticalHeader()->hide();
    fixed->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    fixed->horizontalHeader()->setMinimumSectionSize(0);
    fixed->horizontalHeader()->setHighlightSections(false);
    fixed->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->stackUnder(fixed);
    // Sideways by pixels: scrolled by whole columns, the first one in sight would
    // lie under the fixed column.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Both views scroll up and down together.
    connect(fixed->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, fixed->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0) {
            m_fixed->setColumnWidth(0, size);
            placeFixedColumn();
        }
    });
    // The columns the fixed view hides follow the model's; the numbers' width its rows.
    auto columnsChanged = [this] {
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_fixed->setColumnHidden(c, c != 0);
        fitNumberColumn();
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, columnsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { fitNumberColumn(); });
    fixed->show();
}

void ReportGrid::setColumns(const QVector<ReportColumn> &columns)
{
    m_model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        setColumnWidth(c, Twips(columns[c].widthTwips));
    m_numberWidth = columns.isEmpty() ? 0 : Twips(columns[0].widthTwips);
    fitNumberColumn();
}

void ReportGrid::fitNumberColumn()
{
    if (m_model->columnCount() == 0)
        return;
    // The text margins of a cell, as the item delegate draws them, on both sides.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    const int numbers = fontMetrics().horizontalAdvance(QString::number(m_model->rowCount())) + margin;
    const int width = std::max(m_numberWidth, numbers);
    if (columnWidth(0) != width)
        setColumnWidth(0, width); // the section signal carries it to the fixed view
    else if (m_fixed->columnWidth(0) != width) {
        m_fixed->setColumnWidth(0, width);
        placeFixedColumn();
    }
}

void ReportGrid::placeFixedColumn()
{
    m_fixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_fixed->setGeometry(frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
}

void ReportGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFixedColumn();
}

void ReportGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedColumn();
}

QModelIndex ReportGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // A cell moved to under the fixed column is scrolled out from under it.
    const int left = visualRect(current).left();
    if (cursorAction == MoveLeft && current.column() > 0 && left < m_fixed->columnWidth(0))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - m_fixed->columnWidth(0));
    return current;
}

void ReportGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Column 0 is always in sight: scrolling to one of its cells moves only up or down.
    const int across = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() == 0)
        horizontalScrollBar()->setValue(across);
}

int ReportGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}
