/*
 * Paints every tile of the grid itself, in the cells PhotoGrid lays out, rather than using one
 * widget per photo. partsOf gives the photo, strip, description and share rectangles for a cell
 * size, and painting, presses, the cursor and the tooltip all read them. As a result, a press on
 * the painted share icon emits shareRequested and any other press emits opened. Spinners and fades
 * are driven by m_tick: paintCell sets m_moving while something still turns or fades, and
 * paintEvent stops the timer once a full paint finds nothing moving. photoArrived starts a
 * per-address fade clock in m_fading and restarts the tick.
 */
#include "PhotoTileGrid.h"
#include "LongText.h"

#include "PictureCache.h"
#include "widgets/GlyphIcon.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

namespace {
constexpr int radius = 12;
constexpr int footHeight = 44; // the description row: a margin of 10 round it
constexpr int stripHeight = 40;
constexpr int shareSide = 28;
constexpr int fadeMs = 250;
} // namespace

PhotoTileGrid::Parts PhotoTileGrid::partsOf(const QSize &cell)
{
    Parts parts;
    // For a 236 by 303 cell the photo is 236 by 259, the strip starts at row 219, the share icon
    // sits at 198, 267, and the description is 178 wide.
    parts.photo = QRect(0, 0, cell.width(), qMax(0, cell.height() - footHeight));
    parts.strip = QRect(0, parts.photo.bottom() + 1 - stripHeight, cell.width(), stripHeight);
    parts.share = QRect(cell.width() - 10 - shareSide, parts.photo.bottom() + 1 + (footHeight - shareSide) / 2, shareSide,
                        shareSide);
    parts.description = QRect(10, parts.photo.bottom() + 1, qMax(0, parts.share.x() - 20), footHeight);
    return parts;
}

