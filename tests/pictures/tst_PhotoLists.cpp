#include "Navigator.h"
#include "PictureCache.h"
#include "TestServices.h"
#include "TinyHttpServer.h"
#include "screens/macOs/attendance_screens/records/AttendanceImagesDialog.h"
#include "widgets/PhotoGrid.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {
QSet<QByteArray> namesAsked(const TinyHttpServer &server)
{
    QSet<QByteArray> names;
    for (const auto &r : server.requests)
        names.insert(r.path.mid(r.path.lastIndexOf('/') + 1));
    return names;
}

// Generous: the machine may be loaded; a list built a widget per photo took seconds.
constexpr qint64 stallBoundMs = 400;
} // namespace

// A list of thousands of photos sends requests only for what is on screen,
// a few at a time, and opens without holding up the window.
class TestPhotoLists : public QObject
{
    Q_OBJECT

private slots:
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
        QElapsedTimer clock;
        qint64 longest = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] { longest = qMax(longest, clock.restart()); });
        clock.start();
        tick.start(5);
        auto *dialog = new AttendanceImagesDialog(QStringLiteral("S1"), names);
        dialog->open(page);
        auto *grid = dialog->findChild<PhotoGrid *>(QStringLiteral("photoGrid"));
        QVERIFY(grid);
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(grid->count(), 20000);
        QTRY_VERIFY(grid->hasPicture(0));
        QTest::qWait(300);
        // Two rows of two on screen, and the row after them.
        QCOMPARE(namesAsked(server), (QSet<QByteArray>{"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}));
        QVERIFY2(longest < stallBoundMs, qPrintable(QString::number(longest)));

        // Scrolled through to the end: what was passed on the way is not asked for.
        const int before = int(server.requests.size());
        for (int step = 1; step <= 20; ++step) {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() * step / 20);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY(grid->hasPicture(19999));
        QTest::qWait(300);
        QVERIFY2(server.requests.size() - before <= 12, qPrintable(QString::number(server.requests.size() - before)));
        QVERIFY(namesAsked(server).contains("p19996.png"));
        dialog->reject();
    }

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
        QTest::qWait(400);
        QCOMPARE(int(server.requests.size()), PhotoGrid::maxInFlight);
        QVERIFY(PhotoGrid::maxInFlight < 6); // below the connections Qt opens to one host
    }
};

QTEST_MAIN(TestPhotoLists)
#include "tst_PhotoLists.moc"
