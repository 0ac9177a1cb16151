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
// A number as a person types it into a form: an optional sign, digits with
// an optional point and fraction, an optional exponent ("1e1"), white space
// around it; an exponent too large reads as an infinity. The client's forms
// and the stand-in take a number by this one rule.
std::optional<double> typed(const QString &text);
}
