#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <initializer_list>
#include <vector>

// A grid's rows as records, each with the number it was listed under. Rows are
// inserted and removed, never reset, so views keep their column widths and hidden
// columns; a removed row leaves the others their numbers. The records are kept in a
// QList, which grows a list of relocatable records without moving them one by one.
template <typename Row>
class NumberedRowsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row: numbered from 1, inserted at once.
    void setRows(QList<Row> rows)
    {
        clear();
        if (rows.isEmpty())
            return;
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows = std::move(rows);
        m_numbers.resize(size_t(m_rows.size()));
        for (size_t i = 0; i < m_numbers.size(); ++i)
            m_numbers[i] = int(i) + 1;
        endInsertRows();
    }
    void setRows(std::vector<Row> rows)
    {
        setRows(QList<Row>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())));
    }
    void setRows(std::initializer_list<Row> rows) { setRows(QList<Row>(rows)); }

    // Appends a row numbered after the last one; returns its index.
    int appendRow(const Row &row)
    {
        const int at = int(m_rows.size());
        beginInsertRows({}, at, at);
        m_rows.push_back(row);
        m_numbers.push_back(at + 1);
        endInsertRows();
        return at;
    }

    // Rewrites a row's record; its number stays.
    void replaceRow(int row, const Row &record)
    {
        m_rows[row] = record;
        emit this->dataChanged(this->index(row, 0), this->index(row, this->columnCount() - 1));
    }

    void removeRowAt(int row)
    {
        if (row < 0 || row >= rowCount())
            return;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        m_numbers.erase(m_numbers.begin() + row);
        endRemoveRows();
    }

    // Removes every row and hands back their list, emptied but with its room, so
    // that the next rows can take that room instead of memory of their own.
    QList<Row> takeRows()
    {
        QList<Row> rows;
        if (!m_rows.isEmpty()) {
            beginRemoveRows({}, 0, int(m_rows.size()) - 1);
            rows.swap(m_rows);
            m_numbers.clear();
            endRemoveRows();
        }
        rows.clear();
        return rows;
    }

    void clear()
    {
        if (m_rows.empty())
            return;
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        m_numbers.clear();
        endRemoveRows();
    }

    const Row &row(int row) const { return m_rows[row]; }
    const QList<Row> &rows() const { return m_rows; }
    // The number a row was listed under (column 0 shows it).
    int numberOf(int row) const { return m_numbers[size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

private:
    QList<Row> m_rows;
    std::vector<int> m_numbers; // each row's number when it was listed
};
