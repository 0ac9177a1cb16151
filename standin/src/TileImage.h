#pragma once

#include <QByteArray>

// The stand-in's map tiles: a 256 x 256 PNG per tile, drawn on request in a
// colour of its own with its z/x/y written across it, so a picture of the
// map shows which tiles are where.
namespace TileImage {
constexpr int maxZoom = 19;
// The PNG of a tile; empty when z, x or y is outside the world.
QByteArray png(int zoom, int column, int row);
}
