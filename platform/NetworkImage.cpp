/*
 * Paints a picture fetched through PictureCache, scaled to fit inside or to cover the widget and
 * clipped to a circle or rounded rectangle, filling with the placeholder colour until a picture
 * arrives. setUrl clears the old picture and starts a fetch; a request counter makes sure only the
 * latest fetch's answer is shown.
 */
#include "NetworkImage.h"

#include "PictureCache.h"

#include <QPainter>
#include <QPainterPath>

NetworkImage::NetworkImage(QWidget *parent) : QWidget(parent) {}

void NetworkImage::setUrl(const QUrl &url)
{
    m_url = url;
    m_pixmap = QPixmap();
    update();
    if (!url.isValid() || url.isEmpty())
        return;
    // Bumped before the fetch because a cached picture calls back at once; a callback carrying an
    // older number, from before the address changed, is dropped, and a null picture leaves the
    // placeholder.
    const quint64 request = ++m_request;
    PictureCache::instance().fetch(url, this, [this, request](const QPixmap &pix) {
        if (m_request != request || pix.isNull())
            return;
        m_pixmap = pix;
        update();
        emit pictureLoaded();
    }, m_place);
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    if (m_circle) {
        QPainterPath clip;
        const qreal side = qMin(area.width(), area.height());
        clip.addEllipse(QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side));
        p.setClipPath(clip);
    } else if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(area, m_radius, m_radius);
        p.setClipPath(clip);
    }
    if (m_pixmap.isNull()) {
        p.fillRect(area, m_placeholder);
        return;
    }
    // Cover fills the area and lets the clip trim the overflow: a 200×100 pixmap in a 50×50 widget
    // becomes 100×50 drawn from x −25; Contain gives 50×25 instead.
    const QSizeF scaled = QSizeF(m_pixmap.size())
                              .scaled(area.size(), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2, scaled.width(),
                        scaled.height());
    p.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
}
