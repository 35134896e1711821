/*
 * Rounds amounts to the cents the summary grid shows, and builds the grid's rows one step at a
 * time. beginGroup starts a numbered group row. addCategory puts the group's first category into
 * that row and appends a row for each later one. addAdvance appends a 预收 row, and finish appends
 * the 合计 row with the running totals. nextRow lets each step write over a trailing row that has no
 * amount instead of adding another, so a category with no sums leaves no empty row behind.
 */
#include "summary/summary_rows.h"

Money ShownAmount(Money exact)
{
    constexpr std::int64_t cent = Money::kScale / 100;
    const std::int64_t units = exact.units();
    // The sign is taken off before half a cent is added and put back afterwards, so halves round
    // away from zero for both positive and negative amounts.
    const std::int64_t magnitude = (units < 0 ? -units : units) + cent / 2;
    const std::int64_t rounded = magnitude / cent * cent;
    return Money::fromUnits(units < 0 ? -rounded : rounded);
}

bool SummaryGridBuilder::nextRow()
{
    // The header row reads 收入, 支出, 预收, so the first row is always appended.
    if (!m_rows.isEmpty() && !m_rows.last().hasAmount())
        return false;
    m_rows.append(SummaryRow{});
    return true;
}

void SummaryGridBuilder::beginGroup(const QString &groupText)
{
    nextRow();
    current().index = QString::number(m_rows.size());
    current().group = groupText;
    m_firstCategory = true;
}

void SummaryGridBuilder::addCategory(const QString &groupText, const QString &itemName,
                                     std::optional<Money> income, std::optional<Money> expenditure)
{
    // When the previous category left its row without amounts, nextRow returns false and this
    // category writes over that row, keeping the 序 and group already there.
    if (!m_firstCategory && nextRow()) {
        current().index = QString::number(m_rows.size());
        current().group = groupText;
    }
    m_firstCategory = false;
    SummaryRow &row = current();
    row.item = itemName;
    row.income = income ? std::optional<Money>(ShownAmount(*income)) : std::nullopt;
    row.expenditure = expenditure ? std::optional<Money>(ShownAmount(*expenditure)) : std::nullopt;
    if (row.income)
        m_totals.income += *row.income;
    if (row.expenditure)
        m_totals.expenditure += *row.expenditure;
}

void SummaryGridBuilder::addAdvance(const QString &groupText, std::optional<Money> advance)
{
    if (!advance || advance->isZero())
        return;
    SummaryRow row;
    // The row is appended only after this, so its 序 is the position it will have, one more than
    // the current count.
    row.index = QString::number(m_rows.size() + 1);
    row.group = groupText;
    row.item = QStringLiteral("预收");
    row.advance = ShownAmount(*advance);
    m_totals.advance += *row.advance;
    m_rows.append(row);
}

void SummaryGridBuilder::finish()
{
    // A trailing row without amounts becomes the 合计 row; its empty 序 is what marks it as the total
    // row.
    nextRow();
    SummaryRow &row = current();
    row.index.clear();
    row.group = QStringLiteral("合计");
    row.item.clear();
    row.income = m_totals.income;
    row.expenditure = m_totals.expenditure;
    row.advance = m_totals.advance;
}
