/*
 * Fetches pictures by HTTP through one shared network manager with a disk cache, decodes them on a
 * pool of two threads, and keeps decoded pixmaps in a memory cache keyed by place and address.
 * Each address in transit has one Flight holding the places wanted, the waiters and, once fetched,
 * the bytes. Data runs start, finish, decodeFor, decoded, and decoded drops the flight when
 * nothing is left in it. Failed addresses stay in m_failed until forget(). picture() only warms
 * the cache; fetch() answers with a pixmap, fetchBytes() with raw bytes.
 */
#include "PictureCache.h"

#include "HttpClient.h"
#include "StandardFolders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>

#include <algorithm>
#include <atomic>

namespace {
// Bytes at 4 per pixel, at least 1: a 512×512 pixmap costs 1,048,576 against memoryBudget.
qint64 costOf(const QPixmap &p)
{
    return qMax<qint64>(1, qint64(p.width()) * p.height() * 4);
}

// Checked against the size the header reports, before any pixels are read; the area is computed in
// 64 bits so it cannot overflow.
bool withinBounds(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= PictureCache::maxSide
           && size.height() <= PictureCache::maxSide && qint64(size.width()) * size.height() <= PictureCache::maxPixels;
}

constexpr PictureCache::Place allPlaces[] = {PictureCache::Place::Logo, PictureCache::Place::Tile,
                                             PictureCache::Place::Photo};
} // namespace

// The longest side kept for each place; the return after the switch covers values outside the
// enum.
int PictureCache::sideOf(Place place)
{
    switch (place) {
    case Place::Logo:
        return 512; // cards, avatars, product cells: a few hundred pixels at most
    case Place::Tile:
        return 768;
    case Place::Photo:
        return 2048; // a whole window
    }
    return 512;
}

QNetworkAccessManager &PictureCache::manager()
{
    // Built once and never deleted; it refuses redirects and gets a 200 MiB disk cache only when a
    // cache folder is known.
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager;
        HttpClient::refuseRedirects(*m);
        const QString dir = StandardFolders::cache();
        if (!dir.isEmpty()) {
            auto *cache = new QNetworkDiskCache(m);
            cache->setCacheDirectory(dir + QStringLiteral("/images"));
            cache->setMaximumCacheSize(200LL * 1024 * 1024);
            m->setCache(cache);
        }
        return m;
    }();
    return *manager;
}

PictureCache &PictureCache::instance()
{
    static PictureCache *cache = new PictureCache;
    return *cache;
}

PictureCache::PictureCache()
{
    m_pictures.setMaxCost(memoryBudget);
    // At most two decodes run at once.
    m_pool.setMaxThreadCount(2);
}

namespace {
// Atomic because decode() runs on pool threads.
std::atomic<int> readsAll{0}, readsOnWindow{0};
} // namespace

int PictureCache::pixelReads()
{
    return readsAll;
}

int PictureCache::pixelReadsOnWindowThread()
{
    return readsOnWindow;
}

QImage PictureCache::decode(const QByteArray &bytes, int side)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!withinBounds(size))
        return {};
    if (size.width() > side || size.height() > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    ++readsAll;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        ++readsOnWindow;
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Some formats ignore the scaled size, so the result is shrunk again if needed.
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // In the form the screen paints, so the window's thread only wraps it.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

bool PictureCache::looksLikePicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    return reader.canRead() && withinBounds(reader.size());
}

QString PictureCache::keyOf(const QUrl &url, Place place)
{
    // The place number leads the key, so each place of one address has its own entry.
    return QString::number(int(place)) + u' ' + url.toString(QUrl::FullyEncoded);
}

QPixmap PictureCache::cached(const QUrl &url, Place place) const
{
    const QPixmap *p = m_pictures.object(keyOf(url, place));
    return p ? *p : QPixmap();
}

// Warms the cache for files named more than once, most used first: with a,a,b,c,c,c and most 1
// only c is asked for; ties come in no set order.
void PictureCache::askForShared(const QStringList &files, const std::function<QUrl(const QString &)> &address,
                                int most)
{
    QHash<QString, int> uses;
    for (const QString &file : files)
        if (!file.isEmpty())
            ++uses[file];
    QList<std::pair<int, QString>> shared;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        if (it.value() > 1)
            shared.append({it.value(), it.key()});
    std::sort(shared.begin(), shared.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype k = 0; k < std::min<qsizetype>(shared.size(), most); ++k)
        if (const QUrl url = address(shared[k].second); !url.isEmpty())
            (void)picture(url);
}

QPixmap PictureCache::picture(const QUrl &url, Place place)
{
    if (const QPixmap *p = m_pictures.object(keyOf(url, place)))
        return *p;
    // A failed address is not fetched again until forget().
    if (!url.isValid() || url.isEmpty() || m_failed.contains(url))
        return {};
    // Read before operator[] inserts the flight. A place already wanted does nothing; with the
    // bytes already here only this place is decoded; otherwise the download starts.
    const bool onItsWay = m_flights.contains(url);
    Flight &f = m_flights[url];
    if (f.places.contains(int(place)))
        return {};
    f.places.insert(int(place));
    if (!onItsWay)
        start(url);
    else if (f.fetched)
        decodeFor(url, place);
    return {};
}

