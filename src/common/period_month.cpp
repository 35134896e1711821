/*
 * Converts a ledger month to and from its six-digit yyyymm text.
 */
#include "common/period_month.h"

std::optional<PeriodMonth> PeriodMonth::fromText(const QString &yyyymm)
{
    if (yyyymm.size() != 6)
        return std::nullopt;
    for (QChar c : yyyymm)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // "202413" passes the digit check but gives month 13, which isValid() rejects.
    PeriodMonth m(yyyymm.left(4).toInt(), yyyymm.mid(4).toInt());
    if (!m.isValid())
        return std::nullopt;
    return m;
}

QString PeriodMonth::text() const
{
    return QStringLiteral("%1%2").arg(m_year, 4, 10, QLatin1Char('0')).arg(m_month, 2, 10, QLatin1Char('0'));
}
