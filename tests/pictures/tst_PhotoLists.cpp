/*
 * Checks that grids holding thousands of photos ask a local HTTP server only for the pictures in
 * view and the row after them, draw their tiles instead of making a widget for each, and limit how
 * many requests wait on a slow server. Each test starts a TinyHttpServer, points the program at it
 * through TestServices, builds the screen or grid, and then compares the paths the server recorded
 * against the cells that show. namesAsked turns those paths into a set of file names, so the
 * checks are about which files were asked for, not their order or how often.
 */
#include "Navigator.h"
#include "PictureCache.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "screens/macOs/attendance_screens/records/AttendanceImagesDialog.h"
#include "widgets/PhotoGrid.h"
#include "ControlPixels.h"
#include "ShareService.h"
#include "screens/macOs/invoice_screens/dailogs/FullScreenGallery.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"
#include "screens/macOs/invoice_screens/dailogs/PhotoTileGrid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {
// Keeps what follows the last '/' of each recorded path; a path with no '/' gives lastIndexOf -1,
// so mid(0) keeps it whole. Because it is a set, a name asked for twice counts once.
QSet<QByteArray> namesAsked(const TinyHttpServer &server)
{
    QSet<QByteArray> names;
    for (const auto &r : server.requests)
        names.insert(r.path.mid(r.path.lastIndexOf('/') + 1));
    return names;
}
} // namespace

