#include "CardPixmaps.h"

#include <QMutex>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmapCache>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {
// Threads that paint cards ahead. Kept alive, so each keeps its fonts and
// glyphs loaded from one batch to the next.
QThreadPool &aheadPool()
{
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
    const QTransform device = painter.deviceTransform();
    const int kind = painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
    const bool screen = kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image;
    const qreal ratio = device.m11();
    const QPointF corner = device.map(QPointF(cell.topLeft()));
    const bool whole = qFuzzyCompare(corner.x(), qRound(corner.x())) && qFuzzyCompare(corner.y(), qRound(corner.y()));
    if (!screen || cell.isEmpty() || device.type() > QTransform::TxScale || ratio <= 0
        || !qFuzzyCompare(ratio, device.m22()) || !whole)
        return {};
    QString full = key + QStringLiteral("@%1x%2@%3").arg(cell.width()).arg(cell.height()).arg(ratio);
    if (ground.isValid() && ground.alpha() == 255)
        full += u'@' + ground.name();
    return full;
}

bool CardPixmaps::holds(const QPainter &painter, const QRect &cell, const QString &key) const
{
    const QString full = fullKey(painter, cell, key, QColor());
    return !full.isEmpty() && m_cache.contains(full);
}

QImage CardPixmaps::render(const QSize &size, qreal ratio, const Start &start, const PaintCard &paintCard)
{
    // The format and fill a transparent pixmap's are, so the pixels are the same.
    QImage image(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(start.font);
    p.setPen(start.pen);
    p.setBrush(start.brush);
    p.setRenderHints(start.hints);
    paintCard(p, QRect(QPoint(0, 0), size));
    p.end();
    return image;
}

void CardPixmaps::keep(const QString &full, QImage image)
{
    const int cost = qMax(1, int(qint64(image.width()) * image.height() * 4 / 1024));
    m_cache.insert(full, new QPixmap(QPixmap::fromImage(std::move(image))), cost);
}

void CardPixmaps::paint(QPainter &painter, const QRect &cell, const QString &key, const PaintCard &paintCard,
                        const QColor &ground)
{
    const QString full = fullKey(painter, cell, key, ground);
    if (full.isEmpty()) {
        painter.save();
        painter.translate(cell.topLeft());
        paintCard(painter, QRect(QPoint(0, 0), cell.size()));
        painter.restore();
        return;
    }
    const qreal ratio = painter.deviceTransform().m11();
    const bool onGround = ground.isValid() && ground.alpha() == 255;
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

void CardPixmaps::paintAhead(const QPainter &like, const QList<Ahead> &cards)
{
    struct Job
    {
        QString full;
        const Ahead *card;
        QImage image;
    };
    std::vector<Job> jobs;
    qint64 kilobytes = 0;
    for (const Ahead &card : cards) {
        const QString full = fullKey(like, card.cell, card.key, QColor());
        if (full.isEmpty() || m_cache.contains(full)
            || std::any_of(jobs.cbegin(), jobs.cend(), [&](const Job &j) { return j.full == full; }))
            continue;
        // No more than the cache keeps, or the first would be gone before they show.
        kilobytes += qint64(card.cell.width()) * card.cell.height() * 4 / 1024;
        if (kilobytes > m_cache.maxCost())
            break;
        jobs.push_back({full, &card, {}});
    }
    if (jobs.empty())
        return;
    const qreal ratio = like.deviceTransform().m11();
    const Start start = Start::of(like);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            Job &job = jobs[i];
            job.image = render(job.card->cell.size(), ratio, start, job.card->paint);
            if (job.card->alsoAhead)
                job.card->alsoAhead();
        }
    };
    // The window's thread paints too: on a busy machine the helpers may start late or not at all.
    struct Helper : QRunnable
    {
        std::function<void()> run_;
        QSemaphore *done;
        void run() override
        {
            run_();
            done->release();
        }
    };
    QSemaphore done;
    const int helpers = int(std::min<size_t>(size_t(aheadPool().maxThreadCount()), jobs.size() - 1));
    std::vector<std::unique_ptr<Helper>> started;
    for (int h = 0; h < helpers; ++h) {
        auto helper = std::make_unique<Helper>();
        helper->setAutoDelete(false);
        helper->run_ = work;
        helper->done = &done;
        aheadPool().start(helper.get());
        started.push_back(std::move(helper));
    }
    work();
    int waiting = 0;
    for (const auto &helper : started)
        if (!aheadPool().tryTake(helper.get())) // not taken: it started, and will be done soon
            ++waiting;
    done.acquire(waiting);
    for (Job &job : jobs)
        keep(job.full, std::move(job.image));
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

QImage CardPixmaps::partImage(const QString &name, const QSize &size, const QPainter &onto,
                              const std::function<void(QPainter &)> &draw)
{
    return partImage(name, size, onto.device() ? onto.device()->devicePixelRatioF() : 1, draw);
}

QImage CardPixmaps::partImage(const QString &name, const QSize &size, qreal ratio,
                              const std::function<void(QPainter &)> &draw)
{
    static QMutex guard;
    static QCache<QString, QImage> kept(8 * 1024);
    const QString key = QStringLiteral("%1:%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    {
        QMutexLocker lock(&guard);
        if (const QImage *found = kept.object(key))
            return *found;
    }
    QImage image(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    QMutexLocker lock(&guard);
    kept.insert(key, new QImage(image), qMax(1, int(qint64(image.width()) * image.height() * 4 / 1024)));
    return image;
}
