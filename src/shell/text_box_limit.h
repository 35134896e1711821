#pragma once

class QPlainTextEdit;

// Keeps a multi-line box to maxLength characters, as QLineEdit::setMaxLength does
// for one line: typing or pasting beyond it keeps the text up to the limit and
// drops the rest of what came in.
void LimitTextLength(QPlainTextEdit *box, int maxLength);
