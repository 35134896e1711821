#pragma once

#include <QAbstractTableModel>
#include <QVector>

// The export window's column list: one column per column of the grid being
// exported, headed by its header text, and a single row of tick cells; a tick
// ("√") marks a column to write.
class ExportColumnsModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString header;
        Qt::Alignment headerAlignment;
        bool ticked = false;
        // A tick the user set shows centred; the ticks a new list starts with
        // keep the grid's default alignment.
        bool tickCentred = false;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(QVector<Column> columns);
    const QVector<Column> &columns() const { return m_columns; }

    // Out-of-range columns are ignored.
    void tick(int column);
    void untick(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void setTicked(int column, bool ticked);

    QVector<Column> m_columns;
};
