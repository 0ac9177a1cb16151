/*
 * Feeds pictures whose headers claim huge sizes through PictureCache, PictureUpload and TileCache,
 * and checks that each is refused before its pixels are unpacked. Pictures within the bounds must
 * be decoded exactly once, off the window's thread, and scaled to their place. The cache's
 * counters are global, so each test reads pixelReads and pixelReadsOnWindowThread before acting
 * and compares the difference afterwards. The large test picture is encoded once and shared by
 * every test that needs it.
 */
#include "PictureCache.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "widgets/PictureUpload.h"
#include "widgets/map/TileCache.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// A single-colour picture compresses to a small PNG, yet its header gives the full size. At 5000 x
// 5000 in RGB32 that is 100 MB once unpacked.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Pictures a hostile server sends: small files that decode to huge images,
// as a logo, a photo and a map tile. The window keeps answering, memory
// stays within the cache's budget, and nothing is decoded twice.
class TestPictureBombs : public QObject
{
    Q_OBJECT

    QByteArray m_bomb; // about 100 KB, 5000 x 5000 pixels

private slots:
    // Encoded once here and reused by each row and test that feeds the large picture.
    void initTestCase() { m_bomb = pngOf(5000, 5000); }

    // One row per Place, so the refusal is checked as a logo, a tile and a photo; the Place
    // travels as an int and is cast back when fetched.
    void aBombIsRefusedWithoutHoldingTheWindow_data()
    {
        QTest::addColumn<int>("place");
        QTest::newRow("logo") << int(PictureCache::Place::Logo);
        QTest::newRow("tile") << int(PictureCache::Place::Tile);
        QTest::newRow("photo") << int(PictureCache::Place::Photo);
    }

    void aBombIsRefusedWithoutHoldingTheWindow()
    {
        QFETCH(int, place);
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = m_bomb;
        TestServices env(server.root());
        // The place number in the name gives each row its own address, so no row meets an address
        // that an earlier row settled in the shared cache.
        const QUrl url(server.root() + QStringLiteral("IMGDATA/CUSTOMERS/bomb%1.png").arg(place));
        const int reads = PictureCache::pixelReads();
        bool done = false;
        QPixmap got;
        QObject ctx;
        PictureCache::instance().fetch(url, &ctx, [&](const QPixmap &p) {
            got = p;
            done = true;
        }, PictureCache::Place(place));
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        QTest::qWait(30);
        QVERIFY(got.isNull());
        QVERIFY(PictureCache::instance().hasFailed(url));
        // The callback comes back with a null pixmap, and the address is marked as failed.
        QCOMPARE(PictureCache::pixelReads(), reads); // refused from its header, never unpacked
    }

    // A picture chosen for upload: what its header tells is refused at once,
    // before anything is decoded; a picture within the bounds is decoded
    // once, on a worker, and handed back scaled for a preview.
    void aPictureChosenForUploadIsCheckedOffTheWindow_data()
    {
        const QString tooLarge = QStringLiteral("That picture is too large: choose one at most 4096 pixels on a side.");
        const QString notAPicture = QStringLiteral("That file is not a picture: choose a PNG, JPEG, GIF, WebP or BMP file.");
        QByteArray cut = pngOf(300, 200);
        // Halving keeps the header readable, so the problem only shows when decoding, and the row
        // is not told at once.
        cut.truncate(cut.size() / 2); // a whole header, half of the pixels
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("atOnce"); // told from the header, nothing decoded
        QTest::newRow("bomb") << m_bomb << tooLarge << true;
        // One byte over maxBytes is refused by size alone, before its content is looked at.
        QTest::newRow("over 5 MB") << QByteArray(PictureUpload::maxBytes + 1, 'x')
                                   << QStringLiteral("That picture is too large: choose one under 5 MB.") << true;
        QTest::newRow("text") << QByteArray("hello, this is no picture") << notAPicture << true;
        QTest::newRow("cut short") << cut << notAPicture << false;
        QTest::newRow("picture") << pngOf(300, 200) << QString() << false;
    }

