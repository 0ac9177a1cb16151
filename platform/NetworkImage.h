#pragma once

#include "PictureCache.h"

#include <QColor>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

// A picture loaded from a web address through a disk cache (plain GET, no
// time-out). Shows a grey placeholder until, or unless, the picture arrives.
class NetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { Contain, Cover };

    explicit NetworkImage(QWidget *parent = nullptr);
    // Set before setUrl: the bound the picture is kept at (a logo by default).
    void setPlace(PictureCache::Place place) { m_place = place; }
    void setUrl(const QUrl &url);
    void setFit(Fit fit) { m_fit = fit; update(); }
    void setCircle(bool circle) { m_circle = circle; update(); }
    void setCornerRadius(qreal radius) { m_radius = radius; update(); }
    // What shows until, or unless, the picture arrives (light grey by default).
    void setPlaceholderColour(const QColor &colour) { m_placeholder = colour; update(); }

    QUrl url() const { return m_url; }
    bool hasPicture() const { return !m_pixmap.isNull(); }

signals:
    void pictureLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
    QPixmap m_pixmap;
    Fit m_fit = Fit::Contain;
    bool m_circle = false;
    qreal m_radius = 0;
    QColor m_placeholder = QColor(0xee, 0xee, 0xee);
    quint64 m_request = 0;
    PictureCache::Place m_place = PictureCache::Place::Logo;
};
