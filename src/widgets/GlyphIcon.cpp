#include "GlyphIcon.h"

#include "AppFonts.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QRawFont>
#include <QtMath>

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

namespace {
// Outline positions are kept to an eighth of a pixel.
constexpr int phaseSteps = 8;

// An icon drawn once into a pixmap for a size and a sub-pixel phase, so a
// list that paints the same few icons on every card blits them instead of
// filling their outlines again; in the shared pixmap cache, which the
// application empties before it ends. Device pixels throughout: `corner` is
// where the pixmap goes from the whole pixel the glyph's origin is in.
QPixmap drawnOf(const Shape &shape, char32_t glyph, const QColor &colour, qreal unitsToPixels, qreal ratio,
                QPoint phase, QPoint *corner)
{
    const QPointF origin(phase.x() / qreal(phaseSteps), phase.y() / qreal(phaseSteps));
    const QRectF bounds = shape.path.boundingRect();
    const QRect area =
        QRectF(origin + bounds.topLeft() * unitsToPixels, bounds.size() * unitsToPixels).toAlignedRect();
    if (area.isEmpty() || area.width() > 1024 || area.height() > 1024)
        return {};
    *corner = area.topLeft();
    const QString key = QStringLiteral("glyph:") + QString::number(uint(glyph), 16) + u':'
                        + QString::number(colour.rgba(), 16) + u':' + QString::number(qRound64(unitsToPixels * 4096))
                        + u':' + QString::number(ratio) + u':' + QString::number(phase.x()) + u','
                        + QString::number(phase.y());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origin - QPointF(area.topLeft()));
    p.scale(unitsToPixels, unitsToPixels);
    p.fillPath(shape.path, colour);
    p.end();
    pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
} // namespace

void GlyphIcon::paint(QPainter &painter, const QRectF &box, char32_t glyph, const QColor &colour)
{
    const Shape &shape = shapeOf(glyph);
    if (!shape.exists || box.isEmpty())
        return;
    const qreal scale = qMin(box.width() / shape.box.width(), box.height() / shape.box.height());
    const QSizeF drawn = shape.box * scale;
    const QPointF at(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2);

    // On a screen (a widget, pixmap or image, unrotated and unstretched) the
    // icon comes from its pixmap; a printer or a PDF gets the outline itself.
    const QTransform device = painter.deviceTransform();
    const int kind = painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
    const bool screen = kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image;
    if (screen && device.type() <= QTransform::TxScale && device.m11() > 0 && qFuzzyCompare(device.m11(), device.m22())) {
        const QPointF start = device.map(at);
        QPoint whole(qFloor(start.x()), qFloor(start.y()));
        QPoint phase(qRound((start.x() - whole.x()) * phaseSteps), qRound((start.y() - whole.y()) * phaseSteps));
        if (phase.x() == phaseSteps) {
            whole.rx() += 1;
            phase.setX(0);
        }
        if (phase.y() == phaseSteps) {
            whole.ry() += 1;
            phase.setY(0);
        }
        QPoint corner;
        const QPixmap drawnIcon = drawnOf(shape, glyph, colour, scale * device.m11(), device.m11(), phase, &corner);
        if (!drawnIcon.isNull()) {
            painter.drawPixmap(device.inverted().map(QPointF(whole + corner)), drawnIcon);
            return;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(at);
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
