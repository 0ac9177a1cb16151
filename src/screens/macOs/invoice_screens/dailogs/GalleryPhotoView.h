#pragma once

#include <QPixmap>
#include <QPointF>
#include <QUrl>
#include <QWidget>

class ProgressIndicator;

// One photo of the gallery on black: shown whole and centred, at most 92 % of
// the page's width and 86 % of its height, then zoomed between 0.6 and 4
// times and panned. On a desktop the wheel stands in for the pinch (zooming
// about the pointer) and a drag for the finger's pan. A progress indicator
// shows while the photo loads, a white picture glyph when it cannot be had.
class GalleryPhotoView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal minZoom = 0.6;
    static constexpr qreal maxZoom = 4.0;

    explicit GalleryPhotoView(QWidget *parent = nullptr);

    // A new photo starts unzoomed.
    void setUrl(const QUrl &url);
    QUrl url() const { return m_url; }
    bool hasPhoto() const { return !m_photo.isNull(); }
    bool failed() const { return m_failed; }

    qreal zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    void setZoom(qreal zoom, const QPointF &about);
    void resetZoom();
    // Where the photo is drawn now, in the view's coordinates.
    QRectF photoRect() const;

signals:
    void photoLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSizeF fittedSize() const;
    void clampPan();

    QUrl m_url;
    QPixmap m_photo;
    bool m_failed = false;
    qreal m_zoom = 1.0;
    QPointF m_pan; // of the photo's centre from the view's centre
    QPoint m_dragFrom;
    bool m_dragging = false;
    ProgressIndicator *m_progress;
};
