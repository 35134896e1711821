#include "common/ledger_row_model.h"

LedgerRowModel::LedgerRowModel(std::vector<LedgerColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

int LedgerRowModel::columnOf(LedgerField field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return int(i);
    return -1;
}

void LedgerRowModel::setRows(std::vector<LedgerRow> rows)
{
    clear();
    if (rows.empty())
        return;
    beginInsertRows({}, 0, int(rows.size()) - 1);
    m_rows = std::move(rows);
    m_numbers.resize(m_rows.size());
    for (size_t i = 0; i < m_numbers.size(); ++i)
        m_numbers[i] = int(i) + 1;
    endInsertRows();
}

int LedgerRowModel::appendRow(const LedgerRow &row)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    m_numbers.push_back(at + 1);
    endInsertRows();
    return at;
}

void LedgerRowModel::replaceRow(int row, const LedgerRow &record)
{
    m_rows[size_t(row)] = record;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void LedgerRowModel::removeRowAt(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    m_numbers.erase(m_numbers.begin() + row);
    endRemoveRows();
}

void LedgerRowModel::clear()
{
    // Rows removed, not a reset: views keep their column widths and hidden columns.
    if (m_rows.empty())
        return;
    beginRemoveRows({}, 0, int(m_rows.size()) - 1);
    m_rows.clear();
    m_numbers.clear();
    endRemoveRows();
}

int LedgerRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LedgerRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant LedgerRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const LedgerRow &r = m_rows[size_t(index.row())];
    const LedgerColumn &c = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return LedgerCellText(c.field, r, m_numbers[size_t(index.row())]);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter
                   | (c.align == u'^' ? Qt::AlignHCenter : c.align == u'>' ? Qt::AlignRight : Qt::AlignLeft));
    case AmountRole:
        return QVariant::fromValue(r.amount);
    case KeyRole:
        return r.key;
    case PartyKeyRole:
        return r.partyKey;
    case CodeRole:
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
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].header;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
