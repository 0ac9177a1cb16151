#pragma once

#include "GeoPoint.h"
#include "MapMarker.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QWidget>

class TileCache;

// The one map widget: Web Mercator over XYZ raster tiles from the tile
// address of the build settings, with icon markers centred on their points.
// Dragging pans, the wheel zooms round the pointer, and a press released
// without dragging is a tap, reported as the position under the pointer.
// The zoom stays in 5..18; a camera move to a zoom outside is held to it.
//
// Painting only draws what is in memory (a tile still missing shows the
// nearest coarser tile in memory, scaled, or the background), so a frame
// never waits for the network or the disk. The tiles in view are asked of
// the tile cache whenever the view changes, nearest the centre first; those
// that left the view before they arrived are let go.
class MapView : public QWidget
{
    Q_OBJECT
public:
    // Both maps open here.
    static constexpr GeoPoint openingCentre{50.5, 30.51};
    static constexpr int openingZoom = 13;

    explicit MapView(QWidget *parent = nullptr);
    // A cache and tile template of the caller's (tests, benchmark).
    MapView(TileCache &cache, const QString &tileTemplate, QWidget *parent = nullptr);

    GeoPoint centre() const { return m_centre; }
    int zoom() const { return m_zoom; }
    // The camera: centres the map on `position` at `zoom`, held to 5..18.
    void moveCamera(const GeoPoint &position, int zoom);
    // Pans by a distance in pixels, as a drag would.
    void panBy(const QPointF &pixels);
    // Zooms by `steps` levels keeping the position under `anchor` in place.
    void zoomAround(int steps, const QPointF &anchor);

    void setMarkers(const QList<MapMarker> &markers);
    QList<MapMarker> markers() const { return m_markers; }

    // Between widget pixels and positions, under the current camera.
    GeoPoint positionAt(const QPointF &pixel) const;
    QPointF pixelOf(const GeoPoint &position) const;
    // Where a marker is drawn, in widget pixels; empty when there is none.
    QRectF markerRect(const QString &id) const;

    // The tile addresses the view wants now, nearest the centre first, and
    // how many of them are not in memory yet.
    QStringList tilesInView() const { return m_wanted; }
    int missingTiles() const;

signals:
    void tapped(const GeoPoint &position);
    void cameraMoved();
    // A tile of the view arrived (for tests and the benchmark).
    void tileShown(const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointF centreWorld() const;
    void setCentreWorld(QPointF world);
    QRectF markerBox(const MapMarker &marker) const;
    void viewChanged();
    void askForTiles();
    void drawTile(class QPainter &p, int column, int row, const QRectF &target) const;
    QString urlOf(int zoom, int column, int row) const;

    TileCache &m_cache;
    QString m_template;
    GeoPoint m_centre = openingCentre;
    int m_zoom = openingZoom;
    QList<MapMarker> m_markers;
    QStringList m_wanted;
    // Each wanted tile's cells (column, row at the current level): a tile
    // shows in more than one where the world wraps.
    QHash<QString, QList<QPoint>> m_wantedSet;

    QPoint m_pressAt;
    QPointF m_lastDrag;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_wheelRemainder = 0;
};
