#pragma once

#include <QDate>
#include <QString>

// What a date box holds after each key, as its rule is told to a user, written
// apart from the box: the reference of the random key sequences.
//
// - Digits typed into a part fill that part; a part is full at its width (year 4,
//   month and day 2) or when no digit can follow (month 2-9, day 4-9), and the
//   next digit goes to the next part. In the day, digits typed after a full day
//   replace it.
// - Month 13 and above, day 32 and above, month or day 00, a year outside the box
//   and a date that does not exist once its day is typed, or when the typing ends,
//   are impossible: the box holds the date from before the typing.
// - A separator ends the part typed and goes to the next; right after a part
//   filled itself it does nothing.
// - Four digits and a separator, or eight digits, whose first four are a year the
//   box holds, are a whole date, read from the year whatever part it began in.
// - Backspace takes back the last digit typed and the separators after it.
// - The calendar opens on the date held; arrows and Page Up/Down move, Enter picks,
//   Escape keeps; digits do nothing.
struct DateBoxReference
{
    enum class Key { Digit, Separator, Left, Right, Backspace, Tab, Calendar, Up, Down, PageUp, PageDown, Enter, Escape };

    QDate minimum{1752, 9, 14};
    QDate maximum{9999, 12, 31};
    QDate held;
    int part = 0; // the part selected while nothing is typed

    bool typing = false;
    QDate from;
    int start = 0;
    QString keys;

    bool calendarOpen = false;
    QDate calendar;
    int partBeforeCalendar = 0;

    DateBoxReference(QDate date, int startPart)
        : held(date)
        , part(startPart)
    {
    }

    struct Reading
    {
        bool impossible = false;
        int values[3] = {};
        int part = 0;
        QString partial;
    };

    bool yearHeld(int year) const { return year >= minimum.year() && year <= maximum.year(); }

    bool wholeDate(const QString &k) const
    {
        int digits = 0;
        while (digits < k.size() && k[digits].isDigit())
            ++digits;
        const bool shape = digits >= 8 || (digits == 4 && k.size() > 4);
        return shape && yearHeld(k.left(4).toInt());
    }

    bool exists(const int v[3]) const
    {
        const QDate d(v[0], v[1], v[2]);
        return d.isValid() && d >= minimum && d <= maximum;
    }

    bool partPossible(int p, int value) const
    {
        if (p == 0)
            return yearHeld(value);
        return value >= 1 && value <= (p == 1 ? 12 : 31);
    }

    Reading read() const
    {
        Reading r;
        r.values[0] = from.year();
        r.values[1] = from.month();
        r.values[2] = from.day();
        r.part = wholeDate(keys) ? 0 : start;
        bool filledItself = false;
        for (QChar k : keys) {
            if (k == u'-') {
                if (filledItself) {
                    filledItself = false;
                    continue;
                }
                if (!r.partial.isEmpty()) {
                    r.values[r.part] = r.partial.toInt();
                    r.partial.clear();
                    if (!partPossible(r.part, r.values[r.part]) || (r.part == 2 && !exists(r.values))) {
                        r.impossible = true;
                        return r;
                    }
                }
                r.part = qMin(r.part + 1, 2);
                continue;
            }
            filledItself = false;
            r.partial += k;
            const int n = r.partial.toInt();
            const int width = r.part == 0 ? 4 : 2;
            if (r.part > 0 && r.partial.size() == 2 && !partPossible(r.part, n)) {
                r.impossible = true;
                return r;
            }
            const bool full = r.partial.size() == width
                              || (r.part == 1 && n >= 2) || (r.part == 2 && n >= 4);
            if (!full)
                continue;
            r.values[r.part] = n;
            r.partial.clear();
            filledItself = true;
            if (!partPossible(r.part, n) || (r.part == 2 && !exists(r.values))) {
                r.impossible = true;
                return r;
            }
            r.part = qMin(r.part + 1, 2);
        }
        return r;
    }

    // The date a typing ends on, if it is possible.
    std::optional<QDate> ended(const Reading &r) const
    {
        if (r.impossible)
            return std::nullopt;
        int v[3] = {r.values[0], r.values[1], r.values[2]};
        if (!r.partial.isEmpty()) {
            v[r.part] = r.partial.toInt();
            if (!partPossible(r.part, v[r.part]))
                return std::nullopt;
        }
        if (!exists(v))
            return std::nullopt;
        return QDate(v[0], v[1], v[2]);
    }

    // The date the box holds now.
    QDate date() const
    {
        if (!typing)
            return held;
        return ended(read()).value_or(from);
    }

    void endTyping()
    {
        if (!typing)
            return;
        const Reading r = read();
        const std::optional<QDate> end = ended(r);
        held = end.value_or(from);
        part = end ? r.part : 0;
        typing = false;
        keys.clear();
    }

    void press(Key key, QChar typed = {})
    {
        if (calendarOpen) {
            switch (key) {
            case Key::Left: calendar = qMax(minimum, calendar.addDays(-1)); break;
            case Key::Right: calendar = qMin(maximum, calendar.addDays(1)); break;
            case Key::Up: calendar = qMax(minimum, calendar.addDays(-7)); break;
            case Key::Down: calendar = qMin(maximum, calendar.addDays(7)); break;
            case Key::PageUp: calendar = qMax(minimum, calendar.addMonths(-1)); break;
            case Key::PageDown: calendar = qMin(maximum, calendar.addMonths(1)); break;
            case Key::Enter:
                held = calendar;
                [[fallthrough]];
            case Key::Escape:
                calendarOpen = false;
                part = partBeforeCalendar;
                break;
            default: break; // digits and the rest do nothing
            }
            return;
        }
        switch (key) {
        case Key::Digit:
        case Key::Separator:
            if (!typing) {
                typing = true;
                from = held;
                start = part;
            }
            keys += key == Key::Digit ? typed : QChar(u'-');
            return;
        case Key::Backspace: {
            if (!typing)
                return;
            qsizetype i = keys.size() - 1;
            while (i >= 0 && !keys[i].isDigit())
                --i;
            keys.truncate(qMax<qsizetype>(i, 0));
            return;
        }
        case Key::Left:
        case Key::Right:
            endTyping();
            part = qBound(0, part + (key == Key::Right ? 1 : -1), 2);
            return;
        case Key::Tab: // out by Tab and back by Shift+Tab, at the year
            endTyping();
            part = 0;
            return;
        case Key::Calendar:
            endTyping();
            calendarOpen = true;
            calendar = held;
            partBeforeCalendar = part;
            return;
        default: return;
        }
    }
};
