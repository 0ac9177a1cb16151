#pragma once

#include <QString>
#include <optional>

// A position on the earth in decimal degrees.
struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;

    // Two decimal texts as a position: nothing when either is empty, is not
    // a finite decimal number, or lies off the globe (|lat| > 90, |lon| > 180).
    static std::optional<GeoPoint> fromText(const QString &latitude, const QString &longitude);
};
