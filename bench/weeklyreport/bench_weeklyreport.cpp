// The weekly report over the stand-in's large data set (200 more active
// staff, a shift each on every day of the 31-day range): the time from the
// reply to the table shown (target under 300 ms), as the decode, the rows,
// the model and the painted table, and the whole pick as the user sees it,
// network included. Each figure is the worst of ten runs.

#include "ApiReply.h"
#include "BenchFigures.h"
#include "DemoStandin.h"
#include "HeapTuning.h"
#include "Navigator.h"
#include "ScreenLoader.h"
#include "screens/macOs/attendance_screens/report/DraggableTableView.h"
#include "screens/macOs/attendance_screens/report/WeeklyReport.h"
#include "screens/macOs/attendance_screens/report/WeeklyReportModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

namespace {
constexpr int runs = 10;

using BenchFigures::ms;
using BenchFigures::report;
} // namespace

int main(int argc, char **argv)
{
    HeapTuning::preferHugePages(); // as the client does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--large")}, QStringLiteral("1"))) {
        std::fprintf(stderr, "stand-in did not start or did not sign the demo user in\n");
        return 1;
    }
    StandinProcess &server = standin.server;
    const AccountContext &ctx = standin.ctx;
    const QDate first(2024, 12, 16), last(2025, 1, 15);
    const QStringList days = WeeklyReportRow::dayKeys(first, last);
    QStringList heads;
    for (QDate d = first; d <= last; d = d.addDays(1))
        heads << WeeklyReportRow::dayHead(d);
    const auto raw = server.postRaw(server.apiBase() + QStringLiteral("roster/getReportData.php"),
                                    {{QStringLiteral("userNum"), ctx.userNum},
                                     {QStringLiteral("accNum"), ctx.accNum},
                                     {QStringLiteral("token"), ctx.token},
                                     {QStringLiteral("udid"), QStringLiteral("test-udid")},
                                     {QStringLiteral("from"), days.first()},
                                     {QStringLiteral("to"), days.last()}});

    Navigator nav;
    Navigator::setMain(&nav);
    nav.resize(1920, 1080);
    nav.show();

    double worstDecode = 0, worstRows = 0, worstTable = 0, worstScreen = 0;
    int staff = 0, shifts = 0, rows = 0;
    for (int run = 0; run < runs; ++run) {
        HttpResult http;
        http.status = raw.status;
        http.body = raw.body;
        QElapsedTimer d;
        d.start();
        const ApiReply reply = ApiReply::from(QStringLiteral("roster/getReportData.php"), http);
        const QJsonArray staffList = reply.json.value(QStringLiteral("staffList")).toArray();
        const QJsonArray roster = reply.json.value(QStringLiteral("roster")).toArray();
        worstDecode = std::max(worstDecode, ms(d));
        staff = int(staffList.size());
        shifts = int(roster.size());

        QElapsedTimer r;
        r.start();
        QStringList skipped;
        QList<WeeklyReportRow> built = WeeklyReportRow::build(days, staffList, roster, &skipped);
        worstRows = std::max(worstRows, ms(r));
        rows = int(built.size());

        QElapsedTimer t;
        t.start();
        WeeklyReportModel model;
        model.setReport(heads, std::move(built));
        DraggableTableView table;
        table.setModel(&model);
        table.resize(1600, 900);
        table.show();
        table.viewport()->repaint();
        worstTable = std::max(worstTable, ms(t));

        // The screen itself: the pick, the post, the reply, the painted table.
        auto *screen = new WeeklyReport(ctx);
        nav.push(screen);
        (void)QTest::qWaitFor([&] { return !screen->loader()->isLoading(); }, 5000);
        QElapsedTimer s;
        s.start();
        screen->useRange(first, last);
        (void)QTest::qWaitFor([&] { return !screen->loader()->isLoading() && screen->table(); }, 60000);
        screen->table()->viewport()->repaint();
        worstScreen = std::max(worstScreen, ms(s));
        nav.pop();
        QApplication::processEvents();
    }
    std::printf("large data set: %d active staff, %d shifts in %lld days; reply %.2f MB; %d rows\n", staff, shifts,
                qlonglong(days.size()), raw.body.size() / 1e6, rows);
    report("reply decoded", worstDecode, 300);
    report("rows built (days, totals, pay)", worstRows, 300);
    report("model filled + table painted", worstTable, 300);
    report("reply -> table shown", worstDecode + worstRows + worstTable, 300);
    report("pick -> table shown (network included)", worstScreen, 1000);
    return worstDecode + worstRows + worstTable < 300 ? 0 : 2;
}
