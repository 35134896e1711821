#pragma once

#include <QDate>
#include <QString>
#include <optional>

// A ledger month, the six characters yyyymm. Filters use the half-open range
// [firstDay, nextFirstDay) so that stored times of day never matter.
class PeriodMonth
{
public:
    PeriodMonth() = default;
    PeriodMonth(int year, int month) : m_year(year), m_month(month) {}
    static std::optional<PeriodMonth> fromText(const QString &yyyymm);
    static PeriodMonth fromDate(const QDate &date) { return {date.year(), date.month()}; }

    int year() const { return m_year; }
    int month() const { return m_month; }
    QString text() const;
    QDate firstDay() const { return QDate(m_year, m_month, 1); }
    QDate nextFirstDay() const { return firstDay().addMonths(1); }
    bool isValid() const { return m_month >= 1 && m_month <= 12 && m_year > 0; }

private:
    int m_year = 0;
    int m_month = 0;
};