    void aPictureChosenForUploadIsCheckedOffTheWindow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QFETCH(bool, atOnce);
        const int reads = PictureCache::pixelReads();
        const int readsOnWindow = PictureCache::pixelReadsOnWindowThread();
        QObject ctx;
        int calls = 0;
        PictureUpload::Checked got;
        PictureUpload::check(bytes, 60, &ctx, [&](const PictureUpload::Checked &c) {
            got = c;
            ++calls;
        });
        // Rows told from the header call back inside check itself. The others must not have called
        // yet, then must call exactly once, and must stay at once after 20 ms.
        QCOMPARE(calls, atOnce ? 1 : 0);
        QTRY_COMPARE(calls, 1);
        QTest::qWait(20);
        QCOMPARE(calls, 1);
        QCOMPARE(got.problem, problem);
        // A refusal from the header unpacks nothing; every other row unpacks exactly once, none of
        // them on the window's thread.
        QCOMPARE(PictureCache::pixelReads() - reads, atOnce ? 0 : 1);
        QCOMPARE(PictureCache::pixelReadsOnWindowThread(), readsOnWindow);
        // 300 x 200 fitted within 60 keeps its 3:2 shape, which gives 60 x 40.
        if (problem.isEmpty())
            QCOMPARE(got.preview.size(), QSize(60, 40));
        else
            QVERIFY(got.preview.isNull());
    }

    // The check's answer comes only while its context lives.
    void aCheckOutlivedByItsContextAnswersNothing()
    {
        bool called = false;
        auto *ctx = new QObject;
        PictureUpload::check(pngOf(300, 200), 60, ctx, [&](const PictureUpload::Checked &) { called = true; });
        // The context is deleted at once, while the check may still run; after 200 ms the callback
        // must still not have been called.
        delete ctx;
        QTest::qWait(200);
        QVERIFY(!called);
    }

    void bigPicturesAreKeptScaledWithinTheBudget()
    {
        // Within the bounds (12 megapixels, a phone's photo) but far beyond any place.
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = pngOf(4000, 3000);
        TestServices env(server.root());
        const int reads = PictureCache::pixelReads();
        const int readsOnWindow = PictureCache::pixelReadsOnWindowThread();
        QList<QPixmap> got;
        QObject ctx;
        // 4000 x 3000 x 4 bytes is 48 MB, so ten photos at full size would need 480 MB.
        constexpr int photos = 10; // at full size 48 MB each: more than twice the budget
        for (int i = 0; i < photos; ++i)
            PictureCache::instance().fetch(QUrl(server.root() + QStringLiteral("IMGDATA/p%1.png").arg(i)), &ctx,
                                           [&](const QPixmap &p) { got.append(p); }, PictureCache::Place::Photo);
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), photos, 30000);
        for (const QPixmap &p : std::as_const(got)) {
            QVERIFY(!p.isNull());
            // As a Photo, the picture is kept with its long side at 2048 and its 4:3 shape, which
            // gives 2048 x 1536.
            QCOMPARE(p.size(), QSize(2048, 1536));
        }
        QVERIFY(PictureCache::instance().heldBytes() <= PictureCache::memoryBudget);
        // Each unpacked once, none on the window's thread.
        QCOMPARE(PictureCache::pixelReads() - reads, photos);
        QCOMPARE(PictureCache::pixelReadsOnWindowThread(), readsOnWindow);

        // A logo is kept at a logo's size.
        QPixmap logo;
        // No place is passed here; the result must be 512 x 384, which is 4000 x 3000 with 512 as
        // its long side.
        PictureCache::instance().fetch(QUrl(server.root() + QStringLiteral("IMGDATA/COMPANY/l.png")), &ctx,
                                       [&](const QPixmap &p) { logo = p; });
        QTRY_VERIFY(!logo.isNull());
        QCOMPARE(logo.size(), QSize(512, 384));
    }

    void anAddressIsFetchedAndDecodedOnce()
    {
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = TinyHttpServer::png(64);
        TestServices env(server.root());
        const QUrl url(server.root() + QStringLiteral("IMGDATA/CUSTOMERS/once.png"));
        PictureCache &cache = PictureCache::instance();
        const int before = cache.decodeCount();
        QObject ctx;
        int called = 0;
        // There are 200 synchronous picture() calls, and a fetch at i = 0, 50, 100 and 150, which
        // gives the 4 callbacks awaited below. The whole loop may make only one request and one
        // decode.
        for (int i = 0; i < 200; ++i) {
            cache.picture(url);
            if (i % 50 == 0)
                cache.fetch(url, &ctx, [&](const QPixmap &p) { called += p.isNull() ? 0 : 1; });
        }
        QTRY_COMPARE(called, 4);
        for (int i = 0; i < 200; ++i)
            QVERIFY(!cache.picture(url).isNull());
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(cache.decodeCount() - before, 1);
    }

    void aBombTileIsNeitherShownNorKeptOnDisk()
    {
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = m_bomb;
        QTemporaryDir disk;
        // The tile cache writes into a temporary folder, so the check on disk sees only this
        // test's files.
        TileCache tiles(disk.path());
        const QString url = server.root() + QStringLiteral("tiles/5/1/1.png");
        QSignalSpy arrived(&tiles, &TileCache::arrived);
        const int reads = TileCache::pixelReads();
        const int readsOnWindow = TileCache::pixelReadsOnWindowThread();
        QObject asker;
        tiles.load(url, &asker);
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 10000);
        // Waits for writes to disk to finish before the folder is scanned; otherwise a late write
        // could pass unseen.
        tiles.waitForDisk();
        // The second argument of the first arrived signal must be false for the refused tile.
        QCOMPARE(arrived.at(0).at(1).toBool(), false);
        QVERIFY(tiles.find(url).isNull());
        QDirIterator files(disk.path(), QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(!files.hasNext(), "a tile beyond the bound was written to disk");
        QCOMPARE(TileCache::pixelReads(), reads); // refused from its header, never unpacked

        // A real tile still arrives and is kept.
        server.answer.body = TinyHttpServer::png(256);
        const QString good = server.root() + QStringLiteral("tiles/5/1/2.png");
        tiles.load(good, &asker);
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 2, 10000);
        QVERIFY(!tiles.find(good).isNull());
        QCOMPARE(TileCache::pixelReads(), reads + 1);
        QCOMPARE(TileCache::pixelReadsOnWindowThread(), readsOnWindow);
    }
};

QTEST_MAIN(TestPictureBombs)
#include "tst_PictureBombs.moc"
