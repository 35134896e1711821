/*
 * Holds the export window's column records and shows them as a table with one row of tick cells.
 * setColumns swaps in a new list through a model reset. tick and untick check the index and then
 * pass to setTicked, which stores the flag and reports the changed cell to views. data and
 * headerData read the current record for the column.
 */
#include "shell/export_columns_model.h"

namespace {

const QString kTick = QStringLiteral("√");

} // namespace

void ExportColumnsModel::setColumns(QVector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void ExportColumnsModel::tick(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Only tick sets tickCentred and untick leaves it alone, so a column the user ticked once
    // stays centred until setColumns replaces the list.
    m_columns[column].tickCentred = true;
    setTicked(column, true);
}

void ExportColumnsModel::untick(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    setTicked(column, false);
}

void ExportColumnsModel::setTicked(int column, bool ticked)
{
    m_columns[column].ticked = ticked;
    const QModelIndex cell = index(0, column);
    // The alignment role is reported too because tick may have just turned on tickCentred. The
    // model has only row 0, so this one cell is the whole change.
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::TextAlignmentRole});
}

int ExportColumnsModel::rowCount(const QModelIndex &parent) const
{
    // The tick row stands even before there are columns.
    return parent.isValid() ? 0 : 1;
}

int ExportColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ExportColumnsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() != 0 || index.column() >= m_columns.size())
        return {};
    const Column &c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return c.ticked ? kTick : QString();
    case Qt::TextAlignmentRole:
        // An empty QVariant lets the view use its default alignment for the cells a new list
        // starts with.
        return c.tickCentred ? QVariant(int(Qt::AlignCenter)) : QVariant();
    default:
        return {};
    }
}

QVariant ExportColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections get the base class's numbering.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &c = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        return c.header;
    case Qt::TextAlignmentRole:
        return int(c.headerAlignment);
    default:
        return {};
    }
}

Qt::ItemFlags ExportColumnsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
