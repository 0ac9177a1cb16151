#pragma once

// A benchmark run the way a fair figure needs it: the program starts itself
// afresh for every round at every size, the rounds in shuffled order, and
// each round prints its figures. The first process then prints each figure's
// minimum, median and maximum per size, its growth from 1x to 4x, and
// whether it meets its target at 1x.
//   bench_x [rounds] [--sizes 0.25,1,4] [--heap-off-too]
//                                         every round (5 at each size unless given);
//                                         with --heap-off-too as many again with the
//                                         heap's tuning off (DOVRELANT_HEAP_TUNING=off),
//                                         their figures marked "[heap tuning off]"
//   bench_x --round SIZE                  one round, as the runs start it

#include "HeapTuning.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>

namespace BenchRuns {
struct Target
{
    enum class On { Median, Max };
    QString figure; // as a round names it
    double limit;   // the figure stays under it at 1x
    On on;          // Max for "every keystroke / frame / stop", Median for a duration
};

// Growth from 1x to 4x above this is faster than linear.
inline constexpr double growthLimit = 4.4;

// In a round: one figure, for the first process to gather.
inline void figure(const char *name, double value)
{
    std::printf("FIGURE\t%s\t%.4f\n", name, value);
    std::fflush(stdout);
}

// The size of this round, or nothing when this process drives the rounds.
inline std::optional<double> roundSize(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--round")
            return QByteArray(argv[i + 1]).toDouble();
    return std::nullopt;
}

inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs every round and prints the figures; 0 when every target holds and
// nothing grows faster than linearly, 2 otherwise, 1 when a round failed.
inline int drive(int argc, char **argv, QList<double> sizes, const QList<Target> &targets)
{
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    int rounds = 5;
    bool heapOffToo = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--heap-off-too") {
            heapOffToo = true;
        } else if (a == "--sizes" && i + 1 < argc) {
            sizes.clear();
            for (const QByteArray &s : QByteArray(argv[++i]).split(','))
                sizes.append(s.toDouble());
        } else if (a.toInt() > 0) {
            rounds = a.toInt();
        }
    }
    struct Round
    {
        double size;
        bool heapOff;
    };
    QList<Round> plan;
    for (double size : sizes)
        for (int r = 0; r < rounds; ++r) {
            plan.append({size, false});
            if (heapOffToo)
                plan.append({size, true});
        }
    std::shuffle(plan.begin(), plan.end(), std::mt19937(std::random_device()()));

    const QString loadBefore = loadAverage();
    QMap<QString, QMap<double, QList<double>>> figures; // figure -> size -> one value per round
    QStringList order;
    bool failed = false;
    int done = 0;
    for (const auto &[size, heapOff] : plan) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (heapOff)
            env.insert(QStringLiteral("DOVRELANT_HEAP_TUNING"), QStringLiteral("off"));
        else
            env.remove(QStringLiteral("DOVRELANT_HEAP_TUNING"));
        child.setProcessEnvironment(env);
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--round"), QString::number(size)});
        QElapsedTimer t;
        t.start();
        const bool finished = child.waitForFinished(20 * 60 * 1000);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        int got = 0;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() != 3 || parts[0] != "FIGURE")
                continue;
            QString name = QString::fromUtf8(parts[1]);
            if (heapOff)
                name += QStringLiteral(" [heap tuning off]");
            if (!order.contains(name))
                order.append(name);
            figures[name][size].append(parts[2].toDouble());
            ++got;
        }
        ++done;
        std::fprintf(stderr, "round %d/%lld at %gx%s: %lld ms%s\n", done, qlonglong(plan.size()), size,
                     heapOff ? ", heap tuning off" : "", qlonglong(t.elapsed()),
                     finished && child.exitStatus() == QProcess::NormalExit && got > 0 ? "" : "  FAILED");
        if (!finished || child.exitStatus() != QProcess::NormalExit || got == 0) {
            child.kill();
            child.waitForFinished();
            failed = true;
        }
    }

    std::printf("\n%d fresh processes per size, shuffled; load average %s before, %s after\n", rounds,
                qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("%-46s %6s %10s %10s %10s\n", "figure", "size", "min", "median", "max");
    bool met = true;
    for (const QString &name : std::as_const(order)) {
        const auto &bySize = figures[name];
        for (auto it = bySize.cbegin(); it != bySize.cend(); ++it) {
            const QList<double> &v = it.value();
            std::printf("%-46s %5gx %10.2f %10.2f %10.2f\n", qPrintable(name), it.key(),
                        *std::min_element(v.cbegin(), v.cend()), median(v), *std::max_element(v.cbegin(), v.cend()));
        }
        if (bySize.contains(1) && bySize.contains(4)) {
            const double one = median(bySize[1]), four = median(bySize[4]);
            const double growth = one > 0 ? four / one : 0;
            const bool linear = growth <= growthLimit;
            met = met && linear;
            std::printf("%-46s 1x->4x: %.2fx  %s\n", "", growth, linear ? "ok" : "FASTER THAN LINEAR");
        }
    }
    for (const Target &target : targets) {
        const QList<double> v = figures.value(target.figure).value(1);
        if (v.isEmpty()) {
            std::printf("target %-40s not measured at 1x\n", qPrintable(target.figure));
            continue;
        }
        const bool onMax = target.on == Target::On::Max;
        const double value = onMax ? *std::max_element(v.cbegin(), v.cend()) : median(v);
        const bool ok = value < target.limit;
        met = met && ok;
        std::printf("target %-40s %s at 1x %.2f < %g  %s\n", qPrintable(target.figure), onMax ? "max" : "median",
                    value, target.limit, ok ? "ok" : "MISSED");
    }
    return failed ? 1 : met ? 0 : 2;
}
// The same fixed work at the end of every round (after its figures, so it
// touches none of them), timed: how fast the processor the round ran on was. This machine's virtual processors swing by a fifth
// to a half from time to time (other guests on the host, it seems), so a
// slow round shows here too when the processor was slow, and not when the
// code was. The work is compression, which leans on the caches and memory
// as the client's own work does, not a loop of arithmetic alone.
inline double referenceLoopMs()
{
    QByteArray text;
    text.reserve(512 << 10);
    std::uint32_t x = 12345;
    static const char *const words[] = {"Merlot ", "Pinot ", "Chateau ", "750ml ", "Reserve ", "2015 ", "Case 12 ", "Red "};
    while (text.size() < (512 << 10)) {
        x = x * 1103515245u + 12345u;
        text.append(words[(x >> 16) & 7]);
        text.append(QByteArray::number((x >> 8) & 0xfff));
    }
    QElapsedTimer t;
    t.start();
    const QByteArray packed = qCompress(text, 6);
    const double ms = t.nsecsElapsed() / 1e6;
    if (packed.isEmpty())
        std::fprintf(stderr, "the reference work failed\n");
    return ms;
}

// A round's application as the client starts one: its heap set-up, on the
// X server (the figures are read off it), with a steady text cursor, whose
// blinking would pass for frames.
class RoundApp
{
public:
    explicit RoundApp(const char *name) : m_name(name)
    {
        HeapTuning::preferHugePages();
        // Read: the stand-in keeps its own setting whatever the round's.
        qunsetenv("DOVRELANT_HEAP_TUNING");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        m_argv[0] = m_name.data();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        QApplication::setCursorFlashTime(0);
    }

private:
    QByteArray m_name;
    int m_argc = 1;
    char *m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_app;
};

// A benchmark's main: one round when started as one, else every round.
inline int main(int argc, char **argv, const QList<double> &sizes, const QList<Target> &targets,
                const std::function<int(double size)> &round)
{
    if (const auto size = roundSize(argc, argv)) {
        const int result = round(*size);
        figure("machine: the same fixed work, ms", referenceLoopMs());
        return result;
    }
    return drive(argc, argv, sizes, targets);
}
} // namespace BenchRuns