PhotoTileGrid::PhotoTileGrid(QWidget *parent) : PhotoGrid(parent)
{
    setCornerRadius(radius);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    m_spinClock.start();
    m_tick.setInterval(33);
    connect(&m_tick, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    // inCell is in the cell's own coordinates, the same ones partsOf uses.
    connect(this, &PhotoGrid::pressed, this, [this](int index, const QPoint &inCell) {
        if (partsOf(cellSize()).share.contains(inCell))
            emit shareRequested(index);
        else
            emit opened(index);
    });
}

// paintCell reads m_tiles.at(index) for each painted photo index, so tiles must hold an entry for
// every photo. Clearing m_fading drops the fade clocks of the previous set.
void PhotoTileGrid::setTiles(const QList<QUrl> &photos, const QList<Tile> &tiles)
{
    m_tiles = tiles;
    m_fading.clear();
    setPhotos(photos);
}

void PhotoTileGrid::fitColumns()
{
    // The bar's room is kept whether it shows or not, so showing it never
    // changes the columns and lays the grid out again.
    const int columns = width() > 900 ? 4 : 2;
    // A 1000-wide grid with a 15-pixel bar hint gives room 981, cells (981 - 36) / 4 = 236 wide
    // and round(236 / 0.78) = 303 high. A width of 900 or less gives two columns.
    const int room = width() - verticalScrollBar()->sizeHint().width() - 4;
    const int cellWidth = qMax(40, (room - (columns - 1) * spacing) / columns);
    const QSize cell(cellWidth, qRound(cellWidth / widthToHeight));
    // setCells is called only on a real change, so a resize that keeps the same cells does not lay
    // the grid out again.
    if (columns != this->columns() || cell != cellSize())
        setCells(columns, cell, spacing);
}

void PhotoTileGrid::resizeEvent(QResizeEvent *event)
{
    PhotoGrid::resizeEvent(event);
    fitColumns();
}

void PhotoTileGrid::photoArrived(const QUrl &url)
{
    // operator[] inserts a clock for a new address, and a repeated arrival restarts that address's
    // fade.
    m_fading[url].start();
    // Starting the tick here makes the next paints run even if the last paint had stopped it.
    m_tick.start();
}

void PhotoTileGrid::paintEvent(QPaintEvent *event)
{
    // The flag is cleared before the base class paints the visible cells, and each paintCell may
    // set it again.
    m_moving = false;
    PhotoGrid::paintEvent(event);
    if (!m_moving)
        m_tick.stop();
    else if (!m_tick.isActive())
        m_tick.start();
}

void PhotoTileGrid::paintCell(QPainter &p, int index, const QRect &cell, const QPixmap &photo)
{
    const Parts parts = partsOf(cell.size());
    p.translate(cell.topLeft());
    const QRectF card = QRectF(QPointF(0, 0), QSizeF(cell.size())).adjusted(1, 1, -2, -3);
    // A faint shadow under the card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawRoundedRect(card.translated(0, 2), radius, radius);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, radius, radius);

    const QUrl address = url(index);
    // A null pixmap counts as failed only when there is no address or the fetch has failed;
    // otherwise it is still loading and gets the spinner.
    const bool failed = photo.isNull() && (address.isEmpty() || PictureCache::instance().hasFailed(address));
    // save and restore limit the clip to the photo part, so the text and icon drawn below it are
    // not cut away.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(card, radius, radius);
    QPainterPath top;
    top.addRect(parts.photo);
    p.setClipPath(clip.intersected(top));
    p.fillRect(parts.photo, QColor(0xe0, 0xe0, 0xe0));
    const QPointF centre = QRectF(parts.photo).center();
    if (failed) {
        GlyphIcon::paint(p, QRectF(centre.x() - 20, centre.y() - 20, 40, 40), 0xF03E, QColor(0x9e, 0x9e, 0x9e)); // image
    } else if (photo.isNull()) {
        QPen pen(palette().color(QPalette::Highlight), 4);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // The spinner makes one turn per second: 1250 ms elapsed gives 450 % 360 = 90 degrees.
        // drawArc takes sixteenths of a degree, and the negative start turns the 270-degree arc
        // clockwise.
        const int angle = int(m_spinClock.elapsed() * 360 / 1000 % 360);
        p.drawArc(QRectF(centre.x() - 14, centre.y() - 14, 28, 28), -angle * 16, 270 * 16);
        m_moving = true;
    } else {
        qreal opacity = 1;
        const auto fade = m_fading.constFind(address);
        if (fade != m_fading.constEnd()) {
            // Opacity grows over fadeMs, so 125 ms after arrival the photo is drawn at 0.5. A
            // photo with no clock in m_fading is drawn fully opaque.
            opacity = qMin<qreal>(1, fade->elapsed() / qreal(fadeMs));
            if (opacity < 1)
                m_moving = true;
        }
        // Covering its part, cut to its shape; the cache holds it at tile size.
        const QSizeF scaled = QSizeF(photo.size()).scaled(QSizeF(parts.photo.size()), Qt::KeepAspectRatioByExpanding);
        // The target is centred on the photo part and may overhang it; the clip trims the
        // overhang.
        const QRectF target(centre.x() - scaled.width() / 2, centre.y() - scaled.height() / 2, scaled.width(),
                            scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(opacity);
        p.drawPixmap(target, photo, QRectF(photo.rect()));
        p.setOpacity(1);
    }
    QLinearGradient dark(parts.strip.topLeft(), parts.strip.bottomLeft());
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    dark.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(parts.strip, dark);
    p.restore();

    const Tile &t = m_tiles.at(index);
    const QRect text = parts.strip.adjusted(10, 0, -10, -4);
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    // The date's width is taken first so the title can be given the rest of the row, less an
    // 8-pixel gap.
    const int dateWidth = p.fontMetrics().horizontalAdvance(t.date);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(text, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, t.date);
    QFont semiBold = font();
    semiBold.setWeight(QFont::DemiBold);
    p.setFont(semiBold);
    p.setPen(Qt::white);
    const int titleWidth = qMax(0, text.width() - dateWidth - 8);
    p.drawText(QRect(text.left(), text.top(), titleWidth, text.height()), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
               LongText::elided(p.fontMetrics(), t.title, titleWidth));

    QFont descriptionFont = font();
    descriptionFont.setPixelSize(13);
    p.setFont(descriptionFont);
    p.setPen(QColor(Qt::gray));
    p.drawText(parts.description, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               LongText::elided(p.fontMetrics(), t.description, parts.description.width()));
    const QRect share = parts.share;
    GlyphIcon::paint(p, QRectF(share.center().x() - 9.5, share.center().y() - 9.5, 20, 20), 0xF1E0,
                     QColor(0x42, 0x42, 0x42)); // share-nodes
}

bool PhotoTileGrid::overShare(const QPoint &point) const
{
    const int index = indexAt(point);
    // point is in viewport coordinates, and subtracting the cell's top-left brings it into the
    // cell coordinates partsOf uses. Gaps between cells give index -1 and are never over the share
    // icon.
    return index >= 0 && partsOf(cellSize()).share.contains(point - cellRect(index).topLeft());
}

void PhotoTileGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The arrow shows over gaps and over the share icon, and the pointing hand shows over the rest
    // of a tile.
    viewport()->setCursor(indexAt(at) < 0 ? Qt::ArrowCursor : overShare(at) ? Qt::ArrowCursor : Qt::PointingHandCursor);
    PhotoGrid::mouseMoveEvent(event);
}

bool PhotoTileGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (overShare(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Share"), viewport());
        else
            QToolTip::hideText();
        // Tooltip events are consumed here in every case, so only the share icon shows a tip, and
        // moving off it hides any tip already shown.
        return true;
    }
    return PhotoGrid::viewportEvent(event);
}
