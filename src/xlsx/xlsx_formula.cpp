/*
 * Moves a formula's relative references by a row and column offset, scanning the text left to
 * right one token at a time. MoveFormula cuts each token by its first character: a quoted text or
 * sheet name, a bracketed part, an error value, a run of name characters, or else a single
 * character. A run not followed by '(' or '!' goes to ParseRef. A cell, or two references of the
 * same kind joined by ':', is shifted by Moved and written back by Text, or becomes #REF! when it
 * leaves the sheet. Every other token is copied unchanged, so only references differ between input
 * and output.
 */
#include "xlsx/xlsx_formula.h"

#include <optional>

namespace {

// Largest row number a reference may carry; ParseRef rejects larger rows and Moved drops
// references moved beyond it.
constexpr int kMaxRow = 1048576;
// Largest column number, the three letters XFD; a column past it, such as XFE, parses as no
// reference.
constexpr int kMaxColumn = 16384;

// A cell (A1), a whole column (A, in A:C) or a whole row (1, in 1:3), each
// part relative unless a '$' stands before it.
struct Ref
{
    // None marks a run of name characters that reads as no reference, which MoveFormula copies
    // unchanged.
    enum Kind { None, Cell, Column, Row };
    Kind kind = None;
    bool absoluteColumn = false;
    bool absoluteRow = false;
    // Column and row are 1-based: A is column 1, and row 0 never comes out of RowNumber.
    int column = 0;
    int row = 0;
};

// Characters that may form one name, reference or number run; '$' is among them so that $A$1 stays
// a single token.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\' || c == u'?';
}

// Only A to Z count as column letters; QChar::isLetter would also accept letters of other scripts.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The digits of a row number; 0 when the text is not one.
int RowNumber(QStringView digits)
{
    // No valid row has more than 7 digits, and refusing them keeps the sum below from overflowing
    // an int.
    if (digits.isEmpty() || digits.size() > 7)
        return 0;
    int row = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        row = row * 10 + (c.unicode() - u'0');
    }
    return row <= kMaxRow ? row : 0;
}

