#pragma once

class QPlainTextEdit;
class QString;
class QWidget;

// A multi-line box (摘要, 备注, 用途): a vertical scroll bar always on, at most
// maxLength characters (no limit for 0), and Tab moving on to the next control and
// Shift+Tab back, as in every other box. A tab character is never typed into it, so
// none is stored, and the keyboard user can always leave it.
QPlainTextEdit *MakeMultiLineBox(QWidget *parent, const QString &objectName, int maxLength);
