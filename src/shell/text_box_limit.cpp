#include "shell/text_box_limit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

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
