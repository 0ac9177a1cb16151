#pragma once

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QThreadPool>

class HttpClient;
class QImage;

// Map tiles by address for every map of the program. Decoded tiles stay in
// memory up to a bound; their bytes are kept in a disk folder, so a map
// opened again draws from there without asking the tile server. Disk reads,
// writes and decoding (of pictures within the tile bound) run on a small pool of threads of their own, so
// neither painting nor a burst of arriving tiles holds up the window.
//
// A load belongs to the maps that asked for it: a tile a map lets go of
// (it left the view) is no longer waited for, and once no map wants it its
// request is abandoned. A tile that failed is not asked for again for a
// little while, so a map over an unreachable server does not ask on every
// move.
class TileCache : public QObject
{
    Q_OBJECT
public:
    explicit TileCache(const QString &diskFolder, QObject *parent = nullptr);
    ~TileCache() override;

    // The program's cache, in the user's cache folder.
    static TileCache &shared();

    // The tile if it is in memory; a null pixmap otherwise. Never blocks.
    QPixmap find(const QString &url) const;
    // Starts loading a tile that is not in memory (disk first, then the
    // tile server), unless it is already on its way; `asker` wants it.
    void load(const QString &url, QObject *asker);
    // The asker no longer wants the tile.
    void release(const QString &url, QObject *asker);
    bool isLoading(const QString &url) const { return m_loads.contains(url); }

    // Tests and the benchmark: forget what is in memory (the disk stays).
    void clearMemory();
    // Tests: waits until the disk jobs under way are done.
    void waitForDisk();

    static constexpr int retryAfterFailureMs = 15000;
    // A 256 x 256 tile is tens of kilobytes; anything far beyond is not a tile.
    static constexpr qint64 replyLimitBytes = 4LL * 1024 * 1024;
    // Tiles are 256 across, 512 on dense screens; a bigger picture is no tile
    // and is neither decoded nor kept on disk.
    static constexpr int maxTileSide = 512;
    // Tiles whose pixels were read, and those read on the window's thread (tests).
    static int pixelReads();
    static int pixelReadsOnWindowThread();

signals:
    // A tile that was loading arrived (ok) or could not be had.
    void arrived(const QString &url, bool ok);

private:
    struct Load;
    void fetch(const QString &url);
    void readDone(const QString &url, const QImage &image);
    void fetched(const QString &url, int status, const QByteArray &bytes);
    void finish(const QString &url, const QImage &image);
    void forgetAsker(QObject *asker);
    QString diskPath(const QString &url) const;

    QString m_folder;
    QThreadPool m_pool;
    HttpClient *m_http;
    QCache<QString, QPixmap> m_memory;
    QHash<QString, Load *> m_loads;
    QHash<QString, qint64> m_failedAt; // address -> when, in ms since start
    QSet<QObject *> m_watchedAskers; // each watched once for its end
};
