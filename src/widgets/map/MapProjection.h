#pragma once

#include "GeoPoint.h"

#include <QPoint>
#include <QPointF>
#include <QString>

// Web Mercator (EPSG:3857) as XYZ raster tiles use it: at zoom z the world is
// a square of 256 * 2^z pixels, x growing east from longitude -180 and y
// growing south from latitude +85.0511. Pure functions, no Qt widgets.
namespace MapProjection {
constexpr int tileSize = 256;
constexpr int minZoom = 5;
constexpr int maxZoom = 18;
// The latitude where the square world ends.
constexpr double maxLatitude = 85.0511287798066;

int clampZoom(int zoom);
double worldSize(int zoom);
// The point's position in world pixels at that zoom; latitudes beyond the
// square are held at its edge, longitudes are taken as given (no wrap).
QPointF toWorld(const GeoPoint &point, int zoom);
GeoPoint toGeo(const QPointF &world, int zoom);
// The tile holding a world pixel (column, row), not wrapped.
QPoint tileAt(const QPointF &world);
// Columns wrap round the world; rows outside 0 .. 2^z - 1 have no tile.
int wrapColumn(int column, int zoom);
bool hasRow(int row, int zoom);
// The template with {z}, {x} and {y} filled in.
QString tileUrl(const QString &urlTemplate, int zoom, int column, int row);
}