void PictureCache::fetch(const QUrl &url, const QObject *context, std::function<void(const QPixmap &)> done, Place place)
{
    if (const QPixmap *p = m_pictures.object(keyOf(url, place))) {
        done(*p);
        return;
    }
    if (!url.isValid() || url.isEmpty() || m_failed.contains(url)) {
        done(QPixmap());
        return;
    }
    const bool onItsWay = m_flights.contains(url);
    Flight &f = m_flights[url];
    // The waiter is added even when its place is already wanted, so it is answered when that
    // decode lands; a cache hit above answers before fetch returns.
    f.waiters.append({QPointer<const QObject>(context), std::move(done), {}, place});
    const bool wanted = f.places.contains(int(place));
    f.places.insert(int(place));
    if (!onItsWay)
        start(url);
    else if (f.fetched && !wanted)
        decodeFor(url, place);
}

void PictureCache::fetchBytes(const QUrl &url, const QObject *context,
                              std::function<void(const QByteArray &, const QString &)> done)
{
    const auto it = m_flights.constFind(url);
    if (it != m_flights.constEnd() && it->fetched) {
        // The bytes are here, held for a decode still under way.
        const QByteArray bytes = it->bytes;
        QPointer<const QObject> alive(context);
        // Queued, so the answer always comes after fetchBytes returns, and only while context
        // lives.
        QMetaObject::invokeMethod(
            this, [alive, bytes, done] {
                if (alive)
                    done(bytes, {});
            },
            Qt::QueuedConnection);
        return;
    }
    const bool onItsWay = it != m_flights.constEnd();
    // The place is not read for a bytes waiter: decoded() skips waiters that want bytes.
    m_flights[url].waiters.append({QPointer<const QObject>(context), {}, std::move(done), Place::Logo});
    if (!onItsWay)
        start(url);
}

// Clears every place's memory entry and the failure mark; the disk cache and any flight under way
// are untouched.
void PictureCache::forget(const QUrl &url)
{
    for (Place place : allPlaces)
        m_pictures.remove(keyOf(url, place));
    m_failed.remove(url);
}

void PictureCache::start(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty() || !m_addressCheck || !m_addressCheck(url)) {
        // Nothing goes to an address that is not one of our servers'.
        QMetaObject::invokeMethod(
            this, [this, url] { finish(url, {}, QStringLiteral("not an address of the configured server")); },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // With manual redirects a 3xx reply is a non-200 status and so a failure.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    HttpClient::track(manager().get(req), std::nullopt, m_sizeLimit, this, [this, url](const HttpResult &r) {
        if (!r.arrived())
            finish(url, {}, r.errorText);
        else if (r.status != 200)
            finish(url, {}, QStringLiteral("HTTP %1").arg(r.status));
        else
            finish(url, r.body, {});
    });
}

void PictureCache::finish(const QUrl &url, const QByteArray &bytes, const QString &error)
{
    const auto it = m_flights.find(url);
    if (it == m_flights.end())
        return;
    Flight &f = *it;
    QList<Waiter> pictureWaiters;
    // Bytes waiters are answered first; picture waiters are kept for the decode.
    const QList<Waiter> waiters = std::exchange(f.waiters, {});
    for (const Waiter &w : waiters) {
        if (!w.bytesDone) {
            pictureWaiters.append(w);
        } else if (w.context) {
            w.bytesDone(error.isEmpty() ? bytes : QByteArray(), error);
        }
    }
    // A callback above may have asked for more of this address.
    Flight &g = m_flights[url];
    g.waiters = pictureWaiters + g.waiters;
    // On an error, or when no picture is wanted, the flight ends: the remaining picture waiters
    // get a null pixmap and only an error marks the address failed.
    if (!error.isEmpty() || g.places.isEmpty()) {
        if (!error.isEmpty())
            m_failed.insert(url);
        const Flight done = m_flights.take(url);
        for (const Waiter &w : done.waiters)
            if (w.context && w.done)
                w.done(QPixmap());
        emit arrived(url);
        return;
    }
    g.fetched = true;
    g.bytes = bytes;
    for (Place place : allPlaces)
        if (g.places.contains(int(place)))
            decodeFor(url, place);
}

// The decoding set stops a second decode of one place; the result comes back to this object's
// thread through a queued call.
void PictureCache::decodeFor(const QUrl &url, Place place)
{
    Flight &f = m_flights[url];
    if (f.decoding.contains(int(place)))
        return;
    f.decoding.insert(int(place));
    ++m_decodes;
    const QByteArray bytes = f.bytes;
    const int side = sideOf(place);
    m_pool.start([this, url, place, bytes, side] {
        const QImage image = decode(bytes, side);
        QMetaObject::invokeMethod(this, [this, url, place, image] { decoded(url, place, image); }, Qt::QueuedConnection);
    });
}

void PictureCache::decoded(const QUrl &url, Place place, const QImage &image)
{
    const auto it = m_flights.find(url);
    if (it == m_flights.end())
        return;
    QPixmap pixmap;
    // A picture that will not decode marks the whole address failed, and its waiters get a null
    // pixmap.
    if (image.isNull()) {
        m_failed.insert(url);
    } else {
        pixmap = QPixmap::fromImage(image);
        m_pictures.insert(keyOf(url, place), new QPixmap(pixmap), costOf(pixmap));
    }
    QList<Waiter> mine;
    Flight &f = *it;
    for (auto w = f.waiters.begin(); w != f.waiters.end();) {
        if (w->place == place && !w->bytesDone) {
            mine.append(*w);
            w = f.waiters.erase(w);
        } else {
            ++w;
        }
    }
    f.decoding.remove(int(place));
    f.places.remove(int(place));
    // The flight, and its bytes, stay while other places are wanted, decoding or waited on.
    if (f.places.isEmpty() && f.decoding.isEmpty() && f.waiters.isEmpty())
        m_flights.remove(url);
    // Waiters are called after the bookkeeping, so one that asks again finds consistent state.
    for (const Waiter &w : mine)
        if (w.context && w.done)
            w.done(pixmap);
    emit arrived(url);
}
