#pragma once

#include "common/money.h"

#include <QString>
#include <QVector>
#include <optional>

// One row of the summary grid: 序, group, item, 收入, 支出, 预收. An amount
// cell without a value is empty, which is not the same as "0.00".
struct SummaryRow
{
    QString index;
    QString group;
    QString item;
    std::optional<Money> income;
    std::optional<Money> expenditure;
    std::optional<Money> advance;

    bool hasAmount() const { return income || expenditure || advance; }
    bool operator==(const SummaryRow &) const = default;
};
// Texts and plain amounts: a growing list moves its rows as bytes.
Q_DECLARE_TYPEINFO(SummaryRow, Q_RELOCATABLE_TYPE);

// The totals of the 合计 row.
struct SummaryTotals
{
    Money income;
    Money expenditure;
    Money advance;
    bool operator==(const SummaryTotals &) const = default;
};

// A sum as the grid shows it, rounded to cents; the totals add these, so the
// 合计 row always equals the column above it.
Money ShownAmount(Money exact);

// Writes the summary grid row by row. A row whose amount cells are all empty is
// the current row of the next step and is written over: only the cells that the
// step writes change. Rows with an amount, and 预收 rows, stay.
class SummaryGridBuilder
{
public:
    // The first row of a group: 序 and the group's text.
    void beginGroup(const QString &groupText);
    // A category of the current group; the first one goes into the group's row.
    void addCategory(const QString &groupText, const QString &itemName, std::optional<Money> income,
                     std::optional<Money> expenditure);
    // The group's advance receipts: a row of its own unless the sum is empty or zero.
    void addAdvance(const QString &groupText, std::optional<Money> advance);
    // The 合计 row; the rows are complete after it.
    void finish();

    const QVector<SummaryRow> &rows() const { return m_rows; }
    const SummaryTotals &totals() const { return m_totals; }

private:
    // Appends a row unless the last one has no amount; true when it appended.
    bool nextRow();
    SummaryRow &current() { return m_rows.last(); }

    QVector<SummaryRow> m_rows;
    SummaryTotals m_totals;
    bool m_firstCategory = true;
};
