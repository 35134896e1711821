/*
 * Serves the write-off rules' receipt list to Qt views as a table without copying it: data() reads
 * each cell from Receipts() on demand, formatting dates, money and keys as text and handing exact
 * Money values and keys out through MoneyRole and KeyRole. The row count is cached in m_rows and
 * changes only in reload(), which must follow each reload of the rules' list. settleChanged and
 * balancesChanged repaint one column after the rules change amounts in place.
 */
#include "common/writeoff_receipt_model.h"

namespace {

struct HeaderCell
{
    const char16_t *text;
    int blanks;
};
// Indexed by Column, so the entries must stay in the enum's order; blanks is the width padding
// that headerBlanks returns.
constexpr HeaderCell kHeader[WriteOffReceiptModel::ColumnCount] = {
    {u"序", 1},    {u"收款日期", 6}, {u"项目", 17}, {u"摘要", 41},    {u"金额", 14},
    {u"余额", 14}, {u"本次结算金额", 0}, {u"SK_ID", 0}, {u"项目代号", 0},
};

} // namespace

WriteOffReceiptModel::WriteOffReceiptModel(const WriteOffRules &rules, QObject *parent)
    : QAbstractTableModel(parent), m_rules(rules)
{
}

QString WriteOffReceiptModel::headerText(int column)
{
    // Out of range gives an empty text rather than reading past the table.
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(kHeader[column].text) : QString();
}

int WriteOffReceiptModel::headerBlanks(int column)
{
    return column >= 0 && column < ColumnCount ? kHeader[column].blanks : 0;
}

void WriteOffReceiptModel::reload()
{
    // The reset brackets the count change so views drop every index they hold before the new list
    // is counted.
    beginResetModel();
    m_rows = int(m_rules.Receipts().size());
    endResetModel();
}

void WriteOffReceiptModel::settleChanged(int row)
{
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row, Settle), index(row, Settle));
}

void WriteOffReceiptModel::balancesChanged()
{
    // With no rows, index(m_rows - 1, ...) would be invalid, so nothing is signalled.
    if (m_rows > 0)
        emit dataChanged(index(0, Balance), index(m_rows - 1, Balance));
}

int WriteOffReceiptModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : m_rows;
}

int WriteOffReceiptModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WriteOffReceiptModel::data(const QModelIndex &index, int role) const
{
    // Checks the vector as well as the cached count, so a view asking between a reload of the
    // rules and reload() gets nothing instead of reading out of range.
    if (!index.isValid() || index.row() >= m_rows || size_t(index.row()) >= m_rules.Receipts().size())
        return {};
    const WriteOffReceipt &r = m_rules.Receipts()[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // One-based: row 0 shows "1".
        case Line: return QString::number(index.row() + 1);
        case Date: return r.date.isValid() ? r.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        case Item: return r.itemName;
        case Summary: return r.summary;
        case Amount: return r.amount.toString();
        case Balance: return BalanceText(r.balance);
        case Settle: return r.settle ? SettleText(*r.settle) : QString();
        case Key: return QString::number(r.key);
        case ItemCode: return r.itemCode;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Only the line number is centred; every other column is left-aligned.
        return int(index.column() == Line ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case MoneyRole:
        // Only the three money columns answer; Settle without an amount gives an empty QVariant.
        if (index.column() == Amount)
            return QVariant::fromValue(r.amount);
        if (index.column() == Balance)
            return QVariant::fromValue(r.balance);
        if (index.column() == Settle && r.settle)
            return QVariant::fromValue(*r.settle);
        return {};
    case KeyRole:
        return r.key;
    }
    return {};
}

QVariant WriteOffReceiptModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headerText(section);
    // Line through Settle get centred headers; Key and ItemCode get no alignment.
    if (role == Qt::TextAlignmentRole && section <= Settle)
        return int(Qt::AlignCenter);
    return {};
}
