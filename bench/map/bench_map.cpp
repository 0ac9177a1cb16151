// The map widget in a full 1920 x 1080 window over the stand-in's tiles:
// every zoom step, a wheel turn sent through the X server, until the window's
// next frame, and the longest stop of the window while the new level's tiles
// come in after each step; first into tiles not yet held (fetched from the
// stand-in), then with every tile in memory, then with memory emptied so the
// tiles come back from the disk cache. Pans are timed too. Target: every
// zoom frame and every stop under 16 ms. Each round is a fresh process and a
// fresh stand-in; the map has no data set to size.
//   bench_map [rounds]

#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "XProbe.h"
#include "widgets/map/MapView.h"
#include "widgets/map/TileCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>

namespace {
struct Walk
{
    QList<double> zoomFrames, panFrames, stops;
    double worst(const QList<double> &v) const { return v.isEmpty() ? 0 : *std::max_element(v.cbegin(), v.cend()); }
};

// From the input `step` sends to the window's next frame.
double frame(const std::function<qint64()> &step)
{
    QCoreApplication::processEvents();
    const qint64 sent = step();
    const qint64 drawn = BenchWindow::probe().waitFirstFrame(sent, 5000);
    return drawn < 0 ? 5000 : XProbe::ms(sent, drawn);
}

// The tiles of the view coming in, with the window's longest stop meanwhile.
double settle(MapView &map)
{
    BenchWindow::StopWatch stops;
    stops.start();
    (void)BenchWindow::waitUntil([&] { return map.missingTiles() == 0; }, 10000);
    QElapsedTimer last; // the last arrivals' paint
    last.start();
    (void)BenchWindow::waitUntil([&] { return last.elapsed() >= 20; }, 1000);
    return stops.stop();
}

// A pan out and back, then zooms in and out round three points of the view.
void walk(MapView &map, Walk *timed)
{
    map.moveCamera(MapView::openingCentre, 14);
    const double s = settle(map);
    if (timed)
        timed->stops.append(s);
    // A drag: the button held, the pointer moved a step per frame.
    XProbe &x = BenchWindow::probe();
    QPoint at = map.mapToGlobal(QPoint(700, 400));
    x.movePointer(at);
    x.button(true);
    QCoreApplication::processEvents();
    for (int i = 0; i < 60; ++i) {
        at += QPoint(i < 30 ? 18 : -18, i < 30 ? 8 : -8);
        const double f = frame([&] { return x.movePointer(at); });
        if (timed && i > 0) // the first step only starts the drag
            timed->panFrames.append(f);
    }
    x.button(false);
    (void)x.lastFrame(XProbe::now(), BenchWindow::quietMs, 2000);
    const QPointF anchors[] = {{960, 540}, {300, 200}, {1600, 900}};
    for (const QPointF &a : anchors) {
        for (int direction : {1, 1, 1, -1, -1, -1}) {
            const double f = frame([&] { return BenchWindow::probe().wheel(map.mapToGlobal(a.toPoint()), direction); });
            const double stop = settle(map);
            if (timed) {
                timed->zoomFrames.append(f);
                timed->stops.append(stop);
            }
        }
    }
}

int oneRound(double)
{
    BenchRuns::RoundApp app("bench_map");
    StandinProcess server;
    if (!server.start({})) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    TestServices env(server.hostRoot());
    QTemporaryDir disk;
    TileCache cache(disk.path());
    MapView map(cache, server.hostRoot() + QStringLiteral("tiles/{z}/{x}/{y}.png"));
    map.setGeometry(0, 0, 1920, 1080);
    map.show();
    if (!QTest::qWaitForWindowExposed(&map))
        return 1;
    BenchWindow::probe().watch(&map);
    BenchWindow::probe().focus(&map);

    Walk fresh, memory, fromDisk;
    walk(map, &fresh); // every tile of the walk fetched, decoded and kept
    cache.waitForDisk();
    const int fetched = int(server.requests(QStringLiteral("tiles")).size());
    walk(map, &memory);
    cache.clearMemory();
    walk(map, &fromDisk);
    const int fetchedAgain = int(server.requests(QStringLiteral("tiles")).size()) - fetched;
    std::fprintf(stderr, "%d tiles fetched once, %d fetched again\n", fetched, fetchedAgain);

    QList<double> zooms = fresh.zoomFrames + memory.zoomFrames + fromDisk.zoomFrames;
    BenchRuns::figure("zoom frame, tiles not yet held: worst, ms", fresh.worst(fresh.zoomFrames));
    BenchRuns::figure("zoom frame, tiles in memory: worst, ms", memory.worst(memory.zoomFrames));
    BenchRuns::figure("zoom frame, tiles from the disk: worst, ms", fromDisk.worst(fromDisk.zoomFrames));
    BenchRuns::figure("zoom frame: median, ms", BenchRuns::median(zooms));
    BenchRuns::figure("zoom frames over 16 ms, %", 100.0 * std::count_if(zooms.cbegin(), zooms.cend(), [](double v) { return v >= 16; }) / zooms.size());
    BenchRuns::figure("new tiles coming in: longest stop, ms", fresh.worst(fresh.stops));
    BenchRuns::figure("tiles coming in: longest stop, ms", std::max(memory.worst(memory.stops), fromDisk.worst(fromDisk.stops)));
    BenchRuns::figure("pan frame: worst, ms",
                      std::max({fresh.worst(fresh.panFrames), memory.worst(memory.panFrames), fromDisk.worst(fromDisk.panFrames)}));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {1},
                           {{QStringLiteral("zoom frame, tiles not yet held: worst, ms"), 16, On::Max},
                             {QStringLiteral("zoom frame, tiles in memory: worst, ms"), 16, On::Max},
                             {QStringLiteral("zoom frame, tiles from the disk: worst, ms"), 16, On::Max},
                             {QStringLiteral("new tiles coming in: longest stop, ms"), 16, On::Max},
                             {QStringLiteral("tiles coming in: longest stop, ms"), 16, On::Max}},
                           oneRound);
}
