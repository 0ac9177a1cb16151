/*
 * Caches whole painted cards as images in a cost-limited cache, keyed by the caller's key plus
 * cell size, device pixel ratio and opaque ground, and copies them back whenever the painter maps
 * the cell onto whole device pixels. paint renders a missing card into a spare image when one
 * fits; spare, takeSpare and prepareSpares keep a pool of spares within the cache's cost limit.
 * paintAhead renders a batch of missing cards on the calling thread plus pool threads, waits for
 * them, then stores every result on the calling thread, the only place the cache is changed. part
 * and partImage cache small drawn pieces, in QPixmapCache or a static QCache behind a mutex.
 */
#include "CardPixmaps.h"

#include <QAbstractItemView>
#include <QMutex>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmapCache>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// Threads that paint cards ahead. Kept alive, so each keeps its fonts and
// glyphs loaded from one batch to the next.
QThreadPool &aheadPool()
{
    // Created once and never deleted. One thread fewer than the machine's ideal count, between 1
    // and 3: eight cores give 3, one or two give 1. An expiry of -1 keeps idle threads alive.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 3));
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}
} // namespace

QString CardPixmaps::fullKey(const QPainter &painter, const QRect &cell, const QString &key, const QColor &ground)
{
    // An empty key means the card is not cached. It needs a widget, pixmap or image, a non-empty
    // cell, no rotation or shear, one positive scale on both axes, and a cell corner that lands on
    // whole device pixels: at a ratio of 1.5 a cell at y 5 lands on 7.5 and is painted directly.
    const QTransform device = painter.deviceTransform();
    const int kind = painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
    const bool screen = kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image;
    const qreal ratio = device.m11();
    const QPointF corner = device.map(QPointF(cell.topLeft()));
    const bool whole = qFuzzyCompare(corner.x(), qRound(corner.x())) && qFuzzyCompare(corner.y(), qRound(corner.y()));
    if (!screen || cell.isEmpty() || device.type() > QTransform::TxScale || ratio <= 0
        || !qFuzzyCompare(ratio, device.m22()) || !whole)
        return {};
    QString full = key + u'@' + sizeKey(cell.size(), ratio);
    // Only an opaque ground is part of the key; images for other grounds start transparent, so one
    // image serves all of them.
    if (isOpaqueGround(ground))
        full += u'@' + ground.name();
    return full;
}

