#include "PictureCache.h"

#include "HttpClient.h"
#include "StandardFolders.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>

namespace {
// Decoded pictures kept in memory, in bytes.
constexpr qint64 memoryBudget = 192LL * 1024 * 1024;

qint64 costOf(const QPixmap &p)
{
    return qMax<qint64>(1, qint64(p.width()) * p.height() * qMax(1, p.depth() / 8));
}
} // namespace

QNetworkAccessManager &PictureCache::manager()
{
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
}

QPixmap PictureCache::picture(const QUrl &url)
{
    if (const QPixmap *p = m_pictures.object(url))
        return *p;
    if (url.isValid() && !url.isEmpty() && !m_failed.contains(url) && !m_waiting.contains(url)) {
        m_waiting.insert(url, {});
        start(url);
    }
    return {};
}

void PictureCache::fetch(const QUrl &url, const QObject *context, std::function<void(const QPixmap &)> done)
{
    if (const QPixmap *p = m_pictures.object(url)) {
        done(*p);
        return;
    }
    if (!url.isValid() || url.isEmpty() || m_failed.contains(url)) {
        done(QPixmap());
        return;
    }
    const bool onItsWay = m_waiting.contains(url);
    m_waiting[url].append({QPointer<const QObject>(context), std::move(done), {}});
    if (!onItsWay)
        start(url);
}

void PictureCache::fetchBytes(const QUrl &url, const QObject *context,
                              std::function<void(const QByteArray &, const QString &)> done)
{
    const bool onItsWay = m_waiting.contains(url);
    m_waiting[url].append({QPointer<const QObject>(context), {}, std::move(done)});
    if (!onItsWay)
        start(url);
}

void PictureCache::forget(const QUrl &url)
{
    m_pictures.remove(url);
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
    QPixmap pixmap;
    if (error.isEmpty())
        pixmap.loadFromData(bytes);
    if (pixmap.isNull())
        m_failed.insert(url);
    else
        m_pictures.insert(url, new QPixmap(pixmap), costOf(pixmap));
    const QList<Waiter> waiters = m_waiting.take(url);
    for (const Waiter &w : waiters) {
        if (!w.context)
            continue;
        if (w.bytesDone)
            w.bytesDone(error.isEmpty() ? bytes : QByteArray(), error);
        else if (w.done)
            w.done(pixmap);
    }
    emit arrived(url);
}
