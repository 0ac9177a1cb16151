#include "MoneyText.h"

#include <charconv>
#include <cmath>
#include <string>

QString MoneyText::twoDecimals(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    std::string digits(buf, res.ptr);
    const auto dot = digits.find('.');
    std::string whole = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    const bool roundUp = frac.size() > 2 && frac[2] >= '5';
    frac.resize(2, '0');
    std::string all = whole + frac;
    if (roundUp) {
        int i = int(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
    }
    std::string out = all.substr(0, all.size() - 2) + "." + all.substr(all.size() - 2);
    const bool isZero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !isZero)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}
