#pragma once

#include "common/money.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// What a report row is: a record, a subtotal, the unified payments, the grand total.
enum class ReportRowKind : std::uint8_t { Detail, Subtotal, Unified, Total };

// The rows of a report grid without widgets: the cell texts in blocks of a fixed
// number of rows, so that 100,000 rows cost one allocation per non-empty,
// non-shared text and a growing report never moves the cells it already holds.
// Column 0 (序) is not stored: it is the row's own number, which the grid model shows.
class ReportTable
{
public:
    explicit ReportTable(int columns = 0) : m_columns(columns) {}

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }
    void reserve(int rows);
    void clear();

    // Appends a row of empty cells and returns its index.
    int appendRow(ReportRowKind kind);
    void setText(int row, int column, const QString &text) { cell(row, column) = text; }
    void setText(int row, int column, QString &&text) { cell(row, column) = std::move(text); }
    const QString &text(int row, int column) const
    {
        return m_blocks[size_t(row) / kBlockRows][size_t(row) % kBlockRows * size_t(m_columns) + size_t(column)];
    }
    // The row's amount as a value, beside its "0.00" text.
    void setAmount(int row, Money amount) { m_rows[size_t(row)].amount = amount; }
    Money amount(int row) const { return m_rows[size_t(row)].amount; }
    ReportRowKind kind(int row) const { return m_rows[size_t(row)].kind; }
    // Cells drawn in the subtotal colours.
    void setColoured(int row, int column) { m_rows[size_t(row)].coloured |= (1u << column); }
    bool isColoured(int row, int column) const { return (m_rows[size_t(row)].coloured >> column) & 1u; }
    // A row without a number leaves 序 empty (the summary's 合计 row).
    void setNumbered(int row, bool numbered) { m_rows[size_t(row)].numbered = numbered; }
    bool isNumbered(int row) const { return m_rows[size_t(row)].numbered; }

    // Every row as its texts joined by "|", with 序 in column 0: what a test compares.
    QStringList lines() const;

private:
    struct RowInfo
    {
        ReportRowKind kind = ReportRowKind::Detail;
        std::uint32_t coloured = 0;
        Money amount;
        bool numbered = true;
    };
    // A block stays below the size malloc maps afresh from the system, so that a new
    // report reuses the room of the last one rather than faulting in new pages.
    static constexpr size_t kBlockRows = 256;
    QString &cell(int row, int column)
    {
        return m_blocks[size_t(row) / kBlockRows][size_t(row) % kBlockRows * size_t(m_columns) + size_t(column)];
    }

    int m_columns = 0;
    std::vector<RowInfo> m_rows;
    std::vector<std::vector<QString>> m_blocks; // each holds kBlockRows rows once full

};
