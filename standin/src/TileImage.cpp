/*
 * Draws a map tile on request. png rejects coordinates outside the world at that zoom and picks a
 * hue from the coordinates. It then fills a 256-pixel square, lines its top and left edges, writes
 * "z/x/y" through drawText in a block-pixel font and returns the image encoded as PNG.
 */
#include "TileImage.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

// A 5 x 7 pixel font for the digits and "/": a console program has no font
// database to draw text with.
constexpr quint8 glyphs[11][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
    {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}, // /
};

void drawText(QPainter &p, const QString &text, int scale, const QColor &ink)
{
    // Each character takes six scaled columns, five of glyph and one of gap, and the last gap is
    // left out of the width. For example, "3/5/2" at scale 3 gives advance 18, width 87, x 84 and
    // y 117, which centres the text.
    const int advance = 6 * scale;
    const int width = int(text.size()) * advance - scale;
    int x = (256 - width) / 2;
    const int y = (256 - 7 * scale) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (const QChar c : text) {
        // A character that is neither a digit nor "/" gets -1 and draws nothing, but still takes
        // its advance.
        const int g = c == u'/' ? 10 : c.digitValue();
        if (g >= 0)
            for (int r = 0; r < 7; ++r)
                for (int b = 0; b < 5; ++b)
                    if (glyphs[g][r] & (0x10 >> b))
                        p.drawRect(x + b * scale, y + r * scale, scale, scale);
        x += advance;
    }
}

} // namespace

QByteArray TileImage::png(int zoom, int column, int row)
{
    if (zoom < 0 || zoom > maxZoom)
        return {};
    const qint64 n = qint64(1) << zoom;
    // n is the number of tiles per side, 2^zoom; at zoom 19 it is 524288.
    if (column < 0 || row < 0 || column >= n || row >= n)
        return {};
    // Neighbours differ in hue; the same tile is always the same colour.
    const int hue = int((quint64(column) * 47 + quint64(row) * 91 + quint64(zoom) * 13) % 360);
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 40, 240));
    QPainter p(&image);
    p.setPen(QColor::fromHsv(hue, 90, 170));
    p.drawLine(0, 0, 255, 0);
    p.drawLine(0, 0, 0, 255);
    const QString text = QStringLiteral("%1/%2/%3").arg(zoom).arg(column).arg(row);
    // Texts over 13 characters drop to scale 2. "19/524287/524287" has 16: at scale 3 it would be
    // 285 wide, more than 256, and at scale 2 it is 190.
    drawText(p, text, text.size() > 13 ? 2 : 3, QColor::fromHsv(hue, 120, 90));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
