#include "GlyphIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {
// Drawing happens on a 24 x 24 grid scaled into the box.
void drawGlyph(QPainter &p, char32_t glyph, const QColor &c)
{
    QPen pen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case 0xE1B0: // gauge
        p.drawArc(QRectF(2, 5, 20, 20), 0, 180 * 16);
        p.drawLine(QPointF(12, 15), QPointF(17, 9));
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 15), 2, 2);
        break;
    case 0xF0C0: // people
        p.setBrush(c);
        p.drawEllipse(QPointF(9, 8), 3.5, 3.5);
        p.drawEllipse(QPointF(17, 9), 2.5, 2.5);
        p.drawPie(QRectF(3, 13, 12, 12), 0, 180 * 16);
        p.drawPie(QRectF(13, 14, 9, 9), 0, 180 * 16);
        break;
    case 0xF187: // archive box
        p.drawRect(QRectF(3, 5, 18, 4));
        p.drawRect(QRectF(4, 9, 16, 11));
        p.drawLine(QPointF(10, 13), QPointF(14, 13));
        break;
    case 0xF571: // invoice with a dollar
    case 0xF15C: // page with lines
    case 0xF543: // receipt
        p.drawRect(QRectF(5, 2, 14, 20));
        for (int y : {7, 11, 15})
            p.drawLine(QPointF(8, y), QPointF(glyph == 0xF571 && y == 15 ? 11 : 16, y));
        if (glyph == 0xF571)
            p.drawText(QRectF(11, 13, 8, 8), Qt::AlignCenter, QStringLiteral("$"));
        break;
    case 0xF07A: // cart
        p.drawPolyline(QPolygonF({QPointF(2, 4), QPointF(5, 4), QPointF(8, 16), QPointF(19, 16), QPointF(21, 8),
                                  QPointF(6, 8)}));
        p.setBrush(c);
        p.drawEllipse(QPointF(9, 20), 1.5, 1.5);
        p.drawEllipse(QPointF(18, 20), 1.5, 1.5);
        break;
    case 0xF54E: // shop
        p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(5, 3), QPointF(19, 3), QPointF(21, 9)}));
        p.drawRect(QRectF(5, 9, 14, 12));
        p.drawRect(QRectF(10, 14, 4, 7));
        break;
    case 0xF03A: // list
        for (int y : {6, 12, 18}) {
            p.drawPoint(QPointF(4, y));
            p.drawLine(QPointF(8, y), QPointF(21, y));
        }
        break;
    case 0xF4D7: { // route
        QPainterPath path(QPointF(5, 20));
        path.cubicTo(QPointF(20, 20), QPointF(4, 6), QPointF(19, 5));
        p.drawPath(path);
        p.drawEllipse(QPointF(5, 20), 2, 2);
        p.drawEllipse(QPointF(19, 5), 2, 2);
        break;
    }
    case 0xF0D1: // truck
    case 0xF63C: // pickup truck
        p.drawRect(QRectF(2, 7, 12, 10));
        p.drawPolygon(QPolygonF({QPointF(14, 10), QPointF(19, 10), QPointF(22, 14), QPointF(22, 17), QPointF(14, 17)}));
        p.setBrush(c);
        p.drawEllipse(QPointF(7, 19), 2, 2);
        p.drawEllipse(QPointF(18, 19), 2, 2);
        break;
    case 0xF4FD: // person with a clock
        p.setBrush(c);
        p.drawEllipse(QPointF(9, 7), 4, 4);
        p.drawPie(QRectF(2, 13, 14, 14), 0, 180 * 16);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(18, 16), 4, 4);
        p.drawLine(QPointF(18, 16), QPointF(18, 14));
        break;
    case 0xF013: // gear
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(45.0 * i);
            p.drawLine(QPointF(12 + 6 * qCos(a), 12 + 6 * qSin(a)), QPointF(12 + 9.5 * qCos(a), 12 + 9.5 * qSin(a)));
        }
        p.drawEllipse(QPointF(12, 12), 6, 6);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        break;
    case 0xF363: // two arrows round
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
        p.drawPolyline(QPolygonF({QPointF(16, 3), QPointF(19, 7), QPointF(15, 9)}));
        p.drawPolyline(QPolygonF({QPointF(8, 21), QPointF(5, 17), QPointF(9, 15)}));
        break;
    case 0xF02F: // printer
        p.drawRect(QRectF(7, 3, 10, 6));
        p.drawRect(QRectF(3, 9, 18, 8));
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case 0xE185: // hourglass
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(18, 3), QPointF(6, 21), QPointF(18, 21)}));
        break;
    case 0xF494: // warehouse
        p.drawPolygon(QPolygonF({QPointF(2, 9), QPointF(12, 3), QPointF(22, 9), QPointF(22, 21), QPointF(2, 21)}));
        p.drawRect(QRectF(7, 12, 10, 9));
        p.drawLine(QPointF(7, 15), QPointF(17, 15));
        p.drawLine(QPointF(7, 18), QPointF(17, 18));
        break;
    case 0xF53D: // cheque
        p.drawRect(QRectF(2, 6, 20, 12));
        p.drawText(QRectF(3, 7, 8, 10), Qt::AlignCenter, QStringLiteral("$"));
        p.drawLine(QPointF(12, 10), QPointF(19, 10));
        p.drawLine(QPointF(12, 14), QPointF(19, 14));
        break;
    case 0xF07C: // open folder
    default:
        p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(9, 5), QPointF(11, 7), QPointF(19, 7), QPointF(19, 10),
                                 QPointF(22, 10), QPointF(18, 20), QPointF(2, 20)}));
        p.drawLine(QPointF(2, 20), QPointF(6, 10));
        p.drawLine(QPointF(6, 10), QPointF(19, 10));
        break;
    }
}
} // namespace

void GlyphIcon::paint(QPainter &painter, const QRectF &box, char32_t glyph, const QColor &colour)
{
    const qreal side = qMin(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    QFont f = painter.font();
    f.setPixelSize(8);
    f.setBold(true);
    painter.setFont(f);
    drawGlyph(painter, glyph, colour);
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
