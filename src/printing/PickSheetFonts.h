#pragma once

#include <QColor>
#include <QFont>

// The one font every pick sheet is written in, embedded in the PDF so a sheet
// looks the same on every machine. Sizes are points.
namespace PickSheetFonts {
QString family();
QFont font(qreal points, bool bold = false);
inline QColor midGrey() { return QColor(117, 117, 117); }
inline QColor headerFill() { return QColor(238, 238, 238); }
}