// Examples: "$B$12" gives a Cell with column 2 and row 12, both absolute; "AB" gives a Column of
// 28; "12" gives a Row; "Tax_rate" gives None.
Ref ParseRef(QStringView run)
{
    Ref ref;
    qsizetype i = 0;
    const bool firstDollar = i < run.size() && run[i] == u'$';
    if (firstDollar)
        ++i;
    const qsizetype lettersStart = i;
    int column = 0;
    // Reading stops after 4 letters so column cannot overflow; 4 letters are then refused below as
    // too many.
    while (i < run.size() && IsAsciiLetter(run[i]) && i - lettersStart < 4) {
        // Letters count in base 26 without a zero digit: "AB" is 1 * 26 + 2 = 28.
        column = column * 26 + (run[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    const qsizetype letters = i - lettersStart;
    // Without letters the run can only be a row, as in 1:3; a plain number such as 5 also parses
    // this way, but MoveFormula moves a Row only as part of a range.
    if (letters == 0) {
        ref.row = RowNumber(run.mid(i));
        if (ref.row > 0) {
            ref.kind = Ref::Row;
            ref.absoluteRow = firstDollar;
        }
        return ref;
    }
    if (letters > 3 || column > kMaxColumn)
        return ref;
    ref.column = column;
    ref.absoluteColumn = firstDollar;
    // Letters alone are a whole column, as in A:C.
    if (i == run.size()) {
        ref.kind = Ref::Column;
        return ref;
    }
    if (run[i] == u'$') {
        ref.absoluteRow = true;
        ++i;
    }
    ref.row = RowNumber(run.mid(i));
    // Anything but digits after the letters, as in "A1B" or "A0", leaves the run as no reference.
    ref.kind = ref.row > 0 ? Ref::Cell : Ref::None;
    return ref;
}

// Nothing when the moved reference leaves the sheet.
std::optional<Ref> Moved(Ref ref, int rowOffset, int columnOffset)
{
    // A Row reference has no column and a Column reference has no row, so neither part is shifted
    // or checked for them.
    if (ref.kind != Ref::Row && !ref.absoluteColumn)
        ref.column += columnOffset;
    if (ref.kind != Ref::Column && !ref.absoluteRow)
        ref.row += rowOffset;
    if (ref.kind != Ref::Row && (ref.column < 1 || ref.column > kMaxColumn))
        return std::nullopt;
    if (ref.kind != Ref::Column && (ref.row < 1 || ref.row > kMaxRow))
        return std::nullopt;
    return ref;
}

// The inverse of ParseRef's letters: column 28 gives 'B' from 27 % 26, then c = 27 / 26 = 1 gives
// 'A', so "AB".
QString Text(const Ref &ref)
{
    QString out;
    if (ref.kind != Ref::Row) {
        if (ref.absoluteColumn)
            out += u'$';
        QString letters;
        for (int c = ref.column; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        out += letters;
    }
    if (ref.kind != Ref::Column) {
        if (ref.absoluteRow)
            out += u'$';
        out += QString::number(ref.row);
    }
    return out;
}

// The end of a text in quotes ("..." or a sheet name '...'), doubled quotes inside.
qsizetype EndOfQuoted(const QString &f, qsizetype i)
{
    const QChar quote = f[i];
    for (qsizetype j = i + 1; j < f.size(); ++j) {
        if (f[j] != quote)
            continue;
        if (j + 1 < f.size() && f[j + 1] == quote)
            ++j;
        else
            return j + 1;
    }
    return f.size();
}

// The end of a bracketed part: a structured reference, nested, with ' escaping
// the next character, or an external workbook's number.
qsizetype EndOfBrackets(const QString &f, qsizetype i)
{
    // Depth counts nested brackets, as in Table1[[#This Row],[Amount]], so the part ends only at
    // the ']' that closes the first '['; unbalanced brackets run to the end.
    int depth = 0;
    for (qsizetype j = i; j < f.size(); ++j) {
        if (f[j] == u'\'') {
            ++j;
        } else if (f[j] == u'[') {
            ++depth;
        } else if (f[j] == u']' && --depth == 0) {
            return j + 1;
        }
    }
    return f.size();
}

qsizetype ErrorValueLength(const QString &f, qsizetype i)
{
    static const QString kErrors[] = {
        QStringLiteral("#NULL!"),  QStringLiteral("#DIV/0!"),   QStringLiteral("#VALUE!"),
        QStringLiteral("#REF!"),   QStringLiteral("#NAME?"),    QStringLiteral("#NUM!"),
        QStringLiteral("#N/A"),    QStringLiteral("#GETTING_DATA"), QStringLiteral("#SPILL!"),
        QStringLiteral("#CALC!"),  QStringLiteral("#FIELD!"),   QStringLiteral("#BLOCKED!"),
        QStringLiteral("#CONNECT!"), QStringLiteral("#BUSY!"),  QStringLiteral("#UNKNOWN!")};
    // The match ignores case and the listed text has the same length as the matched one, so its
    // size is the token's length.
    const QStringView rest = QStringView(f).mid(i);
    for (const QString &error : kErrors)
        if (rest.startsWith(error, Qt::CaseInsensitive))
            return error.size();
    return 1; // a spilled range's '#'
}

qsizetype EndOfName(const QString &f, qsizetype i)
{
    while (i < f.size() && IsNameChar(f[i]))
        ++i;
    return i;
}

} // namespace

// Returns the formula unchanged when it holds no reference; an empty formula gives an empty
// string.
QString MoveFormula(const QString &formula, int rowOffset, int columnOffset)
{
    const QString &f = formula;
    const QString refError = QStringLiteral("#REF!");
    QString out;
    // The extra room covers references that grow when moved, such as A9 becoming A10.
    out.reserve(f.size() + 8);
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        // By default a token is one character: operators, spaces, commas and parentheses are
        // copied one at a time.
        qsizetype end = i + 1;
        if (c == u'"' || c == u'\'')
            end = EndOfQuoted(f, i);
        else if (c == u'[')
            end = EndOfBrackets(f, i);
        else if (c == u'#')
            end = i + ErrorValueLength(f, i);
        else if (IsNameChar(c))
            end = EndOfName(f, i);
        const QStringView token = QStringView(f).mid(i, end - i);
        // The character after the token decides whether it can be a reference: '(' makes it a
        // function name, such as LOG10, which would otherwise read as a cell, and '!' a sheet
        // name.
        const QChar next = end < f.size() ? f[end] : QChar();
        // A function's name or a sheet's name goes as it is, and so does
        // anything that reads as no reference.
        const Ref first = IsNameChar(c) && next != u'(' && next != u'!' ? ParseRef(token) : Ref();
        // A range only when the second reference starts right after ':'; in "A1: B2" the second
        // part is empty and each side is treated alone.
        if (first.kind != Ref::None && next == u':') {
            const qsizetype secondEnd = EndOfName(f, end + 1);
            const QChar after = secondEnd < f.size() ? f[secondEnd] : QChar();
            const Ref second = after != u'(' && after != u'!'
                                   ? ParseRef(QStringView(f).mid(end + 1, secondEnd - end - 1))
                                   : Ref();
            // Both ends must be of one kind (A1:B2, A:C or 1:3); in a mixed pair such as A1:C the
            // cell moves alone and the rest is copied on later turns.
            if (second.kind == first.kind) {
                const std::optional<Ref> from = Moved(first, rowOffset, columnOffset);
                const std::optional<Ref> to = Moved(second, rowOffset, columnOffset);
                // If either end leaves the sheet the whole range becomes a single #REF!.
                out += from && to ? Text(*from) + u':' + Text(*to) : refError;
                i = secondEnd;
                continue;
            }
        }
        // A lone Column or Row token, such as the number 5, stays as written; only cells move on
        // their own.
        if (first.kind == Ref::Cell) {
            const std::optional<Ref> moved = Moved(first, rowOffset, columnOffset);
            out += moved ? Text(*moved) : refError;
        } else {
            out += token;
        }
        i = end;
    }
    return out;
}
