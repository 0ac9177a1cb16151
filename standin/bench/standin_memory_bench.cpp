// The stand-in's memory under many big posts at once: twenty parallel posts
// of 15 MB each (as a burst of picture uploads would be, and more), each
// round in a fresh server process. Reports its resident memory before the
// burst, at its peak and once the clients are gone, as min / median / max
// over the rounds, and how many posts were served and refused. Given more
// than one server program (say an older build), each round runs every one
// of them, in shuffled order.
// Run: build/standin/bench/standin_memory_bench [rounds] [posts] [MB] [program...]
#include "RawConnections.h"
#include "StandinProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

struct Round
{
    qint64 beforeKb = 0, peakKb = 0, afterKb = 0;
    int served = 0, refused = 0;
};

bool runRound(const QString &program, int posts, qint64 bytes, Round *out)
{
    QProcess server;
    const int port = StandinProcess::startPlain(server, {QStringLiteral("--port"), QStringLiteral("0")}, program);
    if (port == 0)
        return false;
    const QByteArray request = RawConnections::loginPost(bytes, bytes);
    {
        RawConnections warm;
        warm.open(port, request);
        if (!QTest::qWaitFor([&] { return warm.status(0) != 0; }, 30000))
            return false;
    }
    // The first post's buffers are freed and given back after its connection goes.
    QTest::qWait(500);
    out->beforeKb = RawConnections::memoryKb(server.processId(), "VmRSS");
    RawConnections burst;
    for (int i = 0; i < posts; ++i)
        burst.open(port, request);
    for (size_t i = 0; i < size_t(posts); ++i) {
        if (!QTest::qWaitFor([&] { return burst.status(i) != 0; }, 120000))
            return false;
        out->served += burst.status(i) == 200;
        out->refused += burst.status(i) == 503;
    }
    out->peakKb = RawConnections::memoryKb(server.processId(), "VmHWM");
    burst.sockets.clear();
    // Settled: the same figure twice, a quarter of a second apart.
    qint64 last = -1;
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(250);
        const qint64 now = RawConnections::memoryKb(server.processId(), "VmRSS");
        if (now == last)
            break;
        last = now;
    }
    out->afterKb = last;
    server.terminate();
    server.waitForFinished(5000);
    return true;
}

void report(const char *what, std::vector<qint64> kb)
{
    std::sort(kb.begin(), kb.end());
    std::printf("  %-18s min %7.1f  median %7.1f  max %7.1f MB\n", what, kb.front() / 1024.0,
                kb[kb.size() / 2] / 1024.0, kb.back() / 1024.0);
}

struct Figures
{
    std::vector<qint64> before, peak, after;
    int served = 0, refused = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int posts = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const qint64 bytes = (argc > 3 ? std::max(1, atoi(argv[3])) : 15) * qint64(1 << 20);
    QStringList programs;
    for (int i = 4; i < argc; ++i)
        programs << QString::fromLocal8Bit(argv[i]);
    if (programs.isEmpty())
        programs << QString(); // the server built beside this program
    std::map<QString, Figures> figures;
    std::mt19937 shuffle{std::random_device{}()};
    for (int r = 0; r < rounds; ++r) {
        QStringList order = programs;
        std::shuffle(order.begin(), order.end(), shuffle);
        for (const QString &program : order) {
            Round round;
            if (!runRound(program, posts, bytes, &round)) {
                std::fprintf(stderr, "round %d: %s did not answer\n", r + 1,
                             program.isEmpty() ? "this build's server" : qPrintable(program));
                return 1;
            }
            Figures &f = figures[program];
            f.before.push_back(round.beforeKb);
            f.peak.push_back(round.peakKb);
            f.after.push_back(round.afterKb);
            f.served += round.served;
            f.refused += round.refused;
        }
    }
    std::printf("%d posts of %lld MB at once, %d rounds, each in a fresh process:\n", posts,
                static_cast<long long>(bytes >> 20), rounds);
    for (const QString &program : programs) {
        const Figures &f = figures[program];
        std::printf("%s: %d served, %d refused (503) in all\n",
                program.isEmpty() ? "this build's server" : qPrintable(program), f.served, f.refused);
        report("resident before", f.before);
        report("peak", f.peak);
        report("resident after", f.after);
    }
    return 0;
}
