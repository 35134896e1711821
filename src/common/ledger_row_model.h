#pragma once

#include "common/ledger_columns.h"

#include <QAbstractTableModel>
#include <vector>

// The rows of a ledger grid: one LedgerRow record per row, shown through the
// policy's column table. Views read the text (DisplayRole) and alignment; code reads
// the record itself or the roles below, never the formatted text.
class LedgerRowModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        AmountRole = Qt::UserRole + 1, // the row's Money, every decimal of it
        KeyRole,                       // the row's key (qint64)
        PartyKeyRole,                  // the party key stored in 名称
        CodeRole,                      // the code behind a name column ("" for 无)
    };

    explicit LedgerRowModel(std::vector<LedgerColumn> columns, QObject *parent = nullptr);

    const std::vector<LedgerColumn> &columns() const { return m_columns; }
    // The column showing a field; -1 when the table has none.
    int columnOf(LedgerField field) const;

    // Replaces every row: numbered from 1, inserted at once.
    void setRows(std::vector<LedgerRow> rows);
    // Appends a row numbered after the last one; returns its index.
    int appendRow(const LedgerRow &row);
    // Rewrites a row's record; its number stays.
    void replaceRow(int row, const LedgerRow &record);
    void removeRowAt(int row);
    void clear();

    const LedgerRow &row(int row) const { return m_rows[size_t(row)]; }
    const std::vector<LedgerRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LedgerColumn> m_columns;
    std::vector<LedgerRow> m_rows;
    std::vector<int> m_numbers; // each row's number when it was listed
};
