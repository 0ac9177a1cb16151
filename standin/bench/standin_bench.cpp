// How fast the stand-in answers the big lists of the large data set (20,000
// products, 5,000 customers, 3,000 open orders), from the post to the whole
// body received, over a local connection.
// Run: build/standin/bench/standin_bench [rounds]
#include "StandinProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One measured post: the script, fields added to the session's, and the median it must meet, in
// milliseconds.
struct Case
{
    const char *script;
    StandinProcess::Fields extra;
    double targetMs;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Seven rounds by default; a non-numeric or zero argument gives atoi 0, and max raises that to
    // 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    StandinProcess server;
    if (!server.start({QStringLiteral("--demo"), QStringLiteral("--large")})) {
        std::fprintf(stderr, "stand-in did not start\n");
        return 1;
    }
    const auto [userNum, token] = server.signIn(QStringLiteral("demo@dovrelant.test"));
    // An empty token means sign-in failed, and nothing can be measured without it.
    if (token.isEmpty()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    const StandinProcess::Fields session{{"userNum", userNum}, {"accNum", "1001"}, {"token", token},
                                         {"udid", "test-udid"}};
    const Case cases[] = {
        {"downloadAllData.php", {{"action", "1"}, {"type", "0"}}, 250},
        {"customSync/syncvaratiesAll.php", {}, 200},
        {"customSync/syncvaraties.php", {}, 100},
        {"invoices/getOpenOrders.php", {}, 100},
        {"purchases/getPurchases.php", {{"type", "2"}}, 100},
    };
    bool allMet = true;
    for (const Case &c : cases) {
        StandinProcess::Fields fields = session;
        // The case's own fields are appended after the session fields.
        fields += c.extra;
        std::vector<double> ms;
        qsizetype bytes = 0;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            const auto r = server.postRaw(server.apiBase() + QLatin1String(c.script), fields);
            // Nanoseconds are turned into fractional milliseconds.
            ms.push_back(clock.nsecsElapsed() / 1e6);
            // A status other than 200, or a body not starting with "{", ends the whole run with
            // exit code 1.
            if (r.status != 200 || !r.body.startsWith("{")) {
                std::fprintf(stderr, "%s: HTTP %d\n", c.script, r.status);
                return 1;
            }
            // Only the last round's size is kept for the report.
            bytes = r.body.size();
        }
        std::sort(ms.begin(), ms.end());
        // Index size/2 of the sorted times. With 7 rounds that is index 3, the middle value; with
        // an even count it is the upper of the two middle values.
        const double median = ms[ms.size() / 2];
        const bool met = median <= c.targetMs;
        allMet = allMet && met;
        std::printf("%-32s %9lld bytes  min %6.1f  median %6.1f  max %6.1f ms  (target %.0f) %s\n", c.script,
                    static_cast<long long>(bytes), ms.front(), median, ms.back(), c.targetMs, met ? "ok" : "MISSED");
    }
    // 0 when every case met its target, 2 when any missed; 1 is kept for failures.
    return allMet ? 0 : 2;
}
