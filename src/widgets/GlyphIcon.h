#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The application's icons, drawn by hand and named by the code point of the
// icon-font glyph they stand for, so screens keep one name per picture.
namespace GlyphIcon {
void paint(QPainter &painter, const QRectF &box, char32_t glyph, const QColor &colour);
QIcon icon(char32_t glyph, const QColor &colour, int size = 64);
}
