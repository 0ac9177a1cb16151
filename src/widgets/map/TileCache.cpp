/*
 * Keeps decoded map tiles in a bounded in-memory QCache keyed by address, backed by a disk folder
 * and the tile server. A load runs load, then a pool job reading the disk, then readDone; on a
 * miss it runs fetch, then fetched, then a pool job that decodes and writes, then finish. Pool
 * jobs post their results back with queued invokeMethod, so m_loads, m_memory and m_failedAt are
 * touched only on the object's own thread. Each pending address has one Load, whose context object
 * scopes its HTTP request and is deleted by finish, release or the destructor. Askers are watched
 * for destruction, and failures are timestamped so retries are throttled.
 */
#include "TileCache.h"

#include "HttpClient.h"
#include "StandardFolders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace {
// Decoded tiles kept in memory, in bytes: about 600 tiles of 256 x 256.
constexpr qint64 memoryBudget = 160LL * 1024 * 1024;
// Tiles on disk: trimmed to this, oldest first, when a cache opens.
constexpr qint64 diskBudget = 300LL * 1024 * 1024;
// A tile on disk older than this is asked for again.
constexpr qint64 diskMaxAgeSeconds = 7LL * 24 * 3600;

qint64 now()
{
    // Built once, on the first call, so values are milliseconds since then on a monotonic clock;
    // m_failedAt stores and compares only these values, so wall-clock changes do not affect the
    // retry wait.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// In the form the screen paints, made on the worker, so turning the tile
// into a pixmap on the window's thread copies nothing: a burst of arriving
// tiles then costs a frame little.
QImage forPainting(const QImage &image)
{
    if (image.isNull())
        return image;
    // Pictures with alpha become premultiplied ARGB32; all others become RGB32.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// Atomic because decodeTile runs on both pool threads at once.
std::atomic<int> tileReads{0}, tileReadsOnWindow{0};

// Measured from its header first: a tile beyond the bound is not decoded.
QImage decodeTile(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // QImageReader::size reads only the header, so a picture that is invalid, empty, or wider or
    // taller than 512 is refused before any pixels are decoded; a 1024 x 1024 image returns null
    // here without being read.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > TileCache::maxTileSide
        || size.height() > TileCache::maxTileSide)
        return {};
    // Counted only after the header check passes, so refused pictures are not counted as reads.
    ++tileReads;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        ++tileReadsOnWindow;
    const QImage image = reader.read();
    // The decoded result is checked again, so a picture beyond the bound is dropped even when its
    // header passed.
    if (image.width() > TileCache::maxTileSide || image.height() > TileCache::maxTileSide)
        return {};
    return forPainting(image);
}

QImage readTile(const QString &path)
{
    const QFileInfo info(path);
    // Age comes from the file's modification time, and older than 604,800 seconds counts as
    // missing. The load then falls through to fetch, whose write gives the file a fresh time.
    if (!info.exists() || info.lastModified().secsTo(QDateTime::currentDateTime()) > diskMaxAgeSeconds)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QImage image = decodeTile(file.readAll());
    file.close();
    // Null covers both an oversized picture and undecodable bytes, so neither is read again from
    // disk.
    if (image.isNull())
        QFile::remove(path); // not a tile within the bound: asked for again
    return image;
}

void writeTile(const QString &path, const QByteArray &bytes)
{
    // The two-character subfolder from diskPath may not exist yet. QSaveFile writes to a temporary
    // file and commit replaces the target, so a short write leaves no partial tile.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

void trimFolder(const QString &folder)
{
    struct Entry
    {
        QString path;
        qint64 size;
        QDateTime modified;
    };
    QList<Entry> entries;
    qint64 total = 0;
    // Walks every subfolder and sums the file sizes.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.append({info.filePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    // At or under 300 MB nothing is removed.
    if (total <= diskBudget)
        return;
    // Oldest modification first, the same time readTile uses to judge age.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.modified < b.modified; });
    for (const Entry &e : entries) {
        // Trims down to 90% of the budget, not just under it. A 310 MB folder loses its oldest
        // files until at most 270 MB remain, so a small overshoot does not trim again at the next
        // opening.
        if (total <= diskBudget * 9 / 10)
            break;
        // A file that cannot be removed is passed over and still counts toward the total.
        if (QFile::remove(e.path))
            total -= e.size;
    }
}
} // namespace

// One per address being loaded, shared by all maps that asked for it.
struct TileCache::Load
{
    QObject *context = nullptr; // the request's life: deleting it abandons the request
    // Each asker appears once; load checks for it before appending.
    QList<QObject *> askers;
};

TileCache::TileCache(const QString &diskFolder, QObject *parent)
    : QObject(parent), m_folder(diskFolder), m_http(new HttpClient(this))
{
    // The cost is in bytes (width x height x 4 in finish), so a 256 x 256 tile costs 262,144 of
    // the 167,772,160.
    m_memory.setMaxCost(memoryBudget);
    m_pool.setMaxThreadCount(2);
    // An empty folder means memory and network only, since diskPath then returns an empty path.
    if (!m_folder.isEmpty()) {
        const QString folder = m_folder;
        // The folder is captured by value, so the trim job does not read the object's members.
        m_pool.start([folder] { trimFolder(folder); });
    }
}

TileCache::~TileCache()
{
    // The disk jobs post back to this object; none may outlive it.
    m_pool.waitForDone();
    for (Load *load : std::as_const(m_loads)) {
        // Deleting the context abandons that load's HTTP request.
        delete load->context;
        delete load;
    }
}

TileCache &TileCache::shared()
{
    // Created on first use and never deleted, so it lasts for the whole process; an empty cache
    // root gives a cache with no disk layer.
    static TileCache *cache = [] {
        const QString root = StandardFolders::cache();
        return new TileCache(root.isEmpty() ? QString() : root + QStringLiteral("/tiles"));
    }();
    return *cache;
}

QPixmap TileCache::find(const QString &url) const
{
    if (const QPixmap *p = m_memory.object(url))
        return *p;
    return {};
}

QString TileCache::diskPath(const QString &url) const
{
    if (m_folder.isEmpty())
        return {};
    // The SHA-1 hex of the address is 40 characters, and its first two name the subfolder,
    // spreading files over up to 256 folders; a hash starting "ab" goes to folder/ab/<hash>.tile.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + u'/' + QString::fromLatin1(hash.left(2)) + u'/' + QString::fromLatin1(hash) + QStringLiteral(".tile");
}

void TileCache::load(const QString &url, QObject *asker)
{
    // Already in memory: nothing is started and the asker is not recorded.
    if (m_memory.contains(url))
        return;
    // The set keeps each asker to one destroyed connection, however many tiles it asks for.
    if (!m_watchedAskers.contains(asker)) {
        m_watchedAskers.insert(asker);
        connect(asker, &QObject::destroyed, this, [this, asker] { forgetAsker(asker); });
    }
    // A load already under way only gains the asker.
    if (Load *load = m_loads.value(url)) {
        if (!load->askers.contains(asker))
            load->askers.append(asker);
        return;
    }
    const auto failed = m_failedAt.constFind(url);
    // Within 15,000 ms of a failure the call returns without recording the asker. A failure at
    // 1,000 ms blocks asks at 10,000 ms (9,000 < 15,000), and an ask at 17,000 ms starts a new
    // load.
    if (failed != m_failedAt.constEnd() && now() - *failed < retryAfterFailureMs)
        return;
    auto *load = new Load;
    load->context = new QObject(this);
    load->askers.append(asker);
    // Registered before any disk or network work, so asks that come meanwhile join this load.
    m_loads.insert(url, load);
    const QString path = diskPath(url);
    if (path.isEmpty()) {
        fetch(url);
        return;
    }
    // The disk read and decode run off the window thread. The destructor's waitForDone means no
    // job outlives `this`.
    m_pool.start([this, url, path] {
        const QImage image = readTile(path);
        QMetaObject::invokeMethod(this, [this, url, image] { readDone(url, image); }, Qt::QueuedConnection);
    });
}

void TileCache::readDone(const QString &url, const QImage &image)
{
    if (!image.isNull()) {
        finish(url, image);
        return;
    }
    // Only fetches if the load still exists; a release during the disk read removed it, so no
    // request is made.
    if (m_loads.contains(url))
        fetch(url);
}

void TileCache::fetch(const QString &url)
{
    Load *load = m_loads.value(url);
    if (!load)
        return;
    // The request lives as long as load->context, and replies are capped at 4 MiB. A reply that
    // never arrived is passed on as status 0, which fetched treats as a failure.
    m_http->get(QUrl(url), replyLimitBytes, load->context,
                [this, url](const HttpResult &r) { fetched(url, r.arrived() ? r.status : 0, r.body); });
}

int TileCache::pixelReads()
{
    return tileReads;
}

int TileCache::pixelReadsOnWindowThread()
{
    return tileReadsOnWindow;
}

void TileCache::fetched(const QString &url, int status, const QByteArray &bytes)
{
    // Anything but a 200 with a body is a failure and starts the 15-second wait.
    if (status != 200 || bytes.isEmpty()) {
        finish(url, QImage());
        return;
    }
    const QString path = diskPath(url);
    // Decoding runs on the pool. The raw bytes are written only when they decode within the bound,
    // so the disk keeps only usable tiles.
    m_pool.start([this, url, path, bytes] {
        const QImage image = decodeTile(bytes);
        if (!image.isNull() && !path.isEmpty())
            writeTile(path, bytes);
        QMetaObject::invokeMethod(this, [this, url, image] { finish(url, image); }, Qt::QueuedConnection);
    });
}

void TileCache::finish(const QString &url, const QImage &image)
{
    const bool ok = !image.isNull();
    if (ok) {
        auto *pixmap = new QPixmap(QPixmap::fromImage(image));
        // Cost is width x height x 4 bytes, at least 1: 262,144 for 256 x 256 and 1,048,576 for
        // 512 x 512.
        m_memory.insert(url, pixmap, qMax<qint64>(1, qint64(pixmap->width()) * pixmap->height() * 4));
        // A success clears any earlier failure, so the next failure starts a fresh wait.
        m_failedAt.remove(url);
    } else {
        m_failedAt.insert(url, now());
    }
    // The load may already be gone after a release; take then returns null and nothing is deleted.
    if (Load *load = m_loads.take(url)) {
        delete load->context;
        delete load;
    }
    // Emitted on every finish, even when every asker released the tile meanwhile.
    emit arrived(url, ok);
}

void TileCache::release(const QString &url, QObject *asker)
{
    Load *load = m_loads.value(url);
    if (!load)
        return;
    load->askers.removeAll(asker);
    // While another asker remains, the load and its request continue.
    if (!load->askers.isEmpty())
        return;
    // The last asker left: deleting the context abandons the request. A disk job already running
    // still posts readDone, which then finds no load and does not fetch.
    m_loads.remove(url);
    delete load->context;
    delete load;
}

// Called when an asker is destroyed. The keys are copied first because release removes entries
// from m_loads during the loop.
void TileCache::forgetAsker(QObject *asker)
{
    m_watchedAskers.remove(asker);
    const QStringList urls = m_loads.keys();
    for (const QString &url : urls)
        release(url, asker);
}

void TileCache::clearMemory()
{
    m_memory.clear();
    // Failures are cleared too, so the next load of a failed address starts at once.
    m_failedAt.clear();
}

void TileCache::waitForDisk()
{
    // Waits for every pool job, the startup trim included; their queued results still need the
    // event loop to be delivered.
    m_pool.waitForDone();
}