// True only for a widget, pixmap or image with at most a whole-pixel translation and no scaling.
bool CardPixmaps::copiesPixelForPixel(const QPainter &painter)
{
    const int kind = painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
    const QTransform t = painter.deviceTransform();
    return (kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image)
           && t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

QString CardPixmaps::sizeKey(const QSize &size, qreal ratio)
{
    return QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@' + numberKey(ratio);
}

QString CardPixmaps::numberKey(qreal n)
{
    const int whole = int(n);
    // A whole ratio is written as an integer; others keep 17 significant digits, so two different
    // ratios never share a key.
    return whole == n ? QString::number(whole) : QString::number(n, 'g', 17);
}

bool CardPixmaps::holds(const QPainter &painter, const QRect &cell, const QString &key, const QColor &ground) const
{
    const QString full = fullKey(painter, cell, key, ground);
    // Uncacheable painting never holds a card.
    return !full.isEmpty() && m_cache.contains(full);
}

namespace {
QImage::Format cardFormat(const QColor &ground)
{
    // The format and fill a pixmap's are (one filled opaque has no alpha),
    // so the pixels are the same, and an opaque card shows as a copy.
    return CardPixmaps::isOpaqueGround(ground) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
}

qint64 kilobytesOf(const QImage &image)
{
    // Four bytes per pixel, in kilobytes, never less than 1: an 800 by 202 image costs 631.
    return qMax<qint64>(1, qint64(image.width()) * image.height() * 4 / 1024);
}
} // namespace

QImage CardPixmaps::render(const QSize &size, qreal ratio, const Start &start, const PaintCard &paintCard,
                           const QColor &ground, QImage into)
{
    const bool onGround = isOpaqueGround(ground);
    // Pixel size rounds up: 400 by 101 at 1.25 becomes 500 by 127.
    const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    QImage image = std::move(into);
    // The image passed in is reused only if it matches in size and format and shares its data with
    // no other image, so painting it does not copy; otherwise a new one is made.
    if (image.size() != pixels || image.format() != cardFormat(ground) || !image.isDetached())
        image = QImage(pixels, cardFormat(ground));
    image.setDevicePixelRatio(ratio);
    // An opaque ground is filled in, matching what direct painting draws first; other cards start
    // transparent.
    image.fill(onGround ? ground : QColor(Qt::transparent));
    QPainter p(&image);
    p.setFont(start.font);
    p.setPen(start.pen);
    p.setBrush(start.brush);
    p.setRenderHints(start.hints);
    // The card paints in logical coordinates from the origin; the image's device pixel ratio
    // scales it.
    paintCard(p, QRect(QPoint(0, 0), size));
    p.end();
    return image;
}

void CardPixmaps::keep(const QString &full, QImage image)
{
    const qint64 cost = kilobytesOf(image);
    // The cache owns the entry from here and may evict older cards to fit its cost.
    m_cache.insert(full, new Kept{std::move(image), this}, cost);
}

void CardPixmaps::spare(QImage image)
{
    const qint64 cost = kilobytesOf(image);
    // A null or shared image is not kept, nor one that would push the spares' total past the
    // cache's limit.
    if (image.isNull() || !image.isDetached() || m_spareKilobytes + cost > m_cache.maxCost())
        return;
    m_spareKilobytes += cost;
    m_spares.push_back(std::move(image));
}

QImage CardPixmaps::takeSpare(const QSize &size, const QColor &ground)
{
    // Spares that do not match are let go on the way; with none left the empty image makes render
    // allocate.
    while (!m_spares.empty()) {
        QImage image = std::move(m_spares.back());
        m_spares.pop_back();
        m_spareKilobytes -= kilobytesOf(image);
        if (image.size() == size && image.format() == cardFormat(ground))
            return image;
    }
    return {};
}

void CardPixmaps::prepareSpares(const QSize &cell, qreal ratio, const QColor &ground)
{
    if (cell.isEmpty() || ratio <= 0)
        return;
    const QSize pixels(qCeil(cell.width() * ratio), qCeil(cell.height() * ratio));
    // The same cost kilobytesOf gives an image of this size.
    const qint64 cost = qMax<qint64>(1, qint64(pixels.width()) * pixels.height() * 4 / 1024);
    // Spares of another size or ground would be let go at the next card anyway.
    std::erase_if(m_spares, [&](const QImage &image) {
        const bool other = image.size() != pixels || image.format() != cardFormat(ground);
        if (other)
            m_spareKilobytes -= kilobytesOf(image);
        return other;
    });
    // Allocates spares until cards and spares together would pass the cache's limit, stopping
    // early if an allocation fails.
    while (m_cache.totalCost() + m_spareKilobytes + cost <= m_cache.maxCost()) {
        QImage image(pixels, cardFormat(ground));
        if (image.isNull())
            break;
        m_spareKilobytes += kilobytesOf(image);
        m_spares.push_back(std::move(image));
    }
}

namespace {
// The image at `at` but for `skipped` (both in logical pixels): the strips
// above, beside and below it.
void drawImageBut(QPainter &painter, const QPoint &at, const QImage &image, const QRect &skipped)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect whole(at, (QSizeF(image.size()) / ratio).toSize());
    const QRect hole = skipped & whole;
    // Only where the strips are whole pixels of the image.
    if (hole.isEmpty() || ratio != qRound(ratio)) {
        painter.drawImage(at, image);
        return;
    }
    // Top and bottom strips span the full width, the side strips only the hole's height. For a 100
    // by 50 image with a hole at (60, 10) of 30 by 20: top 100 by 10, left 60 by 20, right 10 by
    // 20, bottom 100 by 20.
    const QRect strips[] = {QRect(whole.left(), whole.top(), whole.width(), hole.top() - whole.top()),
                            QRect(whole.left(), hole.top(), hole.left() - whole.left(), hole.height()),
                            QRect(hole.right() + 1, hole.top(), whole.right() - hole.right(), hole.height()),
                            QRect(whole.left(), hole.bottom() + 1, whole.width(), whole.bottom() - hole.bottom())};
    for (const QRect &strip : strips)
        if (!strip.isEmpty()) {
            // Strips are in logical pixels relative to the image and scaled by the ratio to pick
            // source pixels.
            const QRect source = strip.translated(-at);
            painter.drawImage(strip, image,
                              QRect(qRound(source.x() * ratio), qRound(source.y() * ratio), qRound(source.width() * ratio),
                                    qRound(source.height() * ratio)));
        }
}
} // namespace

