#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// An amount of money in ten-thousandths: sums stay exact, and "0.00" rounds
// half away from zero in one place.
class Money
{
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { Money m; m.m_units = units; return m; }

    // The largest amount the program accepts: both databases keep every amount up to
    // it exactly (SQLite keeps 15 significant digits, SQL Server's DECIMAL(18, 4) 14
    // before the point), so 11 digits before the point and 4 after.
    static constexpr int kMaxIntegerDigits = 11;
    static constexpr int kMaxDecimals = 4;
    // That amount, 99,999,999,999.9999.
    static constexpr Money largest() { return fromUnits(999'999'999'999'999); }
    // Within the limit either way: what parse() gives always is; an amount rounded
    // to cents may carry past it (99,999,999,999.995 to 100,000,000,000.00).
    constexpr bool withinLimit() const { return -largest().m_units <= m_units && m_units <= largest().m_units; }

    // Strict parse of typed text: optional blanks around, an optional sign, at most
    // kMaxIntegerDigits digits, optionally a point and at most kMaxDecimals decimals.
    // Anything else gives no value.
    static std::optional<Money> parse(QStringView text);
    // Why a typed text gave no value: a number written as parse() reads it but with
    // more digits than it keeps, or no number at all.
    enum class TextFault { None, NotANumber, PastLimit };
    static TextFault textFault(QStringView text);

    // A value read from the database: a number, a decimal text, or NULL (0).
    static Money fromVariant(const QVariant &value);
    static Money fromDouble(double value);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(kScale); }
    // What a statement binds: the exact decimal text ("12.3400"), which both databases
    // store into a DECIMAL column without passing it through a double.
    QVariant toVariant() const;

    // "0.00": two decimals, half away from zero.
    QString toString() const;
    // Every decimal that is stored, without trailing zeros beyond two ("12.345" stays).
    QString toExactString() const;
    // Whole cents, half away from zero: the amount toString() shows.
    Money roundedToCents() const;

    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    constexpr Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    constexpr Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t m_units = 0;
};
