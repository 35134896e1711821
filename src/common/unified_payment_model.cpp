#include "common/unified_payment_model.h"

UnifiedPaymentModel::UnifiedPaymentModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void UnifiedPaymentModel::setRows(std::vector<UnifiedPaymentRow> rows)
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

void UnifiedPaymentModel::removeRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    m_numbers.erase(m_numbers.begin() + row);
    endRemoveRows();
}

void UnifiedPaymentModel::clear()
{
    // Rows removed, not a reset: the view keeps its column widths.
    if (m_rows.empty())
        return;
    beginRemoveRows({}, 0, int(m_rows.size()) - 1);
    m_rows.clear();
    m_numbers.clear();
    endRemoveRows();
}

int UnifiedPaymentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int UnifiedPaymentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(UnifiedPaymentColumns().size());
}

QVariant UnifiedPaymentModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const UnifiedPaymentRow &r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return r.cells(m_numbers[size_t(index.row())]).value(index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter
                   | (UnifiedPaymentColumns()[size_t(index.column())].align == u'>' ? Qt::AlignRight : Qt::AlignLeft));
    case AmountRole:
        return QVariant::fromValue(r.amount);
    case KeyRole:
        return r.key;
    case PayerNameRole:
        return r.payerName;
    default:
        return {};
    }
}

QVariant UnifiedPaymentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return UnifiedPaymentColumns()[size_t(section)].header;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
