#include "GlyphIcon.h"

#include "AppFonts.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>

namespace {
// A glyph's outline in em units, its design box (advance by line height)
// starting at the origin.
struct Shape
{
    QPainterPath path;
    QSizeF box;
    bool exists = false;
};

const QRawFont &rawFont(AppFonts::IconStyle style)
{
    constexpr qreal unit = 512; // the font's own em, so outlines keep their precision
    static const QRawFont solid(AppFonts::iconFontData(AppFonts::IconStyle::Solid), unit);
    static const QRawFont regular(AppFonts::iconFontData(AppFonts::IconStyle::Regular), unit);
    return style == AppFonts::IconStyle::Solid ? solid : regular;
}

Shape makeShape(char32_t glyph)
{
    const auto style = glyph & GlyphIcon::regularStyle ? AppFonts::IconStyle::Regular : AppFonts::IconStyle::Solid;
    const char32_t codepoint = glyph & ~GlyphIcon::regularStyle;
    const QRawFont &font = rawFont(style);
    Shape shape;
    if (!font.isValid() || !font.supportsCharacter(uint(codepoint)))
        return shape;
    const QList<quint32> indexes = font.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
    if (indexes.size() != 1 || indexes.first() == 0)
        return shape;
    const qreal em = font.pixelSize();
    const qreal ascent = font.ascent(), lineHeight = font.ascent() + font.descent();
    const qreal advance = font.advancesForGlyphIndexes(indexes).value(0).x();
    QTransform toUnits;
    toUnits.scale(1 / em, 1 / em);
    toUnits.translate(0, ascent);
    shape.path = toUnits.map(font.pathForGlyph(indexes.first()));
    shape.box = QSizeF(advance > 0 ? advance / em : lineHeight / em, lineHeight / em);
    shape.exists = !shape.path.isEmpty();
    return shape;
}

// Painting runs on the window's thread only; a list repaints the same few glyphs.
const Shape &shapeOf(char32_t glyph)
{
    static QHash<char32_t, Shape> shapes;
    auto it = shapes.find(glyph);
    if (it == shapes.end())
        it = shapes.insert(glyph, makeShape(glyph));
    return *it;
}
} // namespace

void GlyphIcon::paint(QPainter &painter, const QRectF &box, char32_t glyph, const QColor &colour)
{
    const Shape &shape = shapeOf(glyph);
    if (!shape.exists || box.isEmpty())
        return;
    const qreal scale = qMin(box.width() / shape.box.width(), box.height() / shape.box.height());
    const QSizeF drawn = shape.box * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2);
    painter.scale(scale, scale);
    painter.fillPath(shape.path, colour);
    painter.restore();
}

QIcon GlyphIcon::icon(char32_t glyph, const QColor &colour, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(p, QRectF(0, 0, size, size), glyph, colour);
    p.end();
    return QIcon(pixmap);
}

bool GlyphIcon::exists(char32_t glyph)
{
    return shapeOf(glyph).exists;
}
