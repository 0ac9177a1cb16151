#pragma once

#include <QString>
#include <optional>

// Numbers the client computes and then stores or sends: the shortest decimal
// text that reads back as the same double, always with a decimal point
// (12 is "12.0"), never an exponent.
namespace NumberText {
QString shortest(double value);
// A decimal text read as a finite double; nullopt for anything else
// ("nan", "inf", "", "12abc").
std::optional<double> parseFinite(const QString &text);
}
