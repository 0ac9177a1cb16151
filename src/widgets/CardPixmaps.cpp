#include "CardPixmaps.h"

#include <QPainter>
#include <QPaintDevice>
#include <QPixmapCache>
#include <QtMath>

void CardPixmaps::paint(QPainter &painter, const QRect &cell, const QString &key, const PaintCard &paintCard,
                        const QColor &ground)
{
    const QTransform device = painter.deviceTransform();
    const int kind = painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
    const bool screen = kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image;
    const qreal ratio = device.m11();
    const QPointF corner = device.map(QPointF(cell.topLeft()));
    const bool whole = qFuzzyCompare(corner.x(), qRound(corner.x())) && qFuzzyCompare(corner.y(), qRound(corner.y()));
    if (!screen || cell.isEmpty() || device.type() > QTransform::TxScale || ratio <= 0
        || !qFuzzyCompare(ratio, device.m22()) || !whole) {
        painter.save();
        painter.translate(cell.topLeft());
        paintCard(painter, QRect(QPoint(0, 0), cell.size()));
        painter.restore();
        return;
    }
    const bool onGround = ground.isValid() && ground.alpha() == 255;
    QString full = key + QStringLiteral("@%1x%2@%3").arg(cell.width()).arg(cell.height()).arg(ratio);
    if (onGround)
        full += u'@' + ground.name();
    const QPixmap *card = m_cache.object(full);
    if (!card) {
        QPixmap fresh(QSize(qCeil(cell.width() * ratio), qCeil(cell.height() * ratio)));
        fresh.setDevicePixelRatio(ratio);
        fresh.fill(onGround ? ground : QColor(Qt::transparent));
        QPainter p(&fresh);
        // The card starts from the state the view's painter had.
        p.setFont(painter.font());
        p.setPen(painter.pen());
        p.setBrush(painter.brush());
        p.setRenderHints(painter.renderHints());
        paintCard(p, QRect(QPoint(0, 0), cell.size()));
        p.end();
        const int cost = qMax(1, int(qint64(fresh.width()) * fresh.height() * 4 / 1024));
        if (!m_cache.insert(full, new QPixmap(fresh), cost)) {
            painter.drawPixmap(cell.topLeft(), fresh);
            return;
        }
        card = m_cache.object(full);
    }
    painter.drawPixmap(cell.topLeft(), *card);
}

QPixmap CardPixmaps::part(const QString &name, const QSize &size, const QPainter &onto,
                          const std::function<void(QPainter &)> &draw)
{
    const qreal ratio = onto.device() ? onto.device()->devicePixelRatioF() : 1;
    const QString key = QStringLiteral("part:%1:%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
