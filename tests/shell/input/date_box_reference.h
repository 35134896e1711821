#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// What a date box holds after each key, as its rule is told to a user, written
// apart from the box: the reference of the random key sequences.
//
// - Digits typed into a part fill that part; a part is full at its width (year 4,
//   month and day 2) or when no digit can follow (month 2-9, day 4-9), and the
//   next digit goes to the next part. In the day, digits typed after a full day
//   replace it.
// - The parts not typed are the date held's, brought to the nearest date the box
//   holds: of the dates of the box in the year as it stands whose typed parts are
//   as typed (with the day typed, in the month as it stands), the one nearest to
//   the date the parts make with the day held kept within the month.
// - Month 13 and above, day 32 and above, month or day 00, a year outside the box,
//   and a part after which no date of the box is left are refused: the box holds
//   the date from before the typing, and the key and every key typed after it count
//   for nothing until Backspace takes back the refused key. A part half typed when
//   the typing ends counts then.
// - A separator ends the part typed and goes to the next; right after a part
//   filled itself it does nothing.
// - Four digits and a separator, or eight digits, whose first four are a year the
//   box holds, are a whole date, read from the year whatever part it began in.
// - Backspace takes back the last digit typed and the separators after it.
// - A key the box does not take (a letter) ends the typing and does nothing else.
// - Text committed by an input method is the keys that spell it.
// - The part the next key types into is the one the typing is in, or was refused
//   in; a typing ended leaves the box in that part.
// - Delete, Page Up and Page Down do nothing in the closed box.
// - The calendar opens on the date held; arrows and Page Up/Down move, Enter or a
//   click on a day picks, Escape keeps; digits do nothing.
struct DateBoxReference
{
    enum class Key {
        Digit, Separator, Other, Left, Right, Backspace, Delete, Tab, Calendar, Up, Down, PageUp, PageDown, Enter,
        Escape
    };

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

    using Parts = std::array<std::optional<int>, 3>;

    struct Reading
    {
        bool impossible = false;
        Parts typed;
        QDate standing; // the date the parts typed so far make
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

    bool partPossible(int p, int value) const
    {
        if (p == 0)
            return yearHeld(value);
        return value >= 1 && value <= (p == 1 ? 12 : 31);
    }

    // The date the typed parts make with the others from the date held, if any.
    std::optional<QDate> dateOf(const Parts &typed) const
    {
        const int year = typed[0].value_or(from.year());
        const int month = typed[1].value_or(from.month());
        if (month < 1 || month > 12)
            return std::nullopt;
        const int days = QDate(year, month, 1).daysInMonth();
        const QDate wanted(year, month, typed[2].value_or(qMin(from.day(), days)));
        if (!wanted.isValid()) // a day typed that the month lacks
            return std::nullopt;
        std::optional<QDate> nearest;
        // A day typed is that day of the month as it stands.
        const std::optional<int> fixedMonth = typed[2] ? std::optional(month) : typed[1];
        for (int m = fixedMonth.value_or(1); m <= fixedMonth.value_or(12); ++m)
            for (int day = typed[2].value_or(1); day <= typed[2].value_or(31); ++day) {
                const QDate d(year, m, day);
                if (!d.isValid() || d < minimum || d > maximum)
                    continue;
                if (!nearest || qAbs(d.daysTo(wanted)) < qAbs(nearest->daysTo(wanted)))
                    nearest = d;
            }
        return nearest;
    }

    Reading read() const
    {
        Reading r;
        r.standing = from;
        r.part = wholeDate(keys) ? 0 : start;
        bool filledItself = false;
        const auto close = [this, &r](int value) {
            r.partial.clear();
            r.typed[r.part] = value;
            const std::optional<QDate> d = partPossible(r.part, value) ? dateOf(r.typed) : std::nullopt;
            r.impossible = !d;
            if (d)
                r.standing = *d;
            return d.has_value();
        };
        for (QChar k : keys) {
            if (k == u'-') {
                if (filledItself) {
                    filledItself = false;
                    continue;
                }
                if (!r.partial.isEmpty() && !close(r.partial.toInt()))
                    return r;
                r.part = qMin(r.part + 1, 2);
                continue;
            }
            filledItself = false;
            r.partial += k;
            const int n = r.partial.toInt();
            const int width = r.part == 0 ? 4 : 2;
            const bool full = r.partial.size() == width || (r.part == 1 && n >= 2) || (r.part == 2 && n >= 4);
            if (!full)
                continue;
            if (!close(n))
                return r;
            filledItself = true;
            r.part = qMin(r.part + 1, 2);
        }
        return r;
    }

    // The date a typing ends on, if it is possible.
    std::optional<QDate> ended(const Reading &r) const
    {
        if (r.impossible)
            return std::nullopt;
        if (r.partial.isEmpty())
            return r.standing;
        const int v = r.partial.toInt();
        if (!partPossible(r.part, v))
            return std::nullopt;
        Parts typed = r.typed;
        typed[r.part] = v;
        return dateOf(typed);
    }

    // Whether the typing under way was refused.
    bool refused() const { return typing && read().impossible; }

    // The part the next key types into.
    int nextPart() const { return typing ? read().part : part; }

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
        part = r.part;
        typing = false;
        keys.clear();
    }

    // A click into the text at a part.
    void click(int at)
    {
        endTyping();
        part = at;
    }

    // A click on a day of the open calendar.
    void pick(QDate day)
    {
        held = day;
        calendarOpen = false;
        part = partBeforeCalendar;
    }

    // Text committed by an input method.
    void commit(const QString &text)
    {
        for (QChar c : text) {
            if (c >= u'0' && c <= u'9')
                press(Key::Digit, c);
            else if (c == u'-' || c == u'/' || c == u'.')
                press(Key::Separator);
            else
                press(Key::Other);
        }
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
            } else if (refused()) {
                return;
            }
            keys += key == Key::Digit ? typed : QChar(u'-');
            return;
        case Key::Other: endTyping(); return;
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
        case Key::Tab: // out by Tab (or a click elsewhere) and back by Tab or Shift+Tab, at the year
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
