#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The application's icons: glyphs of the icon font by code point, solid
// style unless marked regular, each drawn centred and as large as its box
// allows. A code point the font lacks draws nothing, never a stand-in box.
namespace GlyphIcon {
inline constexpr char32_t regularStyle = 0x40000000;
// The glyph in the icon font's regular style; it fits wherever a code point goes.
constexpr char32_t regular(char32_t codepoint)
{
    return codepoint | regularStyle;
}

void paint(QPainter &painter, const QRectF &box, char32_t glyph, const QColor &colour);
QIcon icon(char32_t glyph, const QColor &colour, int size = 64);
// True when the icon font has the glyph in the style asked for.
bool exists(char32_t glyph);
}
