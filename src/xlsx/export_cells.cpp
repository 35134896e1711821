#include "xlsx/export_cells.h"

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits from position i; returns where they end.
qsizetype SkipDigits(const QString &s, qsizetype i)
{
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i;
}

// "-12.50", "0.00": an optional minus, a whole part without leading zeros of at
// most 13 digits (so the value is exact in a double), a point and two digits.
bool LooksLikeAmount(const QString &s)
{
    qsizetype i = s.startsWith(u'-') ? 1 : 0;
    const qsizetype wholeEnd = SkipDigits(s, i);
    const qsizetype whole = wholeEnd - i;
    if (whole == 0 || whole > 13 || (whole > 1 && s[i] == u'0'))
        return false;
    return s.size() == wholeEnd + 3 && s[wholeEnd] == u'.' && IsDigit(s[wholeEnd + 1]) && IsDigit(s[wholeEnd + 2]);
}

bool LooksLikeWholeNumber(const QString &s)
{
    const qsizetype i = s.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = s.size() - i;
    if (digits == 0 || digits > kLongestWholeNumber || SkipDigits(s, i) != s.size())
        return false;
    return digits == 1 ? !(i == 1 && s[i] == u'0') : s[i] != u'0';
}

QDate ShownDate(const QString &s)
{
    if (s.size() != 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
}

bool IsNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

double SheetDayNumber(const QDate &date)
{
    static const QDate epoch(1899, 12, 30);
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return 0;
    return double(epoch.daysTo(date));
}

ExportCell ClassifyExportCell(const QString &text, const QVariant &typed)
{
    if (text.isEmpty())
        return {};
    if (LooksLikeAmount(text)) {
        const double shown = text.toDouble();
        // The typed value is used only when the sheet, rounding it to two
        // places, shows the grid's text.
        if (IsNumberType(typed)) {
            const double exact = typed.toDouble();
            if (QString::number(exact, 'f', 2) == text)
                return {ExportCell::Amount, exact};
        }
        return {ExportCell::Amount, shown};
    }
    if (const QDate d = ShownDate(text); d.isValid()) {
        const double day = SheetDayNumber(d);
        return day > 0 ? ExportCell{ExportCell::Date, day} : ExportCell{};
    }
    if (LooksLikeWholeNumber(text))
        return {ExportCell::Whole, text.toDouble()};
    return {};
}
