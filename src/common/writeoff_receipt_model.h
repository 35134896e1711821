#pragma once

#include "common/writeoff_rules.h"

#include <QAbstractTableModel>

// The write-off grid: one open receipt of the rules per row, read straight from
// their list, so a typed amount or a fresh balance shows without copying cells.
// Amounts and keys come from roles, never from the formatted texts.
class WriteOffReceiptModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Line, Date, Item, Summary, Amount, Balance, Settle, Key, ItemCode, ColumnCount };
    enum Role {
        MoneyRole = Qt::UserRole + 1, // Amount, Balance, Settle: the exact Money (none for no settle amount)
        KeyRole,                      // every column: the receipt's SK_ID
    };

    explicit WriteOffReceiptModel(const WriteOffRules &rules, QObject *parent = nullptr);

    // The rules' list was read again: every row anew.
    void reload();
    // A row's settle amount or the balances changed.
    void settleChanged(int row);
    void balancesChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The header text and the blanks after it that give the column its width.
    static QString headerText(int column);
    static int headerBlanks(int column);

private:
    const WriteOffRules &m_rules;
    int m_rows = 0;
};
