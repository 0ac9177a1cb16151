/*
 * Turns two decimal texts into a position, or nothing when either fails to parse as finite or lies
 * off the globe.
 */
#include "GeoPoint.h"

#include "NumberText.h"

#include <cmath>

std::optional<GeoPoint> GeoPoint::fromText(const QString &latitude, const QString &longitude)
{
    const auto lat = NumberText::parseFinite(latitude);
    const auto lon = NumberText::parseFinite(longitude);
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
        return std::nullopt;
    return GeoPoint{*lat, *lon};
}
