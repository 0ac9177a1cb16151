#include "CoverPicture.h"

#include "CardPixmaps.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtMath>

namespace {
// A screen, unturned and unstretched: there a box is kept as a pixmap.
bool onScreen(const QPainter &painter)
{
    const int kind = painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
    return (kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image)
           && painter.deviceTransform().type() <= QTransform::TxTranslate;
}

void paintDirectly(QPainter &painter, const QRect &box, qreal radius, const QPixmap &picture, const QColor &empty)
{
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    if (picture.isNull()) {
        painter.fillPath(clip, empty);
        return;
    }
    const QPixmap scaled = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawPixmap(box, scaled,
                       QRect((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(),
                             box.height()));
    painter.restore();
}
} // namespace

void CoverPicture::paint(QPainter &painter, const QRect &box, qreal radius, const QPixmap &picture,
                         const QColor &empty, const QColor &ground)
{
    if (box.isEmpty())
        return;
    if (!onScreen(painter)) {
        paintDirectly(painter, box, radius, picture, empty);
        return;
    }
    // The box is kept already scaled and cut to its rounded corners, so a
    // grid's new card blits it instead of clipping to a path each time.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const bool onGround = CardPixmaps::isOpaqueGround(ground);
    const QString key = (picture.isNull() ? QStringLiteral("cover:empty:") + QString::number(empty.rgba())
                                          : QStringLiteral("cover:") + QString::number(picture.cacheKey()))
                        + u':' + CardPixmaps::sizeKey(box.size(), ratio) + u':' + CardPixmaps::numberKey(radius)
                        + (onGround ? u'@' + ground.name() : QString());
    QPixmap done;
    if (!QPixmapCache::find(key, &done)) {
        done = QPixmap(QSize(qCeil(box.width() * ratio), qCeil(box.height() * ratio)));
        done.setDevicePixelRatio(ratio);
        done.fill(onGround ? ground : QColor(Qt::transparent));
        QPainter p(&done);
        p.setRenderHints(painter.renderHints());
        paintDirectly(p, QRect(QPoint(0, 0), box.size()), radius, picture, empty);
        p.end();
        QPixmapCache::insert(key, done);
    }
    painter.drawPixmap(box.topLeft(), done);
}
