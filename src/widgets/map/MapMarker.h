#pragma once

#include "GeoPoint.h"

#include <QColor>
#include <QString>

// An icon drawn centred on its point, optionally with a small second glyph
// (a badge) over the top of the icon.
struct MapMarker
{
    QString id;
    GeoPoint position;
    char32_t glyph = 0; // icon-font code point
    QColor colour = Qt::red;
    int size = 40;      // the icon's box, in pixels
    char32_t badge = 0;
    QColor badgeColour = Qt::white;
};
