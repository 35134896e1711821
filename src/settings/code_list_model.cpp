/*
 * Supplies the four-column grid of a code-list editor from the CodeListRow records kept by the
 * NumberedRowsModel base. The 序 column shows what numberOf gives for the row, and the other three
 * show the record's code, name and remark. The code and name headers come from the policy at
 * construction.
 */
#include "settings/code_list_model.h"

CodeListModel::CodeListModel(const CodeListPolicy &policy, QObject *parent)
    : NumberedRowsModel<CodeListRow>(parent),
      m_headers{QStringLiteral("序"), policy.codeHeader, policy.nameHeader, QStringLiteral("备注")}
{
}

int CodeListModel::columnCount(const QModelIndex &parent) const
{
    // Only the root has columns; a valid parent would be a cell of this flat table, and it gets
    // none.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CodeListModel::data(const QModelIndex &index, int role) const
{
    // A stale index past the row count or past RemarkColumn reads as an empty variant.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const CodeListRow &r = row(index.row());
        switch (index.column()) {
        case NumberColumn:
            return QString::number(numberOf(index.row()));
        case CodeColumn:
            return r.code;
        case NameColumn:
            return r.name;
        default:
            // Only RemarkColumn reaches here, since the check above keeps larger columns out.
            return r.remark;
        }
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (index.column() == NumberColumn ? Qt::AlignHCenter : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant CodeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers[section];
    if (role == Qt::TextAlignmentRole)
        return int(section == NumberColumn ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}
