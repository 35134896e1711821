/*
 * Presents UnifiedPaymentRow records as a table: NumberedRowsModel holds the rows,
 * UnifiedPaymentColumns gives the column count, headers and alignment, and each row's cells give
 * the display texts.
 */
#include "common/unified_payment_model.h"

UnifiedPaymentModel::UnifiedPaymentModel(QObject *parent) : NumberedRowsModel<UnifiedPaymentRow>(parent)
{
}

int UnifiedPaymentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(UnifiedPaymentColumns().size());
}

QVariant UnifiedPaymentModel::data(const QModelIndex &index, int role) const
{
    // An index past the rows or the columns gives an invalid value rather than reading outside
    // them.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const UnifiedPaymentRow &r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Column 0 holds the number NumberedRowsModel gives the row; value yields an empty text
        // for a column the cells lack.
        return r.cells(numberOf(index.row())).value(index.column());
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
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return UnifiedPaymentColumns()[size_t(section)].header;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}
