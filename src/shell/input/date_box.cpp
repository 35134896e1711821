#include "shell/input/date_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

bool IsSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.';
}

// Whether a key types text and nothing else: no Ctrl, Alt or Meta.
bool Typing(const QKeyEvent *event, bool (*accepts)(QChar))
{
    const QString text = event->text();
    return text.size() == 1 && accepts(text.front())
           && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What the user sees of the box's text, to tell whether a key changed it.
struct EditState
{
    QString text;
    int cursor;
    QString selected;
    bool operator==(const EditState &) const = default;
};

EditState StateOf(const QLineEdit *edit)
{
    return {edit->text(), edit->cursorPosition(), edit->selectedText()};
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

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (Typing(event, IsDigit)) {
        typeDigit(event);
        return;
    }
    if (Typing(event, IsSeparator)) {
        typeSeparator();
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
        selectPart(qBound(0, currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1), sectionCount() - 1));
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::beginEntry()
{
    if (m_entryFrom)
        return;
    m_entryFrom = date();
    m_entryPart = -1;
    m_entryTyped.clear();
}

bool DateBox::typingAYearElsewhere() const
{
    if (m_entryPart < 0 || sectionAt(m_entryPart) == YearSection)
        return false;
    // Digits only so far, beginning as this century's or the last one's years do.
    const QString &t = m_entryTyped;
    if (t.size() < 2 || !(t.startsWith(QStringLiteral("19")) || t.startsWith(QStringLiteral("20"))))
        return false;
    for (QChar c : t)
        if (!IsDigit(c))
            return false;
    return sectionAt(m_entryPart) == MonthSection || t.size() > 2;
}

void DateBox::retypeFromTheYear()
{
    const QString typed = m_entryTyped;
    m_refused = false;
    setDate(*m_entryFrom);
    selectPart(0);
    m_entryPart = 0;
    m_entryTyped.clear();
    for (QChar c : typed) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        typeDigit(&key);
    }
}

void DateBox::typeDigit(QKeyEvent *event)
{
    event->accept();
    beginEntry();
    m_entryTyped += event->text();
    if (typingAYearElsewhere()) {
        retypeFromTheYear();
        return;
    }
    if (m_refused)
        return;
    if (m_partTyped.isEmpty())
        selectPartAtCursor();
    if (m_entryPart < 0)
        m_entryPart = currentSectionIndex();
    const int part = currentSectionIndex();
    const int width = sectionAt(part) == YearSection ? 4 : 2;
    const EditState before = StateOf(lineEdit());
    QDateEdit::keyPressEvent(event);
    if (StateOf(lineEdit()) == before) {
        // Refused: a digit beyond a full last part is dropped, one that the part
        // cannot take makes the date impossible.
        if (m_partTyped.size() < width)
            refuseEntry();
        return;
    }
    m_partTyped += event->text();
    m_movedOn = currentSectionIndex() != part;
    // The box may also take a day the month does not have and hold the month's
    // last day instead: what it holds must be what was typed.
    if ((m_movedOn || m_partTyped.size() == width) && !partHoldsTyped(part)) {
        refuseEntry();
        return;
    }
    if (m_movedOn)
        m_partTyped.clear();
}

bool DateBox::commitTypedPart()
{
    const int part = currentSectionIndex();
    if (m_partTyped.isEmpty() || partHoldsTyped(part))
        return true;
    // A part typed shorter than it is shown (month 1 of 2026-1-5) is only half
    // taken by the box: it becomes that number, or the date is impossible.
    const QDate held = date();
    const int typed = m_partTyped.toInt();
    QDate wanted;
    switch (sectionAt(part)) {
    case YearSection: wanted = QDate(typed, held.month(), held.day()); break;
    case MonthSection: wanted = QDate(held.year(), typed, held.day()); break;
    default: wanted = QDate(held.year(), held.month(), typed); break;
    }
    if (!wanted.isValid() || wanted < minimumDate() || wanted > maximumDate()) {
        refuseEntry();
        return false;
    }
    setDate(wanted);
    return true;
}

bool DateBox::partHoldsTyped(int part) const
{
    const QDate held = date();
    const int typed = m_partTyped.toInt();
    switch (sectionAt(part)) {
    case YearSection: return held.year() == typed;
    case MonthSection: return held.month() == typed;
    default: return held.day() == typed;
    }
}

void DateBox::typeSeparator()
{
    beginEntry();
    m_entryTyped += u'-';
    if (m_refused)
        return;
    // The part was full and the box moved on by itself: the separator closes it.
    if (m_movedOn) {
        m_movedOn = false;
        return;
    }
    if (!commitTypedPart())
        return;
    if (currentSectionIndex() + 1 < sectionCount())
        selectPart(currentSectionIndex() + 1);
}

void DateBox::selectPartAtCursor()
{
    QLineEdit *edit = lineEdit();
    // With several parts selected typing starts in the first of them.
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    edit->setCursorPosition(at); // the box takes the part from the cursor
    selectPart(currentSectionIndex());
}

void DateBox::selectPart(int index)
{
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
    m_partTyped.clear();
    m_movedOn = false;
}

void DateBox::refuseEntry()
{
    m_refused = true;
    setDate(*m_entryFrom);
    selectPart(0);
    QApplication::beep();
}

void DateBox::endEntry()
{
    if (!m_refused)
        commitTypedPart();
    m_entryFrom.reset();
    m_entryPart = -1;
    m_entryTyped.clear();
    m_partTyped.clear();
    m_movedOn = false;
    m_refused = false;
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
    QDateEdit::mousePressEvent(event);
}

void DateBox::openCalendar()
{
    // As a click on the arrow opens it.
    const QPoint arrow = CalendarArrowRect(this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QDateEdit::mousePressEvent(&press);
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        endEntry();
    return QDateEdit::eventFilter(watched, event);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    endEntry();
    QDateEdit::focusInEvent(event);
    // Entered by keys from either side, the box starts at the year, where a date
    // is typed from.
    if (event->reason() == Qt::BacktabFocusReason)
        selectPart(0);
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

QDateEdit *MakeDateBox(QWidget *parent, const QString &objectName)
{
    auto *box = new DateBox(parent);
    box->setObjectName(objectName);
    return box;
}
