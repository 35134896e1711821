#pragma once

#include "shell/input/date_typing.h"

#include <QDate>
#include <QDateEdit>

#include <functional>
#include <optional>

class QAbstractButton;
class QCalendarWidget;
class QInputMethodEvent;
class QString;

// The date box of every window and dialog: yyyy-MM-dd with a calendar under its
// arrow, holding the date the user typed or picked and nothing else.
//
// - Typing: see DateTyping for the rule. In short: digits fill the part they are
//   typed into and go on to the next part once it is full or can take no other
//   digit (in the month 2 then 05 is the 5th of February); in the day, digits typed
//   again replace it (20 then 21 is the 21st); a separator goes to the next part; a
//   whole date (2026-01-05, 2026/1/5, 20260105) is that date from whichever part it
//   is typed. Typing starts in the part the cursor is in; with the whole text
//   selected, in the year.
// - A year or month typed over a day that month lacks keeps the day at the month's
//   last day: 2026-03-31, then month 4, shows and holds 2026-04-30.
// - Backspace takes back the last digit typed, and nothing once none is left.
// - An impossible date (2026-02-30, month 13) is refused: the box beeps and shows
//   the date it held before the typing began; the refused key and every key typed
//   after it count for nothing (each beeps), so that one Backspace takes back the
//   refused digit, until another key, a click or the focus ends the typing. A
//   whole date typed from the month or the day is refused as well when one of its
//   digits is refused there on the way (2100-01-01 from the day, at day 00).
// - Meanwhile the box holds the date that the typing would end on now, and shows
//   it; while a part is half typed and ends on no date (a year of two digits, a
//   day 0), it shows that part as typed and holds the date it held before the
//   typing began.
// - The part highlighted (or, half typed, the part with the cursor) is always the
//   one the next key types into; after a refused key, the part it was refused in,
//   which Backspace gives back to the typing, and from which Left/Right move.
// - Text committed by an input method is typed as the keys that spell it, one
//   character at a time: digits and separators as above, anything else as a key
//   the box does not take. Text still being composed changes nothing.
// - Delete, Page Up and Page Down do nothing.
// - The calendar opens under the arrow, and by F4, Alt+Down or Alt+Up. The arrow
//   keys and Page Up/Down move through it, Enter or a click on a day picks, Escape
//   closes it leaving the date as it was; digits typed there do nothing.
// - A press on the frame around the text changes nothing (the spin box would take
//   it for its step buttons).
// - Tab and Shift+Tab leave the box from any part, and the box is entered at its
//   year either way; Left/Right move between the parts; Up/Down step the part.
class DateBox final : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeCalendarPick();
    void type(QChar key);
    void typeCommitted(QInputMethodEvent *event);
    void takeBackDigit();
    void showTyping(bool beepIfImpossible);
    void endEntry();
    DateTyping::Part partAtCursor() const;
    void selectPart(int index);
    void openCalendar();

    void showDate(QDate date);

    std::optional<DateTyping> m_entry; // the typing under way
    QString m_typed;                   // its digits and separators
    int m_partBeforeCalendar = 0;      // selected again when the calendar closes
    bool m_calendarMade = false;
};

// A date box named objectName.
QDateEdit *MakeDateBox(QWidget *parent, const QString &objectName);

// Where a date box's calendar arrow lies in it, as its style lays it out.
QRect CalendarArrowRect(const QDateEdit *box);

// A calendar takes the keys as a date box's does: the arrow keys and Page Up/Down
// move through it, Enter or a click on a day picks, Escape closes it and leaves the
// date as it was; digits typed there do nothing (it would open its own date editor,
// which fills in a year nobody typed).
void TakeCalendarKeys(QCalendarWidget *calendar);

// A window's own calendar (one with Qt::Popup among its window flags) shown by a
// button, as a date box shows its calendar by the arrow: it takes the keys as above
// once it opens (by a click on the button or Space on it), calls picked with the day
// picked and closes, and gives the focus back to the button however it closed
// (a pick, Escape, a click elsewhere). Parented to the calendar.
void MakeCalendarPopUp(QCalendarWidget *calendar, QAbstractButton *button, std::function<void(QDate)> picked);
