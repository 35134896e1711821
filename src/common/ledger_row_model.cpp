/*
 * Serves ledger rows to Qt views through the column table given at construction. Display text
 * comes from LedgerCellText with the row's running number; the custom roles give code the raw
 * amount, key, party key and the code behind a name column. Headers come from the same table.
 */
#include "common/ledger_row_model.h"

LedgerRowModel::LedgerRowModel(std::vector<LedgerColumn> columns, QObject *parent)
    : NumberedRowsModel<LedgerRow>(parent), m_columns(std::move(columns))
{
}

int LedgerRowModel::columnOf(LedgerField field) const
{
    // A linear scan where the first column with the field wins, so a table that lists a field
    // twice reports its first position.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return int(i);
    return -1;
}

int LedgerRowModel::columnCount(const QModelIndex &parent) const
{
    // A child index gets no columns, which keeps the model a flat table.
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant LedgerRowModel::data(const QModelIndex &index, int role) const
{
    // An index past the rows or columns yields an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const LedgerRow &r = row(index.row());
    const LedgerColumn &c = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return LedgerCellText(c, r, numberOf(index.row()));
    case Qt::TextAlignmentRole:
        // '^' centres and '>' right-aligns; any other mark aligns left, always vertically centred.
        return int(Qt::AlignVCenter
                   | (c.align == u'^' ? Qt::AlignHCenter : c.align == u'>' ? Qt::AlignRight : Qt::AlignLeft));
    case AmountRole:
        return QVariant::fromValue(r.amount);
    case KeyRole:
        return r.key;
    case PartyKeyRole:
        return r.partyKey;
    case CodeRole:
        // The answer depends on the column: the method column gives r.method.code, and columns
        // without a code give an empty value.
        switch (c.field) {
        case LedgerField::InvoiceTypeName:
            return r.invoiceType.code;
        case LedgerField::MethodName:
            return r.method.code;
        case LedgerField::PersonName:
            return r.person.code;
        case LedgerField::ItemName:
            return r.itemCode;
        case LedgerField::Office:
            return r.office;
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant LedgerRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range fall back to the base class's default.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].header;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
