/*
 * Turns the keys of one typing into a date by reading the whole typed string again from the date
 * held, so Backspace only means a shorter string to read. read feeds each character to typeDigit
 * or typeSeparator, which close a part through closePart; closePart checks the value with
 * partCanBe and builds the date with dateOf, setting m_standing or m_impossible. finished and text
 * read that state, and only they count a half typed part.
 */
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
    m_typedParts = {};
    m_standing = m_held;
    // A whole date starts at the year whichever part the cursor was in, so 20260105 typed from the
    // day still reads as that date.
    m_part = isWholeDate(typed, m_minimum, m_maximum) ? Year : m_start;
    m_partTyped.clear();
    m_movedOn = false;
    m_impossible = false;
    for (QChar c : typed) {
        if (IsDigit(c))
            typeDigit(c);
        else
            typeSeparator();
        // Keys after the refused one are not read, so part() stays at the part that refused.
        if (m_impossible)
            return;
    }
}

void DateTyping::typeDigit(QChar digit)
{
    m_movedOn = false;
    m_partTyped += digit;
    const int value = m_partTyped.toInt();
    // A year completes only at four digits; fewer stay half typed.
    if (m_part == Year) {
        if (m_partTyped.size() == Width(Year))
            completePart();
        return;
    }
    // In the month or day a first digit that no second could follow completes at once (month 2,
    // day 4); any second digit completes.
    if (m_partTyped.size() == 1) {
        if (value > LargestLeadingDigit(m_part))
            completePart();
        return;
    }
    // In the day completePart stays in Day and clears the digits, so 20 then 21 reads day 21.
    completePart();
}

void DateTyping::typeSeparator()
{
    // A separator right after a part completed by itself is swallowed, so 2026-01 does not skip
    // the month.
    if (m_movedOn) {
        m_movedOn = false;
        return;
    }
    if (!m_partTyped.isEmpty()) {
        if (!closePart())
            return;
        m_partTyped.clear();
    }
    // With no digits in the part, a separator only moves on; after the day it stays in the day.
    if (m_part != Day)
        m_part = Part(m_part + 1);
}

bool DateTyping::partCanBe(Part part, int value) const
{
    if (part == Year)
        return value >= m_minimum.year() && value <= m_maximum.year();
    return value >= 1 && value <= LargestValue(part);
}

bool DateTyping::closePart()
{
    const int value = m_partTyped.toInt();
    std::optional<QDate> date;
    if (partCanBe(m_part, value)) {
        m_typedParts[m_part] = value;
        date = dateOf(m_typedParts);
    }
    // A value partCanBe rejects leaves date empty and so refuses the typing; m_standing keeps the
    // last good date.
    m_impossible = !date;
    if (date)
        m_standing = *date;
    return !m_impossible;
}

void DateTyping::completePart()
{
    if (!closePart())
        return;
    m_partTyped.clear();
    m_movedOn = true;
    if (m_part != Day)
        m_part = Part(m_part + 1);
}

std::optional<QDate> DateTyping::dateOf(const Parts &typed) const
{
    const int year = typed[Year].value_or(m_held.year());
    const int month = typed[Month].value_or(m_held.month());
    const QDate first(year, month, 1);
    if (!first.isValid())
        return std::nullopt;
    // A day not typed is kept within the month, as a calendar keeps it.
    QDate date(year, month, typed[Day].value_or(qMin(m_held.day(), first.daysInMonth())));
    if (!date.isValid())
        return std::nullopt;
    // Past the box's ends the parts not typed give way to the end, if the typed
    // ones allow it.
    const QDate end = date < m_minimum ? m_minimum : date > m_maximum ? m_maximum : QDate();
    if (end.isValid()) {
        // Clamping to the end is refused when the day was typed, the year is not the end's, or a
        // typed month is not the end's.
        if (typed[Day] || year != end.year() || (typed[Month] && month != end.month()))
            return std::nullopt;
        date = end;
    }
    return date;
}

std::optional<QDate> DateTyping::finished() const
{
    if (m_impossible)
        return std::nullopt;
    // A half typed part is tried here without being stored, so it counts only when the typing
    // ends.
    if (m_partTyped.isEmpty())
        return m_standing;
    const int value = m_partTyped.toInt();
    if (!partCanBe(m_part, value))
        return std::nullopt;
    Parts typed = m_typedParts;
    typed[m_part] = value;
    return dateOf(typed);
}

QString DateTyping::text() const
{
    const std::optional<QDate> now = finished();
    if (now)
        return now->toString(u"yyyy-MM-dd");
    const QDate date = m_standing;
    // The half typed part shows its digits as typed; the others are zero padded to their width.
    const auto shown = [this](Part part, int value) {
        if (part == m_part && !m_partTyped.isEmpty())
            return m_partTyped;
        return QStringLiteral("%1").arg(value, Width(part), 10, QLatin1Char('0'));
    };
    return shown(Year, date.year()) + u'-' + shown(Month, date.month()) + u'-' + shown(Day, date.day());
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
    // Eight digits, or four digits then a non-digit: 2026/1/5 has '/' at index 4.
    const bool shape = digits(8) || (digits(4) && typed.size() > 4 && !IsDigit(typed[4]));
    if (!shape)
        return false;
    const int year = typed.left(4).toInt();
    return year >= minimum.year() && year <= maximum.year();
}

QString DateTyping::withoutLastDigit(const QString &typed)
{
    // Cuts just before the last digit, dropping separators after it: 2026-0 becomes 2026-, and
    // 2026- becomes 202.
    for (qsizetype i = typed.size() - 1; i >= 0; --i)
        if (IsDigit(typed[i]))
            return typed.left(i);
    return QString();
}
