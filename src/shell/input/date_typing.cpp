#include "shell/input/date_typing.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits a part shows, and the largest first digit that another may follow.
int Width(DateTyping::Part part)
{
    return part == DateTyping::Year ? 4 : 2;
}

int LargestLeadingDigit(DateTyping::Part part)
{
    return part == DateTyping::Month ? 1 : 3;
}

int LargestValue(DateTyping::Part part)
{
    return part == DateTyping::Month ? 12 : 31;
}

} // namespace

DateTyping::DateTyping(QDate held, Part start, QDate minimum, QDate maximum)
    : m_held(held)
    , m_start(start)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    read(QString());
}

void DateTyping::read(const QString &typed)
{
    m_year = m_held.year();
    m_month = m_held.month();
    m_day = m_held.day();
    m_part = isWholeDate(typed, m_minimum, m_maximum) ? Year : m_start;
    m_partTyped.clear();
    m_movedOn = false;
    m_impossible = false;
    for (QChar c : typed) {
        if (IsDigit(c))
            typeDigit(c);
        else
            typeSeparator();
        if (m_impossible)
            return;
    }
}

void DateTyping::typeDigit(QChar digit)
{
    m_movedOn = false;
    m_partTyped += digit;
    const int value = m_partTyped.toInt();
    if (m_part == Year) {
        if (m_partTyped.size() == Width(Year))
            completePart();
        return;
    }
    if (m_partTyped.size() == 1) {
        if (value > LargestLeadingDigit(m_part))
            completePart();
        return;
    }
    if (value < 1 || value > LargestValue(m_part)) {
        m_impossible = true;
        return;
    }
    completePart();
}

void DateTyping::typeSeparator()
{
    if (m_movedOn) {
        m_movedOn = false;
        return;
    }
    if (!m_partTyped.isEmpty()) {
        if (!closePart())
            return;
        m_partTyped.clear();
        if (m_part == Day) {
            m_impossible = !dateIsPossible();
            return;
        }
    }
    if (m_part != Day)
        m_part = Part(m_part + 1);
}

bool DateTyping::closePart()
{
    const int value = m_partTyped.toInt();
    switch (m_part) {
    case Year:
        m_year = value;
        m_impossible = value < m_minimum.year() || value > m_maximum.year();
        break;
    case Month:
        m_month = value;
        m_impossible = value < 1 || value > 12;
        break;
    case Day:
        m_day = value;
        m_impossible = value < 1 || value > 31;
        break;
    }
    return !m_impossible;
}

void DateTyping::completePart()
{
    if (!closePart())
        return;
    m_partTyped.clear();
    m_movedOn = true;
    if (m_part == Day)
        m_impossible = !dateIsPossible();
    else
        m_part = Part(m_part + 1);
}

bool DateTyping::dateIsPossible() const
{
    const QDate date(m_year, m_month, m_day);
    return date.isValid() && date >= m_minimum && date <= m_maximum;
}

std::optional<QDate> DateTyping::finished() const
{
    if (m_impossible)
        return std::nullopt;
    DateTyping closed = *this;
    if (!closed.m_partTyped.isEmpty() && !closed.closePart())
        return std::nullopt;
    if (!closed.dateIsPossible())
        return std::nullopt;
    return QDate(closed.m_year, closed.m_month, closed.m_day);
}

QString DateTyping::text() const
{
    const auto shown = [this](Part part, int value) {
        if (part == m_part && !m_partTyped.isEmpty())
            return m_partTyped;
        return QStringLiteral("%1").arg(value, Width(part), 10, QLatin1Char('0'));
    };
    return shown(Year, m_year) + u'-' + shown(Month, m_month) + u'-' + shown(Day, m_day);
}

bool DateTyping::isWholeDate(const QString &typed, QDate minimum, QDate maximum)
{
    const auto digits = [&typed](int count) {
        if (typed.size() < count)
            return false;
        for (int i = 0; i < count; ++i)
            if (!IsDigit(typed[i]))
                return false;
        return true;
    };
    const bool shape = digits(8) || (digits(4) && typed.size() > 4 && !IsDigit(typed[4]));
    if (!shape)
        return false;
    const int year = typed.left(4).toInt();
    return year >= minimum.year() && year <= maximum.year();
}

QString DateTyping::withoutLastDigit(const QString &typed)
{
    for (qsizetype i = typed.size() - 1; i >= 0; --i)
        if (IsDigit(typed[i]))
            return typed.left(i);
    return QString();
}
