#include "CoverPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

void CoverPicture::paint(QPainter &painter, const QRect &box, qreal radius, const QPixmap &picture,
                         const QColor &empty)
{
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    if (picture.isNull() || box.isEmpty()) {
        painter.fillPath(clip, empty);
        return;
    }
    const QString key =
        QStringLiteral("cover:%1:%2x%3").arg(picture.cacheKey()).arg(box.width()).arg(box.height());
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QPixmapCache::insert(key, scaled);
    }
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawPixmap(box, scaled,
                       QRect((scaled.width() - box.width()) / 2, (scaled.height() - box.height()) / 2, box.width(),
                             box.height()));
    painter.restore();
}
