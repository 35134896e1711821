#include "common/report_table.h"

void ReportTable::reserve(int rows)
{
    m_rows.reserve(size_t(rows));
    m_cells.reserve(size_t(rows) * size_t(m_columns));
}

void ReportTable::clear()
{
    m_rows.clear();
    m_cells.clear();
}

int ReportTable::appendRow(ReportRowKind kind)
{
    m_rows.push_back({kind, 0, Money(), true});
    m_cells.resize(m_cells.size() + size_t(m_columns));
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
