#include "shell/input/date_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

bool IsSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether a key types text and nothing else: no Ctrl, Alt or Meta.
bool Typing(const QKeyEvent *event, bool (*accepts)(QChar))
{
    const QString text = event->text();
    return text.size() == 1 && accepts(text.front())
           && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool Plain(const QKeyEvent *event, Qt::Key key)
{
    return event->key() == key && !(event->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

DateBox::DateBox(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // A click into the text starts a new typing there.
    lineEdit()->installEventFilter(this);
}

void DateBox::makeCalendarPick()
{
    // Made when it first opens, as the box makes it, so that a window's controls
    // are its own until then.
    if (m_calendarMade)
        return;
    m_calendarMade = true;
    QCalendarWidget *calendar = calendarWidget();
    // Digits typed into the calendar would open its own date editor, which fills
    // in a year nobody typed.
    calendar->setDateEditEnabled(false);
    // The calendar's window hands every move of its selection to the box as the
    // date; only a pick (Enter, a click on a day), which it hands on as well,
    // should set it.
    QWidget *popup = calendar->window();
    disconnect(popup, SIGNAL(newDateSelected(QDate)), this, nullptr);
    popup->installEventFilter(this);
}

bool DateBox::event(QEvent *event)
{
    // The spin box would hand it to its line edit, whose validator pads a part
    // half typed into a date the box does not hold (a year 0 into 0000-11-06).
    if (event->type() == QEvent::InputMethod) {
        typeCommitted(static_cast<QInputMethodEvent *>(event));
        return true;
    }
    return QDateEdit::event(event);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (Typing(event, IsDigit)) {
        event->accept();
        type(event->text().front());
        return;
    }
    if (Typing(event, IsSeparator)) {
        event->accept();
        type(u'-');
        return;
    }
    // The box always shows a whole date: Backspace takes back what was typed,
    // and neither it nor Delete clears a part.
    if (Plain(event, Qt::Key_Backspace) || Plain(event, Qt::Key_Delete)) {
        event->accept();
        if (event->key() == Qt::Key_Backspace)
            takeBackDigit();
        return;
    }
    // Page Up and Page Down would step the part by ten, unseen among the dates; they
    // move only the calendar's month.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->accept();
        return;
    }
    endEntry();
    const bool altArrow = (event->modifiers() & Qt::AltModifier)
                          && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up);
    if (event->key() == Qt::Key_F4 || altArrow) {
        openCalendar();
        event->accept();
        return;
    }
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (arrow && !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))) {
        selectPart(qBound(0, partAtCursor() + (event->key() == Qt::Key_Right ? 1 : -1), sectionCount() - 1));
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::type(QChar key)
{
    if (!m_entry) {
        m_entry.emplace(date(), partAtCursor(), minimumDate(), maximumDate());
        m_typed.clear();
    } else if (m_entry->impossible()) {
        // Refused: nothing typed counts until Backspace takes back the refused key.
        QApplication::beep();
        return;
    }
    m_typed += key;
    showTyping(true);
}

void DateBox::typeCommitted(QInputMethodEvent *event)
{
    // Each character as the key that types it (a key's code is its character's,
    // in capitals); what is still being composed is no part of a date.
    const QString committed = event->commitString();
    for (QChar c : committed) {
        QKeyEvent key(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        keyPressEvent(&key);
    }
    event->accept();
}

void DateBox::takeBackDigit()
{
    if (!m_entry)
        return;
    m_typed = DateTyping::withoutLastDigit(m_typed);
    showTyping(false);
}

void DateBox::showTyping(bool beepIfImpossible)
{
    m_entry->read(m_typed);
    if (m_entry->impossible()) {
        if (beepIfImpossible)
            QApplication::beep();
        showDate(m_entry->held());
        // The part refused: Backspace takes the refused key back into it.
        selectPart(m_entry->part());
        return;
    }
    setDate(m_entry->finished().value_or(m_entry->held()));
    // The date as typed so far, or a part half typed; the spin box's validator
    // would pad or mend such a part into a date the box does not hold.
    const QString text = m_entry->text();
    QLineEdit *edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QValidator *validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
    int start = 0;
    for (int part = 0; part < m_entry->part(); ++part)
        start = text.indexOf(u'-', start) + 1;
    int end = text.indexOf(u'-', start);
    if (end < 0)
        end = text.size();
    if (m_entry->partTyped().isEmpty())
        edit->setSelection(start, end - start);
    else
        edit->setCursorPosition(end);
}

void DateBox::showDate(QDate shown)
{
    setDate(shown);
    const QString text = shown.toString(displayFormat());
    if (lineEdit()->text() != text) {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(text);
    }
}

void DateBox::endEntry()
{
    if (!m_entry)
        return;
    std::optional<QDate> ended = m_entry->finished();
    // Left in the part it was typed in, refused or not, which is the part
    // highlighted and the one Left/Right move from.
    const int part = m_entry->part();
    if (!ended) {
        if (!m_entry->impossible())
            QApplication::beep();
        ended = m_entry->held();
    }
    m_entry.reset();
    m_typed.clear();
    showDate(*ended);
    selectPart(part);
}

DateTyping::Part DateBox::partAtCursor() const
{
    // Where the cursor is in yyyy-MM-dd; with several parts selected, the first.
    const QLineEdit *edit = lineEdit();
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (at <= 4)
        return DateTyping::Year;
    return at <= 7 ? DateTyping::Month : DateTyping::Day;
}

void DateBox::selectPart(int index)
{
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    endEntry();
    // Presses on the text go to the line edit; what reaches the box is its frame,
    // which the spin box would take for its step buttons, or the arrow.
    if (!CalendarArrowRect(this).contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    m_partBeforeCalendar = partAtCursor();
    makeCalendarPick();
    QDateEdit::mousePressEvent(event);
}

void DateBox::wheelEvent(QWheelEvent *event)
{
    endEntry();
    QDateEdit::wheelEvent(event);
}

void DateBox::openCalendar()
{
    m_partBeforeCalendar = partAtCursor();
    makeCalendarPick();
    // As a click on the arrow opens it.
    const QPoint arrow = CalendarArrowRect(this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    // Sent to the line edit itself, it would pass the box by.
    if (watched == lineEdit() && event->type() == QEvent::InputMethod) {
        typeCommitted(static_cast<QInputMethodEvent *>(event));
        return true;
    }
    if (watched == lineEdit() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        endEntry();
    if (m_calendarMade && watched == calendarWidget()->window() && event->type() == QEvent::Hide)
        selectPart(m_partBeforeCalendar);
    return QDateEdit::eventFilter(watched, event);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    endEntry();
    QDateEdit::focusInEvent(event);
    // Entered by keys from either side, the box starts at the year, where a date
    // is typed from; back from the calendar, at the part it was left in.
    if (event->reason() == Qt::BacktabFocusReason)
        selectPart(0);
    else if (event->reason() == Qt::PopupFocusReason)
        selectPart(m_partBeforeCalendar);
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    endEntry();
    QDateEdit::focusOutEvent(event);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab leaves the box, as every other box; the parts are reached by Left/Right.
    return QWidget::focusNextPrevChild(next);
}

QRect CalendarArrowRect(const QDateEdit *box)
{
    // The box lays out its calendar arrow as a combo box does.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
}

void TakeCalendarKeys(QCalendarWidget *calendar)
{
    calendar->setDateEditEnabled(false);
}

namespace {

// Hands the keys to the calendar's days while it is open, and back to its button.
class CalendarPopUp final : public QObject
{
public:
    CalendarPopUp(QCalendarWidget *calendar, QAbstractButton *button) : QObject(calendar), m_calendar(calendar), m_button(button)
    {
        calendar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_calendar)
            return false;
        // A pop-up keeps the keys for its focus widget, or for itself when it has
        // none, and the calendar itself takes none but Escape.
        if (event->type() == QEvent::Show)
            m_calendar->setFocus(Qt::PopupFocusReason);
        else if (event->type() == QEvent::Hide && m_button && m_button->isVisible() && m_button->isEnabled())
            m_button->setFocus(Qt::PopupFocusReason);
        return false;
    }

private:
    QCalendarWidget *m_calendar;
    QPointer<QAbstractButton> m_button;
};

} // namespace

void MakeCalendarPopUp(QCalendarWidget *calendar, QAbstractButton *button, std::function<void(QDate)> picked)
{
    TakeCalendarKeys(calendar);
    new CalendarPopUp(calendar, button);
    const auto pick = [calendar, picked = std::move(picked)](QDate day) {
        picked(day);
        calendar->hide();
    };
    QObject::connect(calendar, &QCalendarWidget::clicked, calendar, pick);
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, pick);
}

QDateEdit *MakeDateBox(QWidget *parent, const QString &objectName)
{
    auto *box = new DateBox(parent);
    box->setObjectName(objectName);
    return box;
}
