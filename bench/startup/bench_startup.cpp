// The client's start-up as a user meets it: from the program started (a
// fresh process each round, with a home folder of its own that has never
// seen it, so the store makes its folder and no font or preference is
// there yet) to its window mapped and its first frame drawn by the X server
// (target under 300 ms), read from outside by watching the server.
//   bench_startup [rounds]
#include "BenchRuns.h"
#include "XProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>

namespace {
int oneRound(double)
{
    int argc = 1;
    char name[] = "bench_startup";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    XProbe *x = XProbe::instance();
    if (!x)
        return 1;
    x->watchNewWindows();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess client;
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    const qint64 started = XProbe::now();
    client.start(QStringLiteral(DOVRELANT_CLIENT), {});
    const qint64 drawn = x->waitFirstFrame(started, 20000);
    const qint64 mapped = x->firstMapAfter(started);
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        (void)x->lastFrame(started, 100000, 3000); // every frame of the first 3 s
        QString frames;
        for (qint64 f : x->framesAfter(started))
            frames += QString::asprintf(" %.0f", XProbe::ms(started, f));
        std::fprintf(stderr, "frames at%s\n", qPrintable(frames));
    }
    client.kill();
    client.waitForFinished();
    if (drawn < 0) {
        std::fprintf(stderr, "the client drew no frame in 20 s\n");
        return 1;
    }
    BenchRuns::figure("process start -> window mapped, ms", XProbe::ms(started, mapped));
    BenchRuns::figure("process start -> first frame of the splash, ms", XProbe::ms(started, drawn));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {1},
                           {{QStringLiteral("process start -> first frame of the splash, ms"), 300, On::Median}},
                           oneRound);
}
