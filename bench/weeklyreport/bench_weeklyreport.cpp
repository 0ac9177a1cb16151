// The weekly report over the stand-in's large data set (207 active staff
// with 6,231 shifts in a 31-day range at 1x), at 1/4, 1 and 4 times its
// size, each round a fresh process: the pick as the user meets it, through
// the request layer and the screen, timed from the reply read and parsed
// to the table shown (target under 150 ms), with the window's longest stop
// over the whole pick read off a 2 ms timer (target: never over 50 ms). The
// stand-in answers with the reply made beforehand, so its own time to make
// it is not counted; the time from the post to the reply read and parsed
// (the request layer's) is shown beside, and the rows alone (days, totals,
// exact pay) are timed too.
//   bench_weeklyreport [rounds] [--sizes 0.25,1,4]

#include "ApiClient.h"
#include "ApiReply.h"
#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "DebugLog.h"
#include "BenchStandin.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/attendance_screens/report/DraggableTableView.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/attendance_screens/report/WeeklyReportRow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

namespace {
using BenchFigures::ms;

int oneRound(double size)
{
    BenchRuns::RoundApp app("bench_weeklyreport");
    DemoStandin standin;
    if (!BenchStandin::startLarge(standin, size, QStringLiteral("1")))
        return 1;
    StandinProcess &server = standin.server;
    const AccountContext &ctx = standin.ctx;
    const QDate first(2024, 12, 16), last(2025, 1, 15);
    const QStringList days = WeeklyReportRow::dayKeys(first, last);
    const auto raw = server.postRaw(server.apiBase() + QStringLiteral("roster/getReportData.php"),
                                    {{QStringLiteral("userNum"), ctx.userNum},
                                     {QStringLiteral("accNum"), ctx.accNum},
                                     {QStringLiteral("token"), ctx.token},
                                     {QStringLiteral("udid"), QStringLiteral("test-udid")},
                                     {QStringLiteral("from"), days.first()},
                                     {QStringLiteral("to"), days.last()}});
    if (raw.status != 200 || !server.setFault(QStringLiteral("roster/getReportData.php"),
                                              {{QStringLiteral("body"), QString::fromUtf8(raw.body)}})) {
        std::fprintf(stderr, "the report's reply could not be had\n");
        return 1;
    }

    // The canned answer itself, over the loopback, for scale.
    QElapsedTimer w;
    w.start();
    const auto canned = server.postRaw(server.apiBase() + QStringLiteral("roster/getReportData.php"), {});
    const double cannedMs = ms(w);

    // The rows alone, from the decoded reply.
    HttpResult http;
    http.status = raw.status;
    http.body = raw.body;
    const ApiReply reply = ApiReply::from(QStringLiteral("roster/getReportData.php"), http);
    const QJsonArray staffList = reply.json.value(QStringLiteral("staffList")).toArray();
    const QJsonArray roster = reply.json.value(QStringLiteral("roster")).toArray();
    QElapsedTimer r;
    r.start();
    QStringList skipped;
    const QList<WeeklyReportRow> rows = WeeklyReportRow::build(days, staffList, roster, &skipped);
    const double rowsMs = ms(r);

    BenchWindow::MainWindow window;
    Navigator &nav = window.nav;
    auto *screen = new WeeklyReport(ctx);
    nav.push(screen);
    (void)QTest::qWaitFor([&] { return !screen->loader()->isLoading() && screen->table(); }, 10000);
    QApplication::processEvents();
    // The user has signed in and opened the section before the pick: the
    // request layer's first start (its thread, its connection) is not the pick's.
    bool warm = false;
    ApiClient::post(QStringLiteral("roster/getReportData.php"), ApiClient::sessionFields(ctx), screen,
                    [&](const ApiReply &) { warm = true; }, ApiClient::ReplySize::Big);
    if (!BenchWindow::waitUntil([&] { return warm; }, 10000))
        return 1;

    // The pick: the post, the reply, the rows, the table painted. The screen
    // logs the reply first thing once it has it read and parsed.
    QElapsedTimer s;
    double replyAt = -1;
    BenchWindow::StopWatch stops, stopsAfterReply;
    DebugLog::setSink([&](const QString &line) {
        if (replyAt < 0 && line.startsWith(QLatin1String("Report reply:"))) {
            replyAt = ms(s);
            stopsAfterReply.start();
        }
    });
    stops.start();
    s.start();
    screen->useRange(first, last);
    std::unique_ptr<BenchWindow::PaintWatch> painted;
    double loadedAt = 0;
    while (!(painted && painted->paints > 0) && s.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!painted && !screen->loader()->isLoading() && screen->table()) {
            loadedAt = ms(s);
            painted = std::make_unique<BenchWindow::PaintWatch>(screen->table()->viewport());
        }
    }
    const double shown = ms(s);
    QElapsedTimer after; // a stop right after the table shows counts too
    after.start();
    (void)BenchWindow::waitUntil([&] { return after.elapsed() >= 50; }, 1000);
    const double longestStop = stops.stop();
    const double longestStopAfterReply = stopsAfterReply.stop();
    const int shownRows = int(screen->rows().size());

    std::fprintf(stderr, "%lld active staff, %lld shifts in %lld days; reply %.2f MB; %d rows (%d shown)\n",
                 qlonglong(staffList.size()), qlonglong(roster.size()), qlonglong(days.size()),
                 raw.body.size() / 1e6, int(rows.size()), shownRows);
    DebugLog::setSink({});
    BenchRuns::figure("reply -> table shown, ms", shown - replyAt);
    BenchRuns::figure("post -> reply read and parsed, ms", replyAt);
    BenchRuns::figure("window's longest stop from the reply on, ms", longestStopAfterReply);
    BenchRuns::figure("window's longest stop over the whole pick, ms", longestStop);
    BenchRuns::figure("rows built (days, totals, pay), ms", rowsMs);
    BenchRuns::figure("reply -> table built, ms", loadedAt - replyAt);
    BenchRuns::figure("the made reply alone over the loopback, ms", cannedMs);
    return shownRows == rows.size() ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("reply -> table shown, ms"), 150, On::Median},
                             {QStringLiteral("window's longest stop over the whole pick, ms"), 50, On::Max}},
                           oneRound);
}
