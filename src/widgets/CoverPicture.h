#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>

// A picture filling a rounded box without being distorted: scaled to cover
// the box, keeping its aspect, centred and cut to the box. On a screen the
// box as painted is cached per picture and size, so a grid scales and cuts
// each picture once.
// Without a picture the box is filled with `empty`. `ground`, when opaque,
// is the flat colour under the box: there the box is kept on it, opaque,
// so showing it again is a copy, not a blend.
namespace CoverPicture {
void paint(QPainter &painter, const QRect &box, qreal radius, const QPixmap &picture,
           const QColor &empty = QColor(0xee, 0xee, 0xee), const QColor &ground = QColor());
// The box as paint() shows it on a screen at `ratio` with `hints`, made
// once and kept: `picture` is the pixmap's image and `pictureKey` the
// pixmap's cacheKey() (0 without a picture). Safe on any thread, so a card
// painted ahead can make its box beside it.
QImage box(const QSize &size, qreal ratio, QPainter::RenderHints hints, qreal radius, const QImage &picture,
           qint64 pictureKey, const QColor &empty = QColor(0xee, 0xee, 0xee), const QColor &ground = QColor());
}
