/*
 * Paints the sign-in icons with QPainter onto transparent square pixmaps. Every stroke uses round
 * caps and joins. The fixed icons are drawn on 32 or 48 px grids. The check mark and the cross
 * scale all their coordinates and pen widths by the requested size.
 */
#include "SignInIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

// Round caps and joins keep the ends and corners of thick strokes soft rather than square.
QPen pen(const QColor &c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
} // namespace

QIcon SignInIcons::mail()
{
    QPixmap pm = canvas(32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen(QColor(0x55, 0x55, 0x55), 2.5));
    p.drawRoundedRect(QRectF(4, 8, 24, 17), 2, 2);
    // The flap runs from near the top corners down to the middle at (16, 18), inside the 24 by 17
    // envelope outline.
    p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(16, 18), QPointF(27, 9)}));
    return QIcon(pm);
}

QIcon SignInIcons::sms()
{
    QPixmap pm = canvas(32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3, 4, 26, 19), 4, 4);
    bubble.moveTo(8, 22);
    bubble.lineTo(6, 29);
    bubble.lineTo(14, 22);
    // simplified() merges the rounded body and the tail into one outline. Without it the fill rule
    // could leave the overlapping strip as a hole where the tail meets the body.
    p.drawPath(bubble.simplified());
    p.setBrush(QColor(0x21, 0x21, 0x21));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(10 + i * 6, 13.5), 1.8, 1.8);
    return QIcon(pm);
}

QIcon SignInIcons::backspace()
{
    QPixmap pm = canvas(48);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen(QColor(0x21, 0x21, 0x21), 3));
    // The five points form a key shape pointing left at (4, 24). The two lines after it cross
    // inside the square part.
    p.drawPolygon(QPolygonF({QPointF(4, 24), QPointF(16, 10), QPointF(44, 10), QPointF(44, 38), QPointF(16, 38)}));
    p.drawLine(QPointF(23, 17), QPointF(36, 31));
    p.drawLine(QPointF(36, 17), QPointF(23, 31));
    return QIcon(pm);
}

QPixmap SignInIcons::checkMark(int size, const QColor &colour)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is an eighth of the size. At size 32 it is 4 px wide, and the stroke runs through
    // (5.76, 16.64), (13.44, 24.32) and (26.88, 8.32).
    p.setPen(pen(colour, size / 8.0));
    p.drawPolyline(QPolygonF({QPointF(size * 0.18, size * 0.52), QPointF(size * 0.42, size * 0.76),
                              QPointF(size * 0.84, size * 0.26)}));
    return pm;
}

QPixmap SignInIcons::cross(int size, const QColor &colour)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is a twelfth of the size, for example 2 px at 24. The circle is inset by 6% so that
    // stroke stays inside the pixmap.
    p.setPen(pen(colour, size / 12.0));
    p.drawEllipse(QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88));
    p.drawLine(QPointF(size * 0.32, size * 0.32), QPointF(size * 0.68, size * 0.68));
    p.drawLine(QPointF(size * 0.68, size * 0.32), QPointF(size * 0.32, size * 0.68));
    return pm;
}
