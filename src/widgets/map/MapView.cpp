/*
 * Draws a map that can be dragged and zoomed, built from cached XYZ tiles with glyph markers on
 * top. The camera is a geographic centre plus a zoom, and every move goes through setCentreWorld()
 * and viewChanged(). viewChanged() asks the TileCache for the tiles in view, schedules a repaint
 * and emits cameraMoved(). askForTiles() keeps the wanted URLs ordered nearest the centre first,
 * releases tiles that left the view and loads the missing ones; the cache's arrived signal
 * repaints only the cells of a wanted tile. A press becomes a drag or a tap, and the wheel zooms
 * around the pointer.
 */
#include "MapView.h"

#include "AppServices.h"
#include "MapProjection.h"
#include "TileCache.h"
#include "widgets/GlyphIcon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
const QColor background(0xe8, 0xe4, 0xdc);
// A missing tile may borrow from a coarser one up to this many levels up.
constexpr int borrowLevels = 4;
} // namespace

// Uses the shared cache and the tile template from settings.
MapView::MapView(QWidget *parent) : MapView(TileCache::shared(), services().settings().tileUrlTemplate, parent) {}

MapView::MapView(TileCache &cache, const QString &tileTemplate, QWidget *parent)
    : QWidget(parent), m_cache(cache), m_template(tileTemplate)
{
    // paintEvent covers every pixel, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(200, 150);
    setCursor(Qt::OpenHandCursor);
    connect(&m_cache, &TileCache::arrived, this, [this](const QString &url, bool ok) {
        // Failed loads and tiles that have left the view change nothing.
        if (ok && m_wantedSet.contains(url)) {
            // Only the tile's cells: a burst of tiles coming in repaints and
            // shows each once, not the whole view for every one.
            const QPointF topLeft = centreWorld() - QPointF(width() / 2.0, height() / 2.0);
            // The same rounding as paintEvent, so the updated rectangle matches where the tile is
            // drawn.
            const QPoint origin(int(std::round(-topLeft.x())), int(std::round(-topLeft.y())));
            constexpr int side = MapProjection::tileSize;
            // One URL can cover several cells when the view is wider than the world and columns
            // wrap onto the same tile.
            for (const QPoint &cell : m_wantedSet.value(url))
                update(QRect(origin + cell * side, QSize(side, side)));
            emit tileShown(url);
        }
    });
}

QPointF MapView::centreWorld() const
{
    // The centre is held in degrees and world pixels are derived per zoom, so a zoom change needs
    // no rescaling of the centre.
    return MapProjection::toWorld(m_centre, m_zoom);
}

void MapView::setCentreWorld(QPointF world)
{
    const double size = MapProjection::worldSize(m_zoom);
    // x wraps into [0, size), so panning past the date line carries on round the world; with size
    // 8192, x -100 becomes 8092. y is held within [0, size].
    world.setX(std::fmod(std::fmod(world.x(), size) + size, size));
    world.setY(std::clamp(world.y(), 0.0, size));
    m_centre = MapProjection::toGeo(world, m_zoom);
}

void MapView::moveCamera(const GeoPoint &position, int zoom)
{
    m_zoom = MapProjection::clampZoom(zoom);
    m_centre = position;
    setCentreWorld(centreWorld()); // holds the latitude to the square world
    viewChanged();
}

void MapView::panBy(const QPointF &pixels)
{
    setCentreWorld(centreWorld() - pixels);
    viewChanged();
}

void MapView::zoomAround(int steps, const QPointF &anchor)
{
    // Zoom is held to 5..18, so steps beyond the range stop at the edge, and a step that changes
    // nothing returns without moving.
    const int zoom = MapProjection::clampZoom(m_zoom + steps);
    if (zoom == m_zoom)
        return;
    // The point under the anchor is found at the old zoom; the centre is then placed so that the
    // same point sits under the anchor at the new zoom.
    const GeoPoint under = positionAt(anchor);
    const QPointF offset = anchor - QPointF(width() / 2.0, height() / 2.0);
    m_zoom = zoom;
    setCentreWorld(MapProjection::toWorld(under, m_zoom) - offset);
    // The new level is shown first (from the tiles held, the coarser ones
    // scaled up); asking for its tiles waits for the frame.
    if (isVisible())
        repaint();
    viewChanged();
}

void MapView::setMarkers(const QList<MapMarker> &markers)
{
    m_markers = markers;
    update();
}

GeoPoint MapView::positionAt(const QPointF &pixel) const
{
    // The view's middle pixel is the centre's world pixel.
    const QPointF world = centreWorld() + pixel - QPointF(width() / 2.0, height() / 2.0);
    return MapProjection::toGeo(world, m_zoom);
}

