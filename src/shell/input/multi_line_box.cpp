#include "shell/input/multi_line_box.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Keeps the box to maxLength characters, as QLineEdit::setMaxLength does for one
// line: typing or pasting beyond it keeps the text up to the limit and drops the
// rest of what came in.
void LimitTextLength(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        QTextDocument *doc = box->document();
        const int length = doc->characterCount() - 1; // without the closing separator
        const int excess = length - maxLength;
        if (excess <= 0)
            return;
        // What came in last ends at the cursor: cut from there back, or from the end
        // when the text was set as a whole.
        QTextCursor cursor = box->textCursor();
        const int end = cursor.position() >= excess ? cursor.position() : length;
        cursor.setPosition(end - excess);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        box->setTextCursor(cursor);
    });
}

} // namespace

QPlainTextEdit *MakeMultiLineBox(QWidget *parent, const QString &objectName, int maxLength)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    if (maxLength > 0)
        LimitTextLength(box, maxLength);
    return box;
}
