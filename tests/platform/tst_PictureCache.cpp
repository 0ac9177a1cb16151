/*
 * Checks the picture cache against a small local HTTP server: one request per address, fetching
 * ahead only pictures several rows share, and refusing other hosts, redirects and oversized
 * answers. TestServices points the program's services at the server's root, and the tests show a
 * fetch from any other root fails. fetchBoth asks for the bytes and the picture of one address
 * together and waits for both callbacks; the refusal tests go through it too. The cache is one
 * shared instance across tests, so a test that changes its size limit sets it back.
 */
#include "PictureCache.h"
#include "TestServices.h"
#include "TinyHttpServer.h"

#include <QTest>

namespace {
struct Fetched
{
    bool done = false;
    QPixmap picture;
    QByteArray bytes;
    QString error;
};

// Asks the shared cache for the raw bytes and the decoded picture of one address at once and waits
// up to five seconds; the lambdas capture locals by reference and ctx serves as the context object
// of both requests.
Fetched fetchBoth(const QUrl &url)
{
    Fetched f;
    QObject ctx;
    bool gotBytes = false;
    PictureCache::instance().fetchBytes(url, &ctx, [&](const QByteArray &b, const QString &e) {
        f.bytes = b;
        f.error = e;
        gotBytes = true;
    });
    PictureCache::instance().fetch(url, &ctx, [&](const QPixmap &p) {
        f.picture = p;
        f.done = true;
    });
    (void)QTest::qWaitFor([&] { return f.done && gotBytes; }, 5000);
    // done is set by the picture callback alone; folding gotBytes in lets each test check both
    // arrivals with one flag.
    f.done = f.done && gotBytes;
    return f;
}
} // namespace

// Every picture of the program comes through the cache; these are the rules
// it holds whatever the server answers.
class TestPictureCache : public QObject
{
    Q_OBJECT

private slots:
    void aPictureIsFetchedOncePerAddress()
    {
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = TinyHttpServer::png();
        TestServices env(server.root());
        const QUrl url(server.root() + "IMGDATA/COMPANY/logo.png");
        // Five hundred asks for one address before its answer lands; the request count below shows
        // they shared one fetch.
        for (int i = 0; i < 500; ++i)
            PictureCache::instance().picture(url);
        // QTRY_VERIFY keeps processing events until the fetched picture is in the cache.
        QTRY_VERIFY(!PictureCache::instance().picture(url).isNull());
        QCOMPARE(server.requests.size(), 1);

        // Bytes to save and a picture to show, asked together: one fetch.
        const Fetched f = fetchBoth(QUrl(server.root() + "IMGDATA/INVOICES/photo.png"));
        QVERIFY(f.done);
        QCOMPARE(f.bytes, TinyHttpServer::png());
        QVERIFY(f.error.isEmpty());
        QVERIFY(!f.picture.isNull());
        // The second address adds exactly one request, from 1 to 2, so the bytes and the picture
        // were served by the same fetch.
        QCOMPARE(server.requests.size(), 2);
    }

    // Of the pictures a list names, only those more than one row shares are
    // asked for ahead, the most shared first and no more than asked.
    void sharedPicturesAreAskedForAhead()
    {
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = TinyHttpServer::png();
        TestServices env(server.root());
        // Counted: brand_c 4 times, brand_a 3, brand_b 2, once.png 1 and the empty name 2. With at
        // most two asked for, only brand_c and brand_a are fetched; brand_b is shared but ranks
        // third, and the empty names are skipped although they repeat.
        const QStringList files{"brand_a.png", "once.png", "brand_b.png", "brand_a.png", "", "brand_c.png",
                                "brand_b.png", "brand_a.png", "", "brand_c.png", "brand_c.png", "brand_c.png"};
        const auto address = [&](const QString &file) { return QUrl(server.root() + "IMGDATA/shared/" + file); };
        PictureCache::instance().askForShared(files, address, 2);
        QTRY_VERIFY(!PictureCache::instance().cached(address("brand_c.png")).isNull());
        QTRY_VERIFY(!PictureCache::instance().cached(address("brand_a.png")).isNull());
        QStringList asked;
        // Keeps the last path segment of each request the server saw and sorts them, so the order
        // of fetching does not affect the comparison.
        for (const auto &r : std::as_const(server.requests))
            asked.append(QString::fromLatin1(r.path).section(u'/', -1));
        asked.sort();
        QCOMPARE(asked, QStringList({"brand_a.png", "brand_c.png"}));
    }

    void nothingIsFetchedFromAnotherHost()
    {
        TinyHttpServer elsewhere;
        elsewhere.answer.contentType = "image/png";
        elsewhere.answer.body = TinyHttpServer::png();
        TinyHttpServer server;
        TestServices env(server.root());
        // The services point at server, not elsewhere, so this fetch must fail with an error text
        // and reach neither server.
        const Fetched f = fetchBoth(QUrl(elsewhere.root() + "IMGDATA/x.png"));
        QVERIFY(f.done);
        QVERIFY(f.picture.isNull());
        QVERIFY(!f.error.isEmpty());
        // A short wait gives any late request time to reach a server before the counts are read.
        QTest::qWait(100);
        QCOMPARE(elsewhere.requests.size(), 0);
        QCOMPARE(server.requests.size(), 0);
    }

    void aRedirectIsNotFollowed()
    {
        TinyHttpServer elsewhere;
        elsewhere.answer.contentType = "image/png";
        elsewhere.answer.body = TinyHttpServer::png();
        TinyHttpServer server;
        server.answer.status = 302;
        // The server answers every request with 302 pointing at the other server; the cache
        // reports the status as its error and the target never hears of it.
        server.answer.headers = {{"Location", elsewhere.root().toUtf8() + "IMGDATA/x.png"}};
        TestServices env(server.root());
        const Fetched f = fetchBoth(QUrl(server.root() + "IMGDATA/x.png"));
        QVERIFY(f.done);
        QVERIFY(f.picture.isNull());
        QCOMPARE(f.error, QStringLiteral("HTTP 302"));
        QTest::qWait(100);
        QCOMPARE(elsewhere.requests.size(), 0);
    }

    void aPictureOverTheLimitIsDropped()
    {
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = TinyHttpServer::png(400);
        server.answer.noLength = true;
        TestServices env(server.root());
        // The limit belongs to the shared instance, so it is put back from the settings right
        // after the fetch, before any check could end the test early and leave it changed.
        PictureCache::instance().setSizeLimit(1000);
        const Fetched f = fetchBoth(QUrl(server.root() + "IMGDATA/big.png"));
        PictureCache::instance().setSizeLimit(env.services().settings().pictureLimitBytes);
        QVERIFY(f.done);
        QVERIFY(f.picture.isNull());
        // A picture over the limit gives neither bytes nor a picture, only an error naming the
        // cause.
        QVERIFY(f.bytes.isEmpty());
        QVERIFY2(f.error.contains("longer than"), qPrintable(f.error));
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_PictureCache.moc"
