/*
 * Converts amounts between typed text, database values and display text, holding each as whole
 * ten-thousandths. parse and textFault share one digit scanner, parseDigits, and fromVariant
 * reuses it with the wider stored limit before falling back to a double. toString rounds to cents,
 * toExactString keeps every stored decimal, and toVariant binds a fixed four-decimal text.
 */
#include "common/money.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kMaxDecimals = Money::kMaxDecimals;
// A DECIMAL(18, 4) column holds at most 14 digits before the point; units never overflow.
constexpr int kMaxStoredIntegerDigits = 14;

std::optional<Money> parseDigits(QStringView text, int maxIntegerDigits, bool *pastLimit = nullptr);

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    return parseDigits(text, kMaxIntegerDigits);
}

Money::TextFault Money::textFault(QStringView text)
{
    bool pastLimit = false;
    // The same scan as parse; only the flag tells a too-long number from text that is no number.
    if (parseDigits(text, kMaxIntegerDigits, &pastLimit))
        return TextFault::None;
    return pastLimit ? TextFault::PastLimit : TextFault::NotANumber;
}

QVariant Money::toVariant() const
{
    const std::int64_t magnitude = m_units < 0 ? -m_units : m_units;
    // Example: 123400 units gives "12" + "." + "3400", so "12.3400"; -5 units gives "-0.0005".
    const QString digits = QString::number(magnitude / kScale) + u'.'
        + QStringLiteral("%1").arg(magnitude % kScale, 4, 10, QLatin1Char('0'));
    return QVariant(m_units < 0 ? u'-' + digits : digits);
}

namespace {

// Sets *pastLimit when the text is a number in the accepted form whose only fault is
// too many digits before or after the point.
std::optional<Money> parseDigits(QStringView text, int maxIntegerDigits, bool *pastLimit)
{
    QStringView s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (s.front() == u'-' || s.front() == u'+') {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    std::int64_t whole = 0;
    int intDigits = 0;
    qsizetype i = 0;
    bool anyDigit = false;
    bool tooLong = false; // read on to tell a long number from no number
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
        anyDigit = true;
        const int digit = s[i].unicode() - u'0';
        // Leading zeros do not count towards the limit.
        if ((intDigits > 0 || digit != 0) && ++intDigits > maxIntegerDigits)
            tooLong = true;
        if (!tooLong)
            whole = whole * 10 + digit;
    }
    std::int64_t frac = 0;
    int decimals = 0;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128; ++i) {
            if (++decimals > kMaxDecimals)
                tooLong = true;
            if (!tooLong)
                frac = frac * 10 + (s[i].unicode() - u'0');
        }
    }
    // Rejects trailing characters and a bare sign or point; "5." and ".5" are both accepted.
    if (i != s.size() || (!anyDigit && decimals == 0))
        return std::nullopt;
    if (tooLong) {
        if (pastLimit)
            *pastLimit = true;
        return std::nullopt;
    }
    // Pads the fraction to four places: "1.5" reads frac 5 with one decimal, padded to 5000,
    // giving 15000 units.
    for (int d = decimals; d < kMaxDecimals; ++d)
        frac *= 10;
    const std::int64_t units = whole * Money::kScale + frac;
    return Money::fromUnits(negative ? -units : units);
}

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Money();
    // llround takes the nearest unit, halves away from zero; NaN and infinities become zero.
    return fromUnits(std::llround(value * double(kScale)));
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers are whole amounts: 12 becomes 120000 units.
        return fromUnits(value.toLongLong() * kScale);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        break;
    }
    // Decimal columns arrive from ODBC as text such as "12.3400".
    const QString text = value.toString();
    // Stored amounts may have 14 digits before the point, more than typed text may.
    if (auto exact = parseDigits(text, kMaxStoredIntegerDigits))
        return *exact;
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok ? fromDouble(d) : Money();
}

QString Money::toString() const
{
    // Written from the right into one buffer: a statement formats 100,000 amounts.
    const std::int64_t magnitude = m_units < 0 ? -m_units : m_units;
    // Example: 12345 units (1.2345) plus 50 is 12395, divided by 100 gives 123 cents, "1.23";
    // 12350 gives 124, "1.24".
    std::int64_t cents = (magnitude + 50) / 100; // half away from zero
    // An amount that rounds to zero cents, such as -0.0040, shows "0.00" without a sign.
    const bool negative = m_units < 0 && cents != 0;
    char16_t buffer[32];
    int pos = 32;
    buffer[--pos] = char16_t(u'0' + cents % 10);
    cents /= 10;
    buffer[--pos] = char16_t(u'0' + cents % 10);
    cents /= 10;
    buffer[--pos] = u'.';
    // Writes at least one digit, so 5 cents gives "0.05".
    do {
        buffer[--pos] = char16_t(u'0' + cents % 10);
        cents /= 10;
    } while (cents != 0);
    if (negative)
        buffer[--pos] = u'-';
    return QString(reinterpret_cast<const QChar *>(buffer + pos), 32 - pos);
}

Money Money::roundedToCents() const
{
    constexpr std::int64_t cent = kScale / 100;
    const std::int64_t half = m_units < 0 ? -cent / 2 : cent / 2;
    // Division truncates toward zero, so subtracting half works for negatives: -12350 minus 50 is
    // -12400, giving -124 cents.
    return fromUnits((m_units + half) / cent * cent);
}

QString Money::toExactString() const
{
    const std::int64_t magnitude = m_units < 0 ? -m_units : m_units;
    QString frac = QStringLiteral("%1").arg(magnitude % kScale, 4, 10, QLatin1Char('0'));
    // "12.3400" becomes "12.34", "12.3450" becomes "12.345", and "12.0000" stays "12.00".
    while (frac.size() > 2 && frac.endsWith(u'0'))
        frac.chop(1);
    const QString digits = QString::number(magnitude / kScale) + u'.' + frac;
    return m_units < 0 ? u'-' + digits : digits;
}
