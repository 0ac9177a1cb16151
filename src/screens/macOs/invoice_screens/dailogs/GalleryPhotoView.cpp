/*
 * Draws one photo on black, fitted into a box inside the widget, then scaled by m_zoom and offset
 * by m_pan. setUrl resets zoom and pan, then fetches through PictureCache. Wheel, drag and resize
 * events all funnel through setZoom or clampPan, so the photo never wanders past the edges of the
 * page.
 */
#include "GalleryPhotoView.h"

#include "PictureCache.h"
#include "ProgressIndicator.h"
#include "widgets/GlyphIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>

GalleryPhotoView::GalleryPhotoView(QWidget *parent) : QWidget(parent), m_progress(new ProgressIndicator(this))
{
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    m_progress->hide();
}

void GalleryPhotoView::setUrl(const QUrl &url)
{
    m_url = url;
    m_photo = QPixmap();
    m_failed = false;
    resetZoom();
    m_progress->show();
    // The indicator is centred by hand because it is a free child with no layout; resizeEvent
    // repeats this.
    m_progress->move(width() / 2 - m_progress->width() / 2, height() / 2 - m_progress->height() / 2);
    PictureCache::instance().fetch(url, this, [this, url](const QPixmap &photo) {
        // Replies are matched by URL, so a fetch answered after a newer setUrl is dropped instead
        // of replacing the newer photo.
        if (url != m_url)
            return; // a page swiped past
        m_photo = photo;
        // A null pixmap from the cache marks the photo as failed, and paintEvent then draws the
        // glyph instead of the photo.
        m_failed = photo.isNull();
        m_progress->hide();
        update();
        emit photoLoaded();
    }, PictureCache::Place::Photo);
}

QSizeF GalleryPhotoView::fittedSize() const
{
    if (m_photo.isNull())
        return {};
    // Example: a 2000x1000 photo in a 500x400 view gets a 460x344 box and fits to 460x230. With no
    // photo the size is empty, so photoRect is degenerate and clampPan allows no pan.
    const QSizeF box(width() * 0.92, height() * 0.86);
    return QSizeF(m_photo.size()).scaled(box, Qt::KeepAspectRatio);
}

QRectF GalleryPhotoView::photoRect() const
{
    const QSizeF size = fittedSize() * m_zoom;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_pan;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void GalleryPhotoView::setZoom(qreal zoom, const QPointF &about)
{
    const qreal next = qBound(minZoom, zoom, maxZoom);
    // Clamping at a bound gives the same zoom again; returning early then avoids a pointless
    // repaint.
    if (qFuzzyCompare(next, m_zoom))
        return;
    // The point under the pointer stays where it is.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_pan;
    const QPointF fromCentre = about - centre;
    // Scales the pointer's offset from the photo centre and moves the pan by the difference.
    // Example: zooming from 1 to 2 about a point 100 px right of centre gives a pan of -100; the
    // point is now 200 px from the photo centre and stays on screen at +100.
    m_pan += fromCentre - fromCentre * (next / m_zoom);
    m_zoom = next;
    // Clamping can undo part of the anchored pan when the zoomed photo barely exceeds the view, or
    // is smaller than it.
    clampPan();
    update();
}

void GalleryPhotoView::resetZoom()
{
    m_zoom = 1.0;
    m_pan = {};
    update();
}

void GalleryPhotoView::clampPan()
{
    // The photo may be moved as far as its edges reach the page's, never out of it.
    const QSizeF size = fittedSize() * m_zoom;
    // Example: a 460 px wide fit at zoom 2 is 920 px in a 500 px view, allowing 210 px either way.
    // A photo narrower than the view gets 0 and stays centred.
    const qreal spareX = qMax(0.0, (size.width() - width()) / 2);
    const qreal spareY = qMax(0.0, (size.height() - height()) / 2);
    m_pan.setX(qBound(-spareX, m_pan.x(), spareX));
    m_pan.setY(qBound(-spareY, m_pan.y(), spareY));
}

void GalleryPhotoView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_failed) {
        GlyphIcon::paint(p, QRectF(width() / 2.0 - 32, height() / 2.0 - 32, 64, 64), 0xF03E, Qt::white); // image
        return;
    }
    if (m_photo.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(photoRect(), m_photo, QRectF(m_photo.rect()));
}

void GalleryPhotoView::wheelEvent(QWheelEvent *event)
{
    // One standard wheel notch is 120 units and multiplies zoom by 1.2; scrolling back divides by
    // it, and fractional deltas give fractional powers.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        setZoom(m_zoom * qPow(1.2, steps), event->position());
    event->accept();
}

void GalleryPhotoView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_dragFrom = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void GalleryPhotoView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // The pan moves by the pointer's delta since the last event, then is clamped, so dragging past
    // the limit stops the photo at the edge.
    m_pan += at - m_dragFrom;
    m_dragFrom = at;
    clampPan();
    update();
}

void GalleryPhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void GalleryPhotoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The allowed pan depends on the view's size, so a shrink must clamp the pan again.
    clampPan();
    m_progress->move(width() / 2 - m_progress->width() / 2, height() / 2 - m_progress->height() / 2);
}
