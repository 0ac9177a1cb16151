/*
 * Exact decimal arithmetic on a sign, a string of magnitude digits and a scale, where the value is
 * ± digits × 10^-scale. Parsing and the conversions build that triple. The operators align scales
 * and then work on the unsigned digit strings with schoolbook helpers. Every result passes through
 * normalise(), which restores the single canonical form that equality, isZero and text depend on.
 * Rounding and truncation cut digits from the right end of the string.
 */
#include "Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {
// Magnitudes are digit strings, most significant first.

void stripLeadingZeros(std::string &s)
{
    // "000" has no non-zero digit, so find returns npos and the whole string is erased: zero
    // becomes empty.
    const auto first = s.find_first_not_of('0');
    s.erase(0, first == std::string::npos ? s.size() : first);
}

// The parameters are copies, so the callers' aligned strings keep their zeros. After stripping,
// the longer string is the larger; equal lengths compare character by character, since '0' to '9'
// sort in order.
int compareMagnitude(std::string a, std::string b)
{
    stripLeadingZeros(a);
    stripLeadingZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string addMagnitude(const std::string &a, const std::string &b)
{
    std::string out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    // The loop runs while either string has digits or a carry remains. For 95 + 7: 5+7=12 (digit
    // 2, carry 1), then 9+1=10 (digit 0, carry 1), then the carry alone, giving "102".
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int d = carry;
        if (i < a.size())
            d += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            d += b[b.size() - 1 - i] - '0';
        out.push_back(char('0' + d % 10));
        carry = d / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b for a >= b.
std::string subtractMagnitude(const std::string &a, const std::string &b)
{
    std::string out;
    out.reserve(a.size());
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // For 100 - 1: 0-1 = -1 sets borrow 1 and writes 9; 0-0-1 writes 9 again; 1-1 writes 0.
        // That gives "099", whose leading zero normalise removes later.
        int d = (a[a.size() - 1 - i] - '0') - borrow;
        if (i < b.size())
            d -= b[b.size() - 1 - i] - '0';
        borrow = d < 0 ? 1 : 0;
        out.push_back(char('0' + d + borrow * 10));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::string multiplyMagnitude(const std::string &a, const std::string &b)
{
    // Zero is the empty string, so a zero factor gives zero at once.
    if (a.empty() || b.empty())
        return {};
    // acc[i+j+1] collects each product column, with one spare place at the front for the final
    // carry; the second loop moves carries leftward. For "12" × "34" the columns [0,3,10,8] become
    // [0,4,0,8], i.e. "0408".
    std::vector<int> acc(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (std::size_t k = acc.size() - 1; k > 0; --k) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    std::string out;
    out.reserve(acc.size());
    for (int d : acc)
        out.push_back(char('0' + d));
    return out;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

void Decimal::normalise()
{
    stripLeadingZeros(m_digits);
    // Only zeros after the point are dropped: 1.50 (digits "150", scale 2) becomes "15" at scale
    // 1, while 150 at scale 0 keeps its zero.
    while (m_scale > 0 && !m_digits.empty() && m_digits.back() == '0') {
        m_digits.pop_back();
        --m_scale;
    }
    // Zero has one form (no digits, scale 0, not negative), so -0.0 and 0 compare and print alike.
    if (m_digits.empty()) {
        m_negative = false;
        m_scale = 0;
    }
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    Decimal d;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        d.m_negative = t[i++] == QLatin1Char('-');
    std::string whole, fraction;
    while (i < t.size() && isDigit(t[i]))
        whole.push_back(char(t[i++].unicode()));
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && isDigit(t[i]))
            fraction.push_back(char(t[i++].unicode()));
    }
    // A text with no digits, such as "-" or ".", is rejected here; "-.5" and "12." pass.
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            negativeExponent = t[i++] == QLatin1Char('-');
        // An exponent marker must be followed by one to five digits, so "2e" and "2e123456" both
        // give nothing.
        const qsizetype start = i;
        while (i < t.size() && isDigit(t[i]) && i - start < 5)
            exponent = exponent * 10 + (t[i++].unicode() - '0');
        // Five digits are far beyond any amount; more would only make the
        // number huge.
        if (i == start || (i < t.size() && isDigit(t[i])))
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Any character left over, such as the second point of "1.2.3" or the "x" of "0x10", rejects
    // the whole text.
    if (i != t.size())
        return std::nullopt;
    d.m_digits = whole + fraction;
    // "2e3" gives digits "2" and scale 0-3 = -3, so three zeros are appended and the scale becomes
    // 0: 2000. "1.5e-2" gives digits "15" at scale 3: 0.015.
    long scale = long(fraction.size()) - exponent;
    if (scale < 0) {
        d.m_digits.append(std::size_t(-scale), '0');
        scale = 0;
    }
    d.m_scale = int(scale);
    d.normalise();
    return d;
}

Decimal Decimal::fromInt(qint64 value)
{
    Decimal d;
    d.m_negative = value < 0;
    // The magnitude of the lowest qint64 does not fit a qint64.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // to_string(0) gives "0", which normalise strips to the empty zero.
    d.m_digits = std::to_string(magnitude);
    d.normalise();
    return d;
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buf[400];
    // Without a precision, to_chars writes the shortest text that reads back as the value. Fixed
    // format writes it without an exponent, which parse then reads exactly.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return parse(QString::fromLatin1(buf, int(res.ptr - buf)));
}

namespace {
// Both magnitudes written at the larger of the two scales.
std::pair<std::string, std::string> aligned(const std::string &a, int aScale, const std::string &b, int bScale)
{
    const int scale = std::max(aScale, bScale);
    // 1.5 (digits "15", scale 1) and 2.25 ("225", scale 2) become "150" and "225", both at scale
    // 2.
    return {a + std::string(std::size_t(scale - aScale), '0'), b + std::string(std::size_t(scale - bScale), '0')};
}
} // namespace

Decimal Decimal::operator+(const Decimal &other) const
{
    const auto [a, b] = aligned(m_digits, m_scale, other.m_digits, other.m_scale);
    Decimal out;
    out.m_scale = std::max(m_scale, other.m_scale);
    // Like signs add magnitudes. Unlike signs subtract the smaller magnitude from the larger and
    // take the larger one's sign: 1.5 + -2.25 gives 225-150 = 75 at scale 2, negative, so -0.75.
    if (m_negative == other.m_negative) {
        out.m_digits = addMagnitude(a, b);
        out.m_negative = m_negative;
    } else if (compareMagnitude(a, b) >= 0) {
        out.m_digits = subtractMagnitude(a, b);
        out.m_negative = m_negative;
    } else {
        out.m_digits = subtractMagnitude(b, a);
        out.m_negative = other.m_negative;
    }
    out.normalise();
    return out;
}

Decimal Decimal::operator-() const
{
    Decimal out = *this;
    // Zero stays non-negative, so its single form holds.
    if (!out.isZero())
        out.m_negative = !out.m_negative;
    return out;
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    Decimal out;
    out.m_digits = multiplyMagnitude(m_digits, other.m_digits);
    // The digit strings multiply as whole numbers, so the scales add: 0.5 × 0.5 is 5 × 5 = 25 at
    // scale 2, which is 0.25.
    out.m_scale = m_scale + other.m_scale;
    out.m_negative = m_negative != other.m_negative;
    out.normalise();
    return out;
}

int Decimal::compare(const Decimal &other) const
{
    // The signs alone decide here, because normalise never leaves zero negative.
    if (m_negative != other.m_negative)
        return m_negative ? -1 : 1;
    const auto [a, b] = aligned(m_digits, m_scale, other.m_digits, other.m_scale);
    const int c = compareMagnitude(a, b);
    // For two negatives the larger magnitude is the smaller value, so the sign of the result is
    // flipped.
    return m_negative ? -c : c;
}

Decimal Decimal::rounded(int places) const
{
    places = std::max(0, places);
    // Negative places count as zero; a value with no more decimals than wanted is returned
    // unchanged.
    if (m_scale <= places)
        return *this;
    const std::size_t drop = std::size_t(m_scale - places);
    Decimal out;
    out.m_negative = m_negative;
    out.m_scale = places;
    char firstDropped = '0';
    // 0.125 to 2 places: digits "125", scale 3, drop 1. "12" is kept and the first dropped digit
    // is '5', so 1 is added to the magnitude, giving 0.13. The sign is untouched, so halves go
    // away from zero.
    if (m_digits.size() > drop) {
        out.m_digits = m_digits.substr(0, m_digits.size() - drop);
        firstDropped = m_digits[m_digits.size() - drop];
    } else if (m_digits.size() == drop) {
        firstDropped = m_digits.front();
    }
    if (firstDropped >= '5')
        out.m_digits = addMagnitude(out.m_digits, "1");
    out.normalise();
    return out;
}

Decimal Decimal::truncated() const
{
    if (m_scale == 0)
        return *this;
    Decimal out;
    out.m_negative = m_negative;
    // Fewer digits than the scale means a magnitude below one, so the digits stay empty: -0.7
    // becomes 0, not a negative zero.
    if (m_digits.size() > std::size_t(m_scale))
        out.m_digits = m_digits.substr(0, m_digits.size() - std::size_t(m_scale));
    out.normalise();
    return out;
}

std::optional<qint64> Decimal::toInt64() const
{
    if (m_scale != 0)
        return std::nullopt;
    if (m_digits.empty())
        return 0;
    // The sign is joined to the digits before from_chars, so the lowest qint64 still parses.
    // Anything past the long long range gives an error and so nothing.
    const std::string s = (m_negative ? "-" : "") + m_digits;
    long long v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return std::nullopt;
    return qint64(v);
}

double Decimal::toDouble() const
{
    return text().toDouble();
}

QString Decimal::text() const
{
    // Zero has no digits, so it is printed directly; every whole number keeps ".0".
    if (m_digits.empty())
        return QStringLiteral("0.0");
    std::string s = m_digits;
    // Values below one get leading zeros until one digit stands before the point: digits "5" at
    // scale 2 become "005", then "0.05".
    if (s.size() <= std::size_t(m_scale))
        s.insert(0, std::size_t(m_scale) + 1 - s.size(), '0');
    if (m_scale > 0)
        s.insert(s.size() - std::size_t(m_scale), 1, '.');
    else
        s += ".0";
    if (m_negative)
        s.insert(0, 1, '-');
    return QString::fromStdString(s);
}

QString Decimal::money() const
{
    // After rounding the scale is 0, 1 or 2, and pad fills it to exactly two: 2.5 gives "25",
    // padded to "250", printed "2.50".
    const Decimal r = rounded(2);
    std::string s = r.m_digits;
    const std::size_t pad = std::size_t(2 - r.m_scale);
    s.append(pad, '0');
    // Padding to three digits keeps a zero before the point: 0.07 is "7", then "007", then "0.07";
    // zero becomes "0.00".
    if (s.size() < 3)
        s.insert(0, 3 - s.size(), '0');
    s.insert(s.size() - 2, 1, '.');
    if (r.m_negative)
        s.insert(0, 1, '-');
    return QString::fromStdString(s);
}