void CardPixmaps::paint(QPainter &painter, const QRect &cell, const QString &key, const PaintCard &paintCard,
                        const QColor &ground, const QRect &paintedOver)
{
    const QString full = fullKey(painter, cell, key, ground);
    if (full.isEmpty()) {
        // Uncacheable: painted straight onto the painter, with the same ground a cached image
        // would have been filled with.
        if (isOpaqueGround(ground))
            painter.fillRect(cell, ground);
        painter.save();
        painter.translate(cell.topLeft());
        paintCard(painter, QRect(QPoint(0, 0), cell.size()));
        painter.restore();
        return;
    }
    const Kept *card = m_cache.object(full);
    if (!card) {
        const qreal ratio = painter.deviceTransform().m11();
        const QSize pixels(qCeil(cell.width() * ratio), qCeil(cell.height() * ratio));
        // The card starts from the state the view's painter had.
        QImage fresh = render(cell.size(), ratio, Start::of(painter), paintCard, ground, takeSpare(pixels, ground));
        const qint64 cost = kilobytesOf(fresh);
        // A card larger than the whole cache would be dropped as soon as it was inserted, so it is
        // drawn once and not kept.
        if (cost > m_cache.maxCost()) {
            painter.drawImage(cell.topLeft(), fresh);
            return;
        }
        keep(full, std::move(fresh));
        // Fetched again, as insertion hands ownership to the cache.
        card = m_cache.object(full);
    }
    drawImageBut(painter, cell.topLeft(), card->image, paintedOver);
}

void CardPixmaps::paintAhead(const QPainter &like, const QList<Ahead> &cards, const QColor &ground)
{
    struct Job
    {
        QString full;
        Ahead card;
        QImage image; // a spare to paint into, then the card
    };
    // Shared with the helpers. A helper paints only while the batch is open;
    // the window's thread closes it once it has taken the last job and waits
    // for the helpers still painting: none is left in a card's painter, which
    // may use what its caller owns, once paintAhead returns. One that starts
    // late finds the batch closed and touches nothing else.
    struct Batch
    {
        std::vector<std::unique_ptr<Job>> jobs;
        qreal ratio = 1;
        Start start;
        QColor ground;
        std::atomic<size_t> next{0};
        std::mutex mutex;
        std::condition_variable left;
        int helping = 0;
        bool closed = false;
        // Paints free jobs until none is left.
        void work()
        {
            // fetch_add hands each index to exactly one thread; a thread stops at the first index
            // past the end.
            for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
                Job &job = *jobs[i];
                job.image = render(job.card.cell.size(), ratio, start, job.card.paint, ground, std::move(job.image));
                // The card's extra callback runs on whichever thread painted it, right after its
                // render.
                if (job.card.alsoAhead)
                    job.card.alsoAhead();
            }
        }
        void help()
        {
            {
                std::lock_guard lock(mutex);
                // A helper that starts after close returns without touching any job.
                if (closed)
                    return;
                ++helping;
            }
            work();
            std::lock_guard lock(mutex);
            if (--helping == 0)
                left.notify_all();
        }
        void close()
        {
            std::unique_lock lock(mutex);
            // Once closed, no new helper can join; the wait ends when every joined helper has
            // finished its last card.
            closed = true;
            left.wait(lock, [this] { return helping == 0; });
        }
    };
    // Shared with the queued tasks, so a task that runs after paintAhead has returned still finds
    // a live batch.
    auto batch = std::make_shared<Batch>();
    qint64 kilobytes = 0;
    for (const Ahead &card : cards) {
        const QString full = fullKey(like, card.cell, card.key, ground);
        // Skips cards that cannot be cached, are cached already, or repeat a key earlier in this
        // batch.
        if (full.isEmpty() || m_cache.contains(full)
            || std::any_of(batch->jobs.cbegin(), batch->jobs.cend(), [&](const auto &j) { return j->full == full; }))
            continue;
        // No more than the cache keeps, or the first would be gone before they show.
        kilobytes += qint64(card.cell.width()) * card.cell.height() * 4 / 1024;
        if (kilobytes > m_cache.maxCost())
            break;
        auto job = std::make_unique<Job>();
        job->full = full;
        job->card = card;
        batch->jobs.push_back(std::move(job));
    }
    if (batch->jobs.empty())
        return;
    batch->ratio = like.deviceTransform().m11();
    batch->start = Start::of(like);
    batch->ground = ground;
    for (const auto &job : batch->jobs) {
        const QSize size = job->card.cell.size();
        // Each job starts with a spare of its pixel size when one is left.
        job->image = takeSpare(QSize(qCeil(size.width() * batch->ratio), qCeil(size.height() * batch->ratio)), ground);
    }
    // The calling thread takes a share, so one job starts no helper, and five jobs with at most
    // three threads start three.
    const int helpers = int(std::min<size_t>(size_t(aheadPool().maxThreadCount()), batch->jobs.size() - 1));
    for (int h = 0; h < helpers; ++h)
        aheadPool().start([batch] { batch->help(); });
    // The window's thread paints too, and waits only for the cards helpers
    // are in the middle of.
    batch->work();
    batch->close();
    // Stored only after every helper is done, on the calling thread, so the cache is changed from
    // one thread only.
    for (const auto &job : batch->jobs)
        keep(job->full, std::move(job->image));
    batch->jobs.clear(); // the callers' painters go here, on the window's thread
}

