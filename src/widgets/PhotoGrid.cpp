/*
 * Paints a scrolling grid of photos by hand on the viewport of a scroll area, where the vertical
 * scroll bar's value is the pixel offset of the viewport's top. Layout, showing, scrolling and
 * each photo's arrival all restart one single-shot timer, so fetchWanted runs only once they have
 * been quiet for settleMs. It asks the picture cache for the wanted photos it lacks and tracks
 * those on their way in m_inFlight. The paint pass draws only the rows the dirty rectangle
 * touches, each through the overridable paintCell.
 */
#include "PhotoGrid.h"

#include "widgets/GlyphIcon.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {
constexpr PictureCache::Place place = PictureCache::Place::Tile;
constexpr int settleMs = 40;
} // namespace

PhotoGrid::PhotoGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &PhotoGrid::fetchWanted);
}

void PhotoGrid::setPhotos(const QList<QUrl> &photos)
{
    setPhotos(int(photos.size()), [photos](int i) { return photos.at(i); });
}

// Clearing m_inFlight lets the new list's photos be asked for at once; an older request that
// answers later only removes its own address.
void PhotoGrid::setPhotos(int count, std::function<QUrl(int)> addressOf)
{
    m_count = count;
    m_addressOf = std::move(addressOf);
    m_inFlight.clear();
    layOut();
}

void PhotoGrid::setCells(int columns, const QSize &cell, int spacing)
{
    // A floor of one column keeps the divisions by m_columns in cellRect, indexAt and rowsOf away
    // from zero.
    m_columns = qMax(1, columns);
    m_cell = cell;
    m_spacing = spacing;
    layOut();
}

bool PhotoGrid::hasPicture(int index) const
{
    return !PictureCache::instance().cached(url(index), place).isNull();
}

// With 2 columns, 260-pixel cells and spacing 8, index 5 is row 2, column 1: x 268, y 536 less the
// scroll offset.
QRect PhotoGrid::cellRect(int index) const
{
    const int row = index / m_columns;
    const int col = index % m_columns;
    return QRect(col * (m_cell.width() + m_spacing), row * (m_cell.height() + m_spacing) - verticalScrollBar()->value(),
                 m_cell.width(), m_cell.height());
}

QSize PhotoGrid::sizeHint() const
{
    // Asks for at most two rows of height; the scroll bar's width is counted so a scroll bar does
    // not cover the last column.
    const int rows = qMin(rowsOf(count()), 2);
    return QSize(m_columns * m_cell.width() + (m_columns - 1) * m_spacing + verticalScrollBar()->sizeHint().width(),
                 qMax(1, rows * m_cell.height() + qMax(0, rows - 1) * m_spacing));
}

void PhotoGrid::layOut()
{
    const int rows = rowsOf(count());
    // For 5 photos in 2 columns: 3 rows, 3 × 260 + 2 × 8 = 796 pixels; in a 500-pixel viewport the
    // scroll range is 0 to 296.
    const int content = rows * m_cell.height() + qMax(0, rows - 1) * m_spacing;
    verticalScrollBar()->setRange(0, qMax(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_cell.height() / 4);
    updateGeometry();
    viewport()->update();
    m_settle.start();
}

void PhotoGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

void PhotoGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    m_settle.start();
}

void PhotoGrid::scrollContentsBy(int, int)
{
    viewport()->update();
    m_settle.start(); // fetched where scrolling stops, not on the way
}

void PhotoGrid::fetchWanted()
{
    // A hidden grid fetches nothing; showEvent restarts the timer so it fetches once shown.
    if (!isVisible() || m_count == 0)
        return;
    const int stride = m_cell.height() + m_spacing;
    const int top = verticalScrollBar()->value();
    const int firstRow = qMax(0, top / stride);
    // The rows on screen and the one after them.
    const int lastRow = qMin(rowsOf(count()) - 1, (top + viewport()->height()) / stride + 1);
    PictureCache &cache = PictureCache::instance();
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int i = row * m_columns; i < qMin(count(), (row + 1) * m_columns); ++i) {
            // Once the cap is reached the rest wait: each arrival restarts the timer, and the next
            // run picks up where there is room.
            if (m_inFlight.size() >= maxInFlight)
                return;
            const QUrl u = m_addressOf(i);
            // Empty addresses, failed photos and photos already cached are skipped; the paint pass
            // draws those as they are.
            if (u.isEmpty() || m_inFlight.contains(u) || cache.hasFailed(u) || !cache.cached(u, place).isNull())
                continue;
            m_inFlight.insert(u);
            cache.fetch(u, this, [this, u](const QPixmap &pixmap) {
                // The arrival frees a place under the cap whether or not a picture came, and
                // restarts the timer so the remaining photos are fetched.
                m_inFlight.remove(u);
                if (!pixmap.isNull())
                    photoArrived(u);
                viewport()->update();
                m_settle.start();
            }, place);
        }
    }
}

int PhotoGrid::indexAt(const QPoint &point) const
{
    const int stride = m_cell.height() + m_spacing;
    const int y = point.y() + verticalScrollBar()->value();
    if (point.x() < 0 || y < 0)
        return -1;
    const int index = (y / stride) * m_columns + point.x() / (m_cell.width() + m_spacing);
    // The column test rejects points right of the last column, and the rectangle test rejects the
    // spacing: at x 262, column 0's cell ends at 259, so it gives -1.
    return index < m_count && point.x() / (m_cell.width() + m_spacing) < m_columns && cellRect(index).contains(point)
               ? index
               : -1;
}

void PhotoGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A release acts only over a photo and only for the left button; the offset is taken from the
    // cell's corner in viewport coordinates.
    const int index = event->button() == Qt::LeftButton ? indexAt(at) : -1;
    if (index >= 0)
        emit pressed(index, at - cellRect(index).topLeft());
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void PhotoGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int stride = m_cell.height() + m_spacing;
    const int top = verticalScrollBar()->value();
    const int firstRow = qMax(0, (top + event->rect().top()) / stride);
    const int lastRow = qMin(rowsOf(count()) - 1, (top + event->rect().bottom()) / stride);
    PictureCache &cache = PictureCache::instance();
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int i = row * m_columns; i < qMin(count(), (row + 1) * m_columns); ++i) {
            // Saving and restoring around each cell keeps one cell's clip path and render hints
            // from reaching the next.
            p.save();
            paintCell(p, i, cellRect(i), cache.cached(m_addressOf(i), place));
            p.restore();
        }
    }
}

void PhotoGrid::paintCell(QPainter &p, int index, const QRect &cell, const QPixmap &photo)
{
    QPainterPath clip;
    clip.addRoundedRect(QRectF(cell), m_radius, m_radius);
    p.setClipPath(clip);
    // While a photo loads the cell is only grey; the icon is drawn only when there is no address
    // or its fetch has failed.
    if (photo.isNull()) {
        p.fillRect(cell, QColor(0xee, 0xee, 0xee));
        const QUrl u = m_addressOf(index);
        if (u.isEmpty() || PictureCache::instance().hasFailed(u))
            GlyphIcon::paint(p, QRectF(cell.center().x() - 20, cell.center().y() - 20, 40, 40), 0xF03E,
                             QColor(0x9e, 0x9e, 0x9e)); // image
    } else {
        // Cropped to the cell, centred.
        const QSizeF scaled = QSizeF(photo.size()).scaled(QSizeF(cell.size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(cell.center().x() + 0.5 - scaled.width() / 2, cell.center().y() + 0.5 - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, photo, QRectF(photo.rect()));
    }
}
