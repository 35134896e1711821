#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// What the keys typed into a date box make of the date it held: one reading of
// everything typed since the typing began, so that a key taken back (Backspace)
// or a whole date recognised late reads the same as if typed so.
//
// The typing is digits and separators ('-', '/', '.'), in a box shown yyyy-MM-dd:
// - Digits fill the part they are typed into; the part is complete when it holds
//   as many digits as it shows, or when no digit can follow (a month from 2, a day
//   from 4), and the next digit goes into the next part. In the day, the last part,
//   digits typed after a complete day start it again: 20 then 21 is the 21st.
// - A separator closes the part being typed and goes to the next part; right after
//   a part completed by itself it does nothing.
// - A whole date is four digits followed by a separator, or eight digits, whose
//   first four are a year the box holds: it is that date, from whichever part it
//   is typed, as long as no key on the way is refused.
// - The parts not typed are those of the date held, brought to the nearest date
//   the box holds: a year or month typed over a day that month lacks keeps the day
//   at the month's last day (2026-03-31, month 4: 2026-04-30), and the day held
//   comes back with a month that has it (2024-02-29, year 2025: 2025-02-28, then
//   month 3: 2025-03-29); a year or month that puts the date before the box's
//   first day (14 September 1752) brings it to that day.
// - A part closed on a value no date can take (year outside the box, month 13, day
//   32, month or day 00) or on one that leaves no date of the box (2026-02-30, a
//   day typed before 14 September 1752, month 8 of 1752) is refused: the typing is
//   impossible from that key on. The box drops every key typed after it, so that
//   Backspace takes back the refused key.
// - A part half typed (a year of two digits, a day 0) counts once the typing ends:
//   the date the typing ends on is then impossible if that part is.
class DateTyping
{
public:
    enum Part { Year = 0, Month = 1, Day = 2 };

    DateTyping(QDate held, Part start, QDate minimum, QDate maximum);

    // Reads the keys typed since the typing began; separators are '-'.
    void read(const QString &typed);

    // The date the box held when the typing began.
    QDate held() const { return m_held; }
    bool impossible() const { return m_impossible; }
    // The part the next digit goes into.
    Part part() const { return m_part; }
    // The digits typed into that part, while it is not complete.
    const QString &partTyped() const { return m_partTyped; }

    // The date the typing ends on, or none when it is impossible.
    std::optional<QDate> finished() const;

    // What the box shows meanwhile: the date the typing would end on now; while a
    // half typed part leaves none (a year of two digits, a day 0), the date the
    // complete parts make with that part as typed so far.
    QString text() const;

    // Whether the typed text is a whole date (see above).
    static bool isWholeDate(const QString &typed, QDate minimum, QDate maximum);
    // The typed text without its last digit and the separators after it.
    static QString withoutLastDigit(const QString &typed);

private:
    using Parts = std::array<std::optional<int>, 3>;

    void typeDigit(QChar digit);
    void typeSeparator();
    bool closePart(); // false when the part as typed makes the date impossible
    void completePart();
    bool partCanBe(Part part, int value) const;
    // The date made of the parts typed and, for the others, of the date held.
    std::optional<QDate> dateOf(const Parts &typed) const;

    QDate m_held;
    Part m_start;
    QDate m_minimum;
    QDate m_maximum;
    Parts m_typedParts;  // the parts closed in this typing
    QDate m_standing;    // the date they make
    Part m_part = Year;
    QString m_partTyped;
    bool m_movedOn = false;
    bool m_impossible = false;
};
