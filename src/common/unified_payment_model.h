#pragma once

#include "common/numbered_rows_model.h"
#include "common/unified_payments.h"

#include <vector>

// The unified payments grid: one UnifiedPaymentRow per row, shown through the
// tab's column table. Code reads the record or the roles, never the texts.
class UnifiedPaymentModel : public NumberedRowsModel<UnifiedPaymentRow>
{
    Q_OBJECT

public:
    enum Role {
        AmountRole = Qt::UserRole + 1, // the payment's Money, every decimal of it
        KeyRole,                       // FK_ID (qint64)
        PayerNameRole,                 // the payer's name from 员工档案
    };

    explicit UnifiedPaymentModel(QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
