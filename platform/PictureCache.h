#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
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
// A picture is measured from its header before it is decoded: one beyond
// maxSide or maxPixels is refused, any other is decoded off the window's
// thread, scaled down at read time to the bound of the place that shows it,
// and kept at that size.
//
// Only addresses that the address check accepts (the configured servers) are
// fetched; any other fails without a byte sent. Fetches follow the request
// rules of HttpClient: no redirect, a size limit.
class PictureCache : public QObject
{
    Q_OBJECT
public:
    // Where a picture shows, and so the largest side it is kept at.
    enum class Place { Logo, Tile, Photo };
    static int sideOf(Place place);
    // Beyond these the picture is not decoded at all (the stand-in's bounds).
    static constexpr int maxSide = 4096;
    static constexpr qint64 maxPixels = 16777216;
    static constexpr qint64 memoryBudget = 192LL * 1024 * 1024;

    static PictureCache &instance();

    using AddressCheck = std::function<bool(const QUrl &)>;
    // Until a check is set no address is fetched.
    void setAddressCheck(AddressCheck check) { m_addressCheck = std::move(check); }
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    // The picture if it has arrived; otherwise starts its fetch (once) and
    // gives a null pixmap. For painted rows: repaint on arrived().
    QPixmap picture(const QUrl &url, Place place = Place::Logo);
    // Asks for the pictures that more than one of `files` names (the `most`
    // named most often), each at the address `address` gives it: a list whose
    // rows share a few pictures (their brand's) then has them before a key
    // first shows those rows, which are painted once instead of again when
    // the picture comes.
    void askForShared(const QStringList &files, const std::function<QUrl(const QString &)> &address, int most = 16);
    // The picture if it is in memory; never fetches (for views that choose what to fetch).
    QPixmap cached(const QUrl &url, Place place = Place::Logo) const;
    bool hasFailed(const QUrl &url) const { return m_failed.contains(url); }
    // Calls back with the picture (null when it cannot be had) while context lives.
    void fetch(const QUrl &url, const QObject *context, std::function<void(const QPixmap &)> done,
               Place place = Place::Logo);
    // The picture's bytes as they came, to save or share them; asks again even
    // after a failure. `error` is empty when the bytes came with HTTP 200.
    void fetchBytes(const QUrl &url, const QObject *context,
                    std::function<void(const QByteArray &bytes, const QString &error)> done);
    // Drops what is known of an address (a picture replaced on the server).
    void forget(const QUrl &url);

    // Decoded pictures held now, in bytes; never above memoryBudget.
    qint64 heldBytes() const { return m_pictures.totalCost(); }
    // How many pictures were decoded since start (tests: once per address).
    int decodeCount() const { return m_decodes; }
    // Pixels read so far, and how many of those reads ran on the window's
    // thread (tests: none should).
    static int pixelReads();
    static int pixelReadsOnWindowThread();

    // Decodes within the bounds, scaled down to fit `side`; a null image for
    // anything that is not a picture or lies beyond them. Any thread.
    static QImage decode(const QByteArray &bytes, int side);
    // Whether the bytes are a picture within the bounds, told from the header.
    static bool looksLikePicture(const QByteArray &bytes);

    // The manager every picture request goes through.
    static QNetworkAccessManager &manager();

signals:
    void arrived(const QUrl &url); // also when the fetch failed

private:
    PictureCache();
    void start(const QUrl &url);
    void finish(const QUrl &url, const QByteArray &bytes, const QString &error);
    void decodeFor(const QUrl &url, Place place);
    void decoded(const QUrl &url, Place place, const QImage &image);
    static QString keyOf(const QUrl &url, Place place);

    struct Waiter
    {
        QPointer<const QObject> context;
        std::function<void(const QPixmap &)> done;
        std::function<void(const QByteArray &, const QString &)> bytesDone;
        Place place = Place::Logo;
    };
    struct Flight
    {
        QList<Waiter> waiters;
        QSet<int> places;   // wanted, decoded or not yet
        QSet<int> decoding; // handed to the pool
        bool fetched = false;
        QByteArray bytes;   // held until every wanted place is decoded
    };
    QCache<QString, QPixmap> m_pictures;
    QSet<QUrl> m_failed;
    QHash<QUrl, Flight> m_flights; // fetches and decodes on their way
    AddressCheck m_addressCheck;
    qint64 m_sizeLimit = 32LL * 1024 * 1024;
    QThreadPool m_pool;
    int m_decodes = 0;
};
