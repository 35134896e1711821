#pragma once

#include "common/ledger_columns.h"
#include "common/numbered_rows_model.h"

#include <vector>

// The rows of a ledger grid: one LedgerRow record per row, shown through the
// policy's column table. Views read the text (DisplayRole) and alignment; code reads
// the record itself or the roles below, never the formatted text.
class LedgerRowModel : public NumberedRowsModel<LedgerRow>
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

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LedgerColumn> m_columns;
};
