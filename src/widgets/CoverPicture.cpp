#include "CoverPicture.h"

#include "CardPixmaps.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QCache>
#include <QMutex>
#include <QtMath>

namespace {
// A screen, unturned and unstretched: there a box is kept as an image.
bool onScreen(const QPainter &painter)
{
    const int kind = painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
    return (kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image)
           && painter.deviceTransform().type() <= QTransform::TxTranslate;
}

// Painted on any device; the picture as an image, so any thread may paint.
void paintDirectly(QPainter &painter, const QRect &box, qreal radius, const QImage &picture, const QColor &empty)
{
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    if (picture.isNull()) {
        painter.fillPath(clip, empty);
        return;
    }
    const QImage scaled = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(box, scaled,
                      QRect((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(),
                            box.height()));
    painter.restore();
}

QMutex &guard()
{
    static QMutex m;
    return m;
}

// Boxes as painted, by picture, size and ground; bounded in kilobytes.
QCache<QString, QImage> &kept()
{
    static QCache<QString, QImage> boxes(8 * 1024);
    return boxes;
}
} // namespace

void CoverPicture::paint(QPainter &painter, const QRect &box, qreal radius, const QPixmap &picture,
                         const QColor &empty, const QColor &ground)
{
    if (box.isEmpty())
        return;
    if (!onScreen(painter)) {
        paintDirectly(painter, box, radius, picture.toImage(), empty);
        return;
    }
    // The box is kept already scaled and cut to its rounded corners, so a
    // grid's new card blits it instead of clipping to a path each time.
    painter.drawImage(box.topLeft(), CoverPicture::box(box.size(), painter.device()->devicePixelRatioF(),
                                                       painter.renderHints(), radius, picture.toImage(),
                                                       picture.isNull() ? 0 : picture.cacheKey(), empty, ground));
}

QImage CoverPicture::box(const QSize &size, qreal ratio, QPainter::RenderHints hints, qreal radius,
                         const QImage &picture, qint64 pictureKey, const QColor &empty, const QColor &ground)
{
    const bool onGround = CardPixmaps::isOpaqueGround(ground);
    const QString key = (picture.isNull() ? QStringLiteral("empty:") + QString::number(empty.rgba())
                                          : QString::number(pictureKey))
                        + u':' + CardPixmaps::sizeKey(size, ratio) + u':' + CardPixmaps::numberKey(radius) + u':'
                        + QString::number(int(hints)) + (onGround ? u'@' + ground.name() : QString());
    {
        QMutexLocker lock(&guard());
        if (const QImage *found = kept().object(key))
            return *found;
    }
    // The formats a pixmap takes filled opaque or transparent.
    QImage done(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)),
                onGround ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    done.setDevicePixelRatio(ratio);
    done.fill(onGround ? ground : QColor(Qt::transparent));
    QPainter p(&done);
    p.setRenderHints(hints);
    paintDirectly(p, QRect(QPoint(0, 0), size), radius, picture, empty);
    p.end();
    QMutexLocker lock(&guard());
    kept().insert(key, new QImage(done), qMax(1, int(qint64(done.width()) * done.height() * 4 / 1024)));
    return done;
}
