#pragma once

#include <QString>
#include <optional>
#include <string>

// Exact decimal numbers for amounts the client works out from decimal texts:
// 10.1 x 3 is 30.3, not 30.299999999999997. Any size, no binary floating
// point in a result. Two ways to write one:
// - text(): the shortest decimal text of the value, a whole number keeping
//   ".0" (24.0, 7.5), never an exponent; for a value read from a double it
//   is the same text NumberText::shortest gives;
// - money(): exactly two decimals, halves rounded away from zero (0.125 is
//   "0.13", -2.5 is "-2.50"); the rule MoneyText applies to doubles.
class Decimal
{
public:
    Decimal() = default; // zero

    // A decimal text: optional sign, digits with at most one point, an
    // optional exponent ("1.5", "-.5", "12.", "2e3"), blanks around it
    // ignored. Nothing for anything else ("", ".", "1.2.3", "nan", "0x10").
    static std::optional<Decimal> parse(const QString &text);
    static Decimal fromInt(qint64 value);
    // The shortest decimal that reads back as `value`; nothing for NaN or an
    // infinity.
    static std::optional<Decimal> fromDouble(double value);

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }

    int compare(const Decimal &other) const; // -1, 0, 1
    bool operator==(const Decimal &o) const { return compare(o) == 0; }
    bool operator!=(const Decimal &o) const { return compare(o) != 0; }
    bool operator<(const Decimal &o) const { return compare(o) < 0; }
    bool operator<=(const Decimal &o) const { return compare(o) <= 0; }
    bool operator>(const Decimal &o) const { return compare(o) > 0; }
    bool operator>=(const Decimal &o) const { return compare(o) >= 0; }

    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }
    bool isWhole() const { return m_scale == 0; }

    // Rounded to `places` decimals, halves away from zero.
    Decimal rounded(int places) const;
    // The whole part (towards zero).
    Decimal truncated() const;
    // The value as a whole number, when it is one and fits.
    std::optional<qint64> toInt64() const;
    double toDouble() const;

    QString text() const;
    QString money() const;

private:
    void normalise();

    bool m_negative = false;
    std::string m_digits; // the magnitude's digits, no leading zeros; empty for zero
    int m_scale = 0;      // digits after the point; no trailing zeros among them
};
