#include "shell/report_grid.h"

#include "shell/ui_units.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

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

void ReportGridModel::setTable(ReportTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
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
    MergingDelegate(ReportGrid *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const ReportGridModel *model = m_view->reportModel();
        const int row = index.row();
        const int column = index.column();
        const bool mergedAbove = model->mergedWithAbove(row, column);
        const bool mergedBelow = model->mergedWithAbove(row + 1, column);
        const bool topOfView = row == m_view->rowAt(0);
        if (!mergedAbove || topOfView) {
            QStyledItemDelegate::paint(painter, option, index);
        } else {
            QStyleOptionViewItem blank = option;
            initStyleOption(&blank, index);
            blank.text.clear();
            m_view->style()->drawControl(QStyle::CE_ItemViewItem, &blank, painter, m_view);
        }
        painter->save();
        painter->setPen(QColor(192, 192, 192));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        if (!mergedBelow)
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

private:
    ReportGrid *m_view;
};

} // namespace

ReportGrid::ReportGrid(QWidget *parent) : QTableView(parent), m_model(new ReportGridModel(this))
{
    setModel(m_model);
    setShowGrid(false);
    setItemDelegate(new MergingDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
}

void ReportGrid::setColumns(const QVector<ReportColumn> &columns)
{
    m_model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        setColumnWidth(c, Twips(columns[c].widthTwips));
}

int ReportGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}
