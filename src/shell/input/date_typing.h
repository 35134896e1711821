#pragma once

#include <QDate>
#include <QString>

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
// - A digit that no part can take (month 13, day 32, month or day 00) makes the
//   date impossible.
// - A separator closes the part being typed and goes to the next part; right after
//   a part completed by itself it does nothing.
// - A whole date is four digits followed by a separator, or eight digits, whose
//   first four are a year the box holds: it is that date, from whichever part it
//   is typed.
// - The date is impossible once the day typed makes it so (2026-02-30), or when the
//   typing ends on an impossible date (a year or month typed over a day it lacks)
//   or on a date outside the box's range.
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
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    // The part the next digit goes into.
    Part part() const { return m_part; }
    // The digits typed into that part, while it is not complete.
    const QString &partTyped() const { return m_partTyped; }

    // The date the typing ends on, or none when it is impossible.
    std::optional<QDate> finished() const;

    // What the box shows meanwhile: the parts as they stand, the one being typed as
    // typed so far.
    QString text() const;

    // Whether the typed text is a whole date (see above).
    static bool isWholeDate(const QString &typed, QDate minimum, QDate maximum);
    // The typed text without its last digit and the separators after it.
    static QString withoutLastDigit(const QString &typed);

private:
    void typeDigit(QChar digit);
    void typeSeparator();
    bool closePart(); // false when the part as typed is impossible
    void completePart();
    bool dateIsPossible() const;

    QDate m_held;
    Part m_start;
    QDate m_minimum;
    QDate m_maximum;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    Part m_part = Year;
    QString m_partTyped;
    bool m_movedOn = false;
    bool m_impossible = false;
};
