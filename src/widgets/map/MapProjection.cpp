/*
 * Converts between geographic positions and Web Mercator world pixels, and names the XYZ tiles
 * that cover them.
 */
#include "MapProjection.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

int MapProjection::clampZoom(int zoom)
{
    return std::clamp(zoom, minZoom, maxZoom);
}

double MapProjection::worldSize(int zoom)
{
    // This is 256 times 2^zoom: zoom 5 gives 8192 pixels, and zoom 18 gives 67108864.
    return std::ldexp(double(tileSize), zoom);
}

QPointF MapProjection::toWorld(const GeoPoint &point, int zoom)
{
    const double size = worldSize(zoom);
    // Latitude is clamped first, because tan grows without bound toward the poles.
    const double lat = qDegreesToRadians(std::clamp(point.latitude, -maxLatitude, maxLatitude));
    // Longitude -180 maps to x 0 and +180 to the full width; for example, longitude 0 at zoom 5
    // gives 4096.
    const double x = (point.longitude + 180.0) / 360.0 * size;
    // Rounding at the edge latitudes must not step outside the square.
    const double y = std::clamp((1.0 - std::asinh(std::tan(lat)) / M_PI) / 2.0 * size, 0.0, size);
    return {x, y};
}

GeoPoint MapProjection::toGeo(const QPointF &world, int zoom)
{
    const double size = worldSize(zoom);
    const double lon = world.x() / size * 360.0 - 180.0;
    // This inverts toWorld: y 0 gives about +85.05, y at half the size gives 0, and x is not
    // wrapped.
    const double lat = qRadiansToDegrees(std::atan(std::sinh(M_PI * (1.0 - 2.0 * world.y() / size))));
    return {lat, lon};
}

QPoint MapProjection::tileAt(const QPointF &world)
{
    // floor rather than truncation, so pixel -1 falls in column -1 and not 0.
    return {int(std::floor(world.x() / tileSize)), int(std::floor(world.y() / tileSize))};
}

int MapProjection::wrapColumn(int column, int zoom)
{
    const int n = 1 << zoom;
    // The double modulo brings negatives into range: at zoom 5 (32 columns), column -1 becomes 31
    // and column 33 becomes 1.
    return ((column % n) + n) % n;
}

bool MapProjection::hasRow(int row, int zoom)
{
    return row >= 0 && row < (1 << zoom);
}

QString MapProjection::tileUrl(const QString &urlTemplate, int zoom, int column, int row)
{
    QString url = urlTemplate;
    // Every occurrence of each placeholder is replaced; a template without them comes back
    // unchanged.
    url.replace(QLatin1String("{z}"), QString::number(zoom));
    url.replace(QLatin1String("{x}"), QString::number(column));
    url.replace(QLatin1String("{y}"), QString::number(row));
    return url;
}