QPointF MapView::pixelOf(const GeoPoint &position) const
{
    const double size = MapProjection::worldSize(m_zoom);
    // For example, at size 8192 a point 8000 pixels east of the centre is drawn 192 pixels west
    // instead.
    QPointF d = MapProjection::toWorld(position, m_zoom) - centreWorld();
    // The nearer copy of the point, across the date line.
    if (d.x() > size / 2)
        d.rx() -= size;
    else if (d.x() < -size / 2)
        d.rx() += size;
    return d + QPointF(width() / 2.0, height() / 2.0);
}

QRectF MapView::markerBox(const MapMarker &marker) const
{
    const QPointF at = pixelOf(marker.position);
    // The box is centred on the marker's point.
    return {at.x() - marker.size / 2.0, at.y() - marker.size / 2.0, double(marker.size), double(marker.size)};
}

QRectF MapView::markerRect(const QString &id) const
{
    for (const MapMarker &m : m_markers)
        if (m.id == id)
            return markerBox(m);
    // An unknown id gives an empty rectangle.
    return {};
}

int MapView::missingTiles() const
{
    // Counts the wanted tiles that the cache does not hold yet.
    return int(std::count_if(m_wanted.cbegin(), m_wanted.cend(),
                             [this](const QString &url) { return m_cache.find(url).isNull(); }));
}

QString MapView::urlOf(int zoom, int column, int row) const
{
    // Columns are wrapped before the template is filled; rows are not, so callers check hasRow
    // first.
    return MapProjection::tileUrl(m_template, zoom, MapProjection::wrapColumn(column, zoom), row);
}

void MapView::viewChanged()
{
    // askForTiles does nothing while the view is hidden; showEvent calls it again.
    askForTiles();
    update();
    emit cameraMoved();
}

void MapView::askForTiles()
{
    // Nothing is fetched while the view is hidden, has no area, or has no template; showEvent and
    // resizeEvent ask again.
    if (!isVisible() || width() <= 0 || height() <= 0 || m_template.isEmpty())
        return;
    const QPointF topLeft = centreWorld() - QPointF(width() / 2.0, height() / 2.0);
    const QPoint first = MapProjection::tileAt(topLeft);
    // The last pixel is width-1, height-1, so a view ending exactly on a tile edge does not ask
    // for the next tile.
    const QPoint last = MapProjection::tileAt(topLeft + QPointF(width() - 1, height() - 1));
    // The centre in tile units, used to rank tiles by their squared distance from it.
    const QPointF mid = centreWorld() / MapProjection::tileSize;
    struct Wanted
    {
        QString url;
        double distance;
        QPoint cell;
    };
    QList<Wanted> wanted;
    for (int row = first.y(); row <= last.y(); ++row) {
        if (!MapProjection::hasRow(row, m_zoom))
            continue;
        for (int column = first.x(); column <= last.x(); ++column) {
            // Distance is measured from each tile's middle, hence the +0.5.
            const double dx = column + 0.5 - mid.x(), dy = row + 0.5 - mid.y();
            wanted.append({urlOf(m_zoom, column, row), dx * dx + dy * dy, QPoint(column, row)});
        }
    }
    // stable_sort keeps row-then-column order among equal distances.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted &a, const Wanted &b) { return a.distance < b.distance; });
    QStringList urls;
    QHash<QString, QList<QPoint>> set;
    for (const Wanted &w : wanted) {
        // A URL repeated through wrapped columns is listed once, but every cell it covers is kept
        // for repainting.
        if (!set.contains(w.url))
            urls.append(w.url);
        set[w.url].append(w.cell);
    }
    // Only URLs that left the view are released, and this happens before the new list replaces the
    // old one.
    for (const QString &url : std::as_const(m_wanted))
        if (!set.contains(url))
            m_cache.release(url, this);
    m_wanted = urls;
    m_wantedSet = set;
    // Loads are asked for nearest first; tiles already cached are not asked for.
    for (const QString &url : std::as_const(m_wanted))
        if (m_cache.find(url).isNull())
            m_cache.load(url, this);
}

