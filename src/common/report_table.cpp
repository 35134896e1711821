/*
 * Keeps per-row info beside cell texts packed into blocks of kBlockRows rows, so appending never
 * relocates cells already held; lines() renders the rows for tests.
 */
#include "common/report_table.h"

void ReportTable::reserve(int rows)
{
    m_rows.reserve(size_t(rows));
    m_blocks.reserve((size_t(rows) + kBlockRows - 1) / kBlockRows);
}

void ReportTable::clear()
{
    m_rows.clear();
    m_blocks.clear();
}

int ReportTable::appendRow(ReportRowKind kind)
{
    // A new block opens each kBlockRows rows: with 256, appending when 256 rows exist opens the
    // second block.
    if (m_rows.size() % kBlockRows == 0) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockRows * size_t(m_columns));
    }
    m_rows.push_back({kind, 0, Money(), true});
    std::vector<QString> &block = m_blocks.back();
    block.resize(block.size() + size_t(m_columns)); // within the block's room: nothing moves
    return int(m_rows.size()) - 1;
}

QStringList ReportTable::lines() const
{
    QStringList out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells{isNumbered(r) ? QString::number(r + 1) : QString()};
        for (int c = 1; c < m_columns; ++c)
            cells << text(r, c);
        out << cells.join(u'|');
    }
    return out;
}
