// The map widget in a full 1920 x 1080 window over the stand-in's tiles: the
// longest frame (the camera change and the paint it causes) while panning
// and zooming, first with every tile in memory, then with memory emptied and
// the tiles coming back from the disk cache as the map moves (the frames then
// also take the arrivals of decoded tiles). Exits 2 when a longest frame
// misses 16 ms.
// Run: QT_QPA_PLATFORM=offscreen build/bench/map/bench_map [rounds]
#include "BenchFigures.h"
#include "HeapTuning.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "widgets/map/MapView.h"
#include "widgets/map/TileCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr double targetMs = 16.0;

struct Frames
{
    QList<double> ms;
    void add(double v) { ms.append(v); }
    double at(double q) const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s[qMin(int(s.size()) - 1, int(q * s.size()))];
    }
    double longest() const { return ms.isEmpty() ? 0 : *std::max_element(ms.cbegin(), ms.cend()); }
};

// One walk: a pan out and back, then zooms in and out round points of the view.
void walk(MapView &map, const std::function<void(const std::function<void()> &)> &frame)
{
    map.moveCamera(MapView::openingCentre, 14);
    for (int i = 0; i < 120; ++i)
        frame([&] { map.panBy(QPointF(9, 4)); });
    for (int i = 0; i < 120; ++i)
        frame([&] { map.panBy(QPointF(-9, -4)); });
    const QPointF anchors[] = {{960, 540}, {300, 200}, {1600, 900}};
    for (const QPointF &a : anchors) {
        for (int i = 0; i < 3; ++i)
            frame([&] { map.zoomAround(1, a); });
        for (int i = 0; i < 3; ++i)
            frame([&] { map.zoomAround(-1, a); });
    }
}

bool waitForTiles(MapView &map)
{
    return QTest::qWaitFor([&] { return map.missingTiles() == 0; }, 20000);
}
} // namespace

int main(int argc, char **argv)
{
    HeapTuning::preferHugePages(); // as the client does
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    StandinProcess server;
    if (!server.start({})) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    TestServices env(server.hostRoot());
    QTemporaryDir disk;
    TileCache cache(disk.path());
    MapView map(cache, server.hostRoot() + QStringLiteral("tiles/{z}/{x}/{y}.png"));
    map.resize(1920, 1080);
    map.show();
    if (!QTest::qWaitForWindowExposed(&map))
        return 1;

    // Warm: every tile the walk shows, fetched, decoded and kept.
    bool warm = true;
    walk(map, [&](const std::function<void()> &step) {
        step();
        warm = warm && waitForTiles(map);
    });
    if (!warm) {
        std::fprintf(stderr, "the tiles of the walk did not all arrive\n");
        return 1;
    }
    cache.waitForDisk();
    const int tilesFetched = int(server.requests(QStringLiteral("tiles")).size());

    Frames memory, fromDisk;
    for (int round = 0; round < rounds; ++round) {
        walk(map, [&](const std::function<void()> &step) {
            QElapsedTimer t;
            t.start();
            step();
            map.repaint();
            memory.add(BenchFigures::ms(t));
        });
        cache.clearMemory();
        walk(map, [&](const std::function<void()> &step) {
            QElapsedTimer t;
            t.start();
            QCoreApplication::processEvents(); // tiles read and decoded meanwhile arrive here
            step();
            map.repaint();
            fromDisk.add(BenchFigures::ms(t));
            QTest::qWait(1);
        });
        waitForTiles(map);
    }
    const int tilesAfter = int(server.requests(QStringLiteral("tiles")).size());

    std::printf("map 1920x1080, %d rounds of %lld frames each way; %d tiles fetched once, %d fetched again\n", rounds,
                static_cast<long long>(memory.ms.size() / rounds), tilesFetched, tilesAfter - tilesFetched);
    std::printf("tiles in memory: median %.2f ms, p99 %.2f ms; from disk: median %.2f ms, p99 %.2f ms\n",
                memory.at(0.5), memory.at(0.99), fromDisk.at(0.5), fromDisk.at(0.99));
    BenchFigures::report("frame, tiles in memory", memory.longest(), targetMs);
    BenchFigures::report("frame, tiles coming back from the disk", fromDisk.longest(), targetMs);
    return memory.longest() < targetMs && fromDisk.longest() < targetMs ? 0 : 2;
}