// A list of thousands of photos sends requests only for what is on screen,
// a few at a time, and opens without holding up the window.
class TestPhotoLists : public QObject
{
    Q_OBJECT

private slots:
    // The server answers every request with the same 32-pixel PNG. The window is 1280 x 800, and
    // the dialog receives 20000 names directly, with no list request.
    void aTwentyThousandPhotoShiftFetchesOnlyWhatIsSeen()
    {
        TinyHttpServer server;
        server.answer.contentType = "image/png";
        server.answer.body = TinyHttpServer::png(32);
        TestServices env(server.root());
        QStringList names;
        for (int i = 0; i < 20000; ++i)
            names << QStringLiteral("p%1.png").arg(i);

        Navigator window;
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = new QWidget;
        window.push(page);
        auto *dialog = new AttendanceImagesDialog(QStringLiteral("S1"), names);
        dialog->open(page);
        auto *grid = dialog->findChild<PhotoGrid *>(QStringLiteral("photoGrid"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(grid->count(), 20000);
        QTRY_VERIFY(grid->hasPicture(0));
        // Two rows of two on screen, and the row after them; nothing more
        // after a while.
        const QSet<QByteArray> firstRows{"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"};
        // QTRY waits until the set matches exactly. The 300 ms wait and the second compare then
        // fail on any fetch that arrives late.
        QTRY_COMPARE(namesAsked(server), firstRows);
        QTest::qWait(300);
        QCOMPARE(namesAsked(server), firstRows);
        // Painted, not a widget per photo.
        QVERIFY2(dialog->findChildren<QWidget *>().size() < 100,
                 qPrintable(QString::number(dialog->findChildren<QWidget *>().size())));

        // Scrolled through to the end: what was passed on the way is not asked for.
        const int before = int(server.requests.size());
        // Integer steps of maximum * step / 20; step 20 gives exactly the maximum, so the last row
        // shows. Events run between steps so each position is handled before the next one is set.
        for (int step = 1; step <= 20; ++step) {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() * step / 20);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(grid->hasPicture(19999));
        QTRY_VERIFY(namesAsked(server).contains("p19996.png"));
        QTest::qWait(300);
        // Twelve requests at most over the whole scroll, so the rows passed at most of the 20
        // positions must not be fetched.
        QVERIFY2(server.requests.size() - before <= 12, qPrintable(QString::number(server.requests.size() - before)));
        dialog->reject();
    }

    // The invoice images screen: the tiles on screen and the row after them
    // are fetched, no widget is made per photo, and the share glyph and the
    // photo answer a press where they are drawn.
    void aTwentyThousandPhotoInvoiceFetchesOnlyWhatIsSeen()
    {
        TinyHttpServer server;
        QJsonArray photos;
        for (int i = 0; i < 20000; ++i)
            photos.append(QJsonObject{{"img", QStringLiteral("IMGDATA/INVOICES/p%1.png").arg(i)},
                                      {"title", QStringLiteral("T%1").arg(i)},
                                      {"date", "2025-01-15"},
                                      {"desc", "note"}});
        // The list of 20000 records is queued as an answer of its own, apart from the PNG answer
        // set below for the picture requests.
        TinyHttpServer::Answer list;
        list.body = QJsonDocument(QJsonObject{{"status", true}, {"accData", photos}}).toJson(QJsonDocument::Compact);
        server.queue << list;
        server.answer.contentType = "image/png";
        server.answer.body = TinyHttpServer::png(32);
        TestServices env(server.root());

        Navigator window;
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *screen = new ImageViewScreen(QStringLiteral("1001"), QStringLiteral("9"), QStringLiteral("test-udid"),
                                           QStringLiteral("1"), QStringLiteral("tok"));
        window.push(screen);
        // Up to 10 s is allowed for receiving and reading the 20000 records.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(screen->photos().size(), 20000);
        auto *grid = screen->findChild<PhotoTileGrid *>(QStringLiteral("photoTiles"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->hasPicture(0));
        QTest::qWait(300);
        QVERIFY2(screen->findChildren<QWidget *>().size() < 100,
                 qPrintable(QString::number(screen->findChildren<QWidget *>().size())));

        // Every row that shows, and the one after: nothing beyond.
        int seen = 0;
        // Counts cells, in index order, whose top lies above the viewport's bottom edge, so partly
        // shown rows count too. For example, with 4 columns and two rows starting inside the view,
        // seen is 8 and wanted is 12; qMin caps this at the photo count.
        while (seen < grid->count() && grid->cellRect(seen).top() < grid->viewport()->height())
            ++seen;
        const int wanted = qMin(grid->count(), seen + grid->columnCount());
        QSet<QByteArray> expected;
        for (int i = 0; i < wanted; ++i)
            expected.insert(QStringLiteral("p%1.png").arg(i).toUtf8());
        const auto asked = [&] {
            QSet<QByteArray> names = namesAsked(server);
            // The list request is dropped so only picture names are compared.
            names.remove("getInvoiceImages.php");
            return names;
        };
        QTRY_COMPARE(asked(), expected);
        QTest::qWait(300);
        QCOMPARE(asked(), expected);

        QString sharedPath;
        // Replaces sharing with a handler that records the path and reports success; it is cleared
        // again before the gallery press.
        ShareService::setHandler([&](const QString &path, const QString &) { sharedPath = path; return true; });
        const QRect cell = grid->cellRect(1);
        const PhotoTileGrid::Parts parts = PhotoTileGrid::partsOf(cell.size());
        // The foot is the part of the cell below the photo, taking the full cell width and the
        // height left over.
        const QRect foot(cell.left(), cell.top() + parts.photo.bottom() + 1, cell.width(),
                         cell.height() - parts.photo.height());
        // Finds blobs of that grey in a grab of the viewport within the foot and takes the
        // rightmost one, which the test presses as the share glyph.
        const auto glyph = ControlPixels::pick(
            ControlPixels::blobs(ControlPixels::picture(grid->viewport()), foot, QColor(0x42, 0x42, 0x42), 4),
            ControlPixels::Pick::Rightmost);
        QVERIFY(glyph);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, glyph->box.center());
        QTRY_VERIFY_WITH_TIMEOUT(sharedPath.endsWith(QStringLiteral("p1.png")), 10000);
        ShareService::setHandler({});
        // Sharing leaves the navigator on the same screen.
        QCOMPARE(window.current(), screen);

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + parts.photo.center());
        FullScreenGallery *gallery = nullptr;
        QTRY_VERIFY((gallery = qobject_cast<FullScreenGallery *>(window.current())));
        QCOMPARE(gallery->currentIndex(), 1);
    }

    // With hang set, no request is ever answered, so requests only pile up. Their count must reach
    // maxInFlight and stay there for 400 ms while 80 cells show.
    void aSlowServerIsAskedForAFewAtOnce()
    {
        TinyHttpServer server;
        server.answer.hang = true;
        TestServices env(server.root());
        QList<QUrl> urls;
        for (int i = 0; i < 400; ++i)
            urls << QUrl(server.root() + QStringLiteral("IMGDATA/slow%1.png").arg(i));
        PhotoGrid grid;
        grid.setCells(8, QSize(60, 60), 4); // 8 x 10 on screen
        grid.setPhotos(urls);
        grid.resize(600, 640);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTRY_COMPARE(int(server.requests.size()), PhotoGrid::maxInFlight);
        QTest::qWait(400);
        QCOMPARE(int(server.requests.size()), PhotoGrid::maxInFlight);
        QVERIFY(PhotoGrid::maxInFlight < 6); // below the connections Qt opens to one host
    }
};

QTEST_MAIN(TestPhotoLists)
#include "tst_PhotoLists.moc"