QList<std::pair<QModelIndex, QRect>> CardPixmaps::shownFrom(const QAbstractItemView &view, const QModelIndex &index,
                                                             int most)
{
    QList<std::pair<QModelIndex, QRect>> cells;
    // Walks down from index, skipping rows that miss the viewport, until a row starts below it,
    // the model ends or `most` cells are collected.
    const QRect shown = view.viewport()->rect();
    const int rows = index.model()->rowCount(index.parent());
    for (int row = index.row(); row < rows && cells.size() < most; ++row) {
        const QModelIndex at = index.siblingAtRow(row);
        const QRect cell = view.visualRect(at);
        if (cell.top() > shown.bottom())
            break;
        if (cell.intersects(shown))
            cells.append({at, cell});
    }
    return cells;
}

QPixmap CardPixmaps::part(const QString &name, const QSize &size, const QPainter &onto,
                          const std::function<void(QPainter &)> &draw)
{
    // The ratio comes from the target's device; with no device it is 1.
    const qreal ratio = onto.device() ? onto.device()->devicePixelRatioF() : 1;
    const QString key = QStringLiteral("part:") + name + u':' + sizeKey(size, ratio);
    QPixmap pixmap;
    // Found in the global pixmap cache under "part:", the name, size and ratio; otherwise drawn
    // once, antialiased, on a transparent ground and inserted.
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

QImage CardPixmaps::partImage(const QString &name, const QSize &size, const QPainter &onto,
                              const std::function<void(QPainter &)> &draw)
{
    return partImage(name, size, onto.device() ? onto.device()->devicePixelRatioF() : 1, draw);
}

QImage CardPixmaps::partImage(const QString &name, const QSize &size, qreal ratio,
                              const std::function<void(QPainter &)> &draw)
{
    // One image cache for every thread, behind a mutex, costed in kilobytes like the cards.
    static QMutex guard;
    static QCache<QString, QImage> kept(8 * 1024);
    const QString key = name + u':' + sizeKey(size, ratio);
    {
        QMutexLocker lock(&guard);
        if (const QImage *found = kept.object(key))
            return *found;
    }
    // Drawn outside the lock, so two threads may both draw a missing part; the later insert
    // replaces the earlier.
    QImage image(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    QMutexLocker lock(&guard);
    // The cache keeps its own copy; the caller gets the image that was drawn.
    kept.insert(key, new QImage(image), qMax(1, int(qint64(image.width()) * image.height() * 4 / 1024)));
    return image;
}
