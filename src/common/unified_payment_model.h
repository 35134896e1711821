#pragma once

#include "common/unified_payments.h"

#include <QAbstractTableModel>
#include <vector>

// The unified payments grid: one UnifiedPaymentRow per row, shown through the
// tab's column table. Code reads the record or the roles, never the texts.
class UnifiedPaymentModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        AmountRole = Qt::UserRole + 1, // the payment's Money, every decimal of it
        KeyRole,                       // FK_ID (qint64)
        PayerNameRole,                 // the payer's name from 员工档案
    };

    explicit UnifiedPaymentModel(QObject *parent = nullptr);

    // Replaces every row, numbered from 1, inserted at once.
    void setRows(std::vector<UnifiedPaymentRow> rows);
    // Removes a row; the others keep their numbers.
    void removeRowAt(int row);
    void clear();
    const UnifiedPaymentRow &row(int row) const { return m_rows[size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<UnifiedPaymentRow> m_rows;
    std::vector<int> m_numbers; // each row's number when it was listed
};
