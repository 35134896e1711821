#pragma once

#include <QDate>
#include <QDateEdit>

#include <optional>

class QString;

// The date box of every window and dialog: yyyy-MM-dd with a calendar under its
// arrow, holding the date the user typed or picked and nothing else.
//
// - A date typed as shown (2026-01-05) is that date. The box moves on to the next
//   part by itself once a part is full or cannot take another digit; a separator
//   typed right after such a move moves nothing, and one typed after a shorter part
//   (2026-1-5) moves on. Digits alone (20260105) work as well. Typing starts in the
//   part the cursor is in and replaces it; with the whole text selected, in the year.
//   A whole date typed from the month or the day (its year begins 19 or 20, which
//   no month begins with, and a day is not followed by a third digit) is taken from
//   the year, as if the year had been selected.
// - An impossible date (2026-02-30) is not taken: the box beeps and goes back to
//   the date it held before the typing began, and drops the rest of what is typed
//   until another key, a click or the focus ends the typing.
// - A press on the frame around the text changes nothing (the spin box would take
//   it for its step buttons); the arrow opens the calendar.
// - Tab and Shift+Tab leave the box from any part, and the box is entered at its
//   year either way; Left/Right and a separator move between the parts; Up/Down
//   step the part; F4, Alt+Down and Alt+Up open the calendar, as on a list.
class DateBox final : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typeDigit(QKeyEvent *event);
    void beginEntry();
    bool typingAYearElsewhere() const;
    void retypeFromTheYear();
    void openCalendar();
    void typeSeparator();
    void selectPartAtCursor();
    void selectPart(int index);
    bool commitTypedPart();
    bool partHoldsTyped(int part) const;
    void refuseEntry();
    void endEntry();

    std::optional<QDate> m_entryFrom; // the date held when the typing began
    int m_entryPart = -1;             // the part the typing began in
    QString m_entryTyped;             // the digits and separators typed since
    QString m_partTyped;              // the digits typed into the current part
    bool m_movedOn = false;           // the last digit filled its part and moved on
    bool m_refused = false;           // an impossible date was typed
};

// A date box named objectName.
QDateEdit *MakeDateBox(QWidget *parent, const QString &objectName);

// Where a date box's calendar arrow lies in it, as its style lays it out.
QRect CalendarArrowRect(const QDateEdit *box);
