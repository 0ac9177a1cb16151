#pragma once

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// Pictures by web address for every screen, and the one door every picture
// fetch of the program goes through: one fetch per address at a time,
// through the disk cache (plain GET, no time-out, no header of our own),
// decoded once and kept in memory up to a bound, so a list of thousands of
// rows that share a logo fetches it once. A failed fetch is remembered until
// forget() so painted rows do not ask again on every paint.
//
// Only addresses that the address check accepts (the configured servers) are
// fetched; any other fails without a byte sent. Fetches follow the request
// rules of HttpClient: no redirect, a size limit.
class PictureCache : public QObject
{
    Q_OBJECT
public:
    static PictureCache &instance();

    using AddressCheck = std::function<bool(const QUrl &)>;
    // Until a check is set no address is fetched.
    void setAddressCheck(AddressCheck check) { m_addressCheck = std::move(check); }
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    // The picture if it has arrived; otherwise starts its fetch (once) and
    // gives a null pixmap. For painted rows: repaint on arrived().
    QPixmap picture(const QUrl &url);
    bool hasFailed(const QUrl &url) const { return m_failed.contains(url); }
    // Calls back with the picture (null when it cannot be had) while context lives.
    void fetch(const QUrl &url, const QObject *context, std::function<void(const QPixmap &)> done);
    // The picture's bytes as they came, to save or share them; asks again even
    // after a failure. `error` is empty when the bytes came with HTTP 200.
    void fetchBytes(const QUrl &url, const QObject *context,
                    std::function<void(const QByteArray &bytes, const QString &error)> done);
    // Drops what is known of an address (a picture replaced on the server).
    void forget(const QUrl &url);

    // The manager every picture request goes through.
    static QNetworkAccessManager &manager();

signals:
    void arrived(const QUrl &url); // also when the fetch failed

private:
    PictureCache();
    void start(const QUrl &url);
    void finish(const QUrl &url, const QByteArray &bytes, const QString &error);

    struct Waiter
    {
        QPointer<const QObject> context;
        std::function<void(const QPixmap &)> done;
        std::function<void(const QByteArray &, const QString &)> bytesDone;
    };
    QCache<QUrl, QPixmap> m_pictures;
    QSet<QUrl> m_failed;
    QHash<QUrl, QList<Waiter>> m_waiting; // fetches on their way
    AddressCheck m_addressCheck;
    qint64 m_sizeLimit = 32LL * 1024 * 1024;
};
