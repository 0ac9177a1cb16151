#pragma once

#include <QString>

// A count of bottles shown as whole cases, "/", and the bottles left over.
class ConversionFunctions
{
public:
    // Throws QtyConversionError when bottles is not a number, or perCase is
    // not a whole-number text or is 0.
    static QString QtyViewFromBottles(const QString &bottles, const QString &perCase);
};