void MapView::drawTile(QPainter &p, int column, int row, const QRectF &target) const
{
    const QPixmap tile = m_cache.find(urlOf(m_zoom, column, row));
    if (!tile.isNull()) {
        if (tile.hasAlphaChannel()) // the view paints every pixel itself
            p.fillRect(target, background);
        p.drawPixmap(target, tile, QRectF(tile.rect()));
        return;
    }
    const int wrapped = MapProjection::wrapColumn(column, m_zoom);
    // Borrowing looks up to 4 levels up, stops at zoom 0, and takes the first ancestor the cache
    // holds.
    for (int up = 1; up <= borrowLevels && m_zoom - up >= 0; ++up) {
        // The ancestor is column>>up, row>>up: zoom 10, column 517, row 300 with up 2 uses the
        // zoom 8 tile (129, 75).
        const QPixmap coarse = m_cache.find(MapProjection::tileUrl(m_template, m_zoom - up, wrapped >> up, row >> up));
        if (coarse.isNull())
            continue;
        const int parts = 1 << up;
        const double side = double(coarse.width()) / parts;
        // In that example there are 4 parts per side, 517 % 4 = 1 and 300 % 4 = 0, so the second
        // quarter across in the top row is scaled up to the target.
        const QRectF source((wrapped % parts) * side, (row % parts) * side, side, side);
        p.drawPixmap(target, coarse, source);
        return;
    }
    // With no tile at any level, the cell gets the ground colour.
    p.fillRect(target, background);
}

void MapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPointF topLeft = centreWorld() - QPointF(width() / 2.0, height() / 2.0);
    const QPoint first = MapProjection::tileAt(topLeft);
    const QPoint last = MapProjection::tileAt(topLeft + QPointF(width() - 1, height() - 1));
    // Whole pixels, so neighbouring tiles meet without a seam.
    const QPointF origin(std::round(-topLeft.x()), std::round(-topLeft.y()));
    constexpr int side = MapProjection::tileSize;
    // The ground only where no row of tiles is: above and below the world.
    int coveredTop = height(), coveredBottom = 0;
    for (int row = first.y(); row <= last.y(); ++row)
        if (MapProjection::hasRow(row, m_zoom)) {
            coveredTop = std::min(coveredTop, int(origin.y()) + row * side);
            coveredBottom = std::max(coveredBottom, int(origin.y()) + (row + 1) * side);
        }
    if (coveredTop >= coveredBottom) {
        p.fillRect(rect(), background);
    } else {
        if (coveredTop > 0)
            p.fillRect(QRect(0, 0, width(), coveredTop), background);
        if (coveredBottom < height())
            p.fillRect(QRect(0, coveredBottom, width(), height() - coveredBottom), background);
    }
    for (int row = first.y(); row <= last.y(); ++row) {
        if (!MapProjection::hasRow(row, m_zoom))
            continue;
        for (int column = first.x(); column <= last.x(); ++column)
            drawTile(p, column, row, QRectF(origin.x() + column * side, origin.y() + row * side, side, side));
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (const MapMarker &m : std::as_const(m_markers)) {
        const QRectF r = markerBox(m);
        // Markers wholly outside the view are skipped.
        if (!r.intersects(QRectF(rect())))
            continue;
        GlyphIcon::paint(p, r, m.glyph, m.colour);
        if (m.badge) {
            // The badge is 36% of the marker's size, centred across it and placed 16% of the size
            // below its top.
            const double b = m.size * 0.36;
            GlyphIcon::paint(p, QRectF(r.center().x() - b / 2, r.top() + m.size * 0.16, b, b), m.badge, m.badgeColour);
        }
    }
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size can bring new tiles into view.
    askForTiles();
}

void MapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    askForTiles();
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    // The press position is kept in whole pixels for the drag threshold and in fractional pixels
    // for panning.
    m_pressAt = event->position().toPoint();
    m_lastDrag = event->position();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // Movement below the platform's drag distance, measured as Manhattan length, still counts as a
    // tap.
    if (!m_dragging && (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragging) {
        // Pans by the movement since the last event; panBy subtracts it, so the map follows the
        // pointer.
        panBy(event->position() - m_lastDrag);
        m_lastDrag = event->position();
    }
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        // A drag ends without a tap.
        return;
    }
    // A release without dragging is a tap at the geographic position under the pointer.
    emit tapped(positionAt(event->position()));
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // angleDelta comes in eighths of a degree, 120 per standard wheel notch; the remainder adds up
    // small deltas from fine-grained wheels until they make a step.
    m_wheelRemainder += event->angleDelta().y();
    int steps = 0;
    while (m_wheelRemainder >= 120) {
        ++steps;
        m_wheelRemainder -= 120;
    }
    // Negative deltas zoom out in the same way.
    while (m_wheelRemainder <= -120) {
        --steps;
        m_wheelRemainder += 120;
    }
    if (steps)
        zoomAround(steps, event->position());
    // The event is accepted even when it makes no step, so a parent widget never scrolls from it.
    event->accept();
}
