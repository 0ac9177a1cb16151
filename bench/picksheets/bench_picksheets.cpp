// The pick-sheet batch of 300 invoices of 20 lines each at 1x (75 and 1,200
// at 1/4 and 4x), each round a fresh process:
// - the document: from the sheets in to the PDF file written (layout,
//   painting, compression, the file), with the process's peak memory;
//   targets under 0.5 s and under 64 MB;
// - at 1x, the whole batch as the user meets it: from the press through the
//   progress dialog, the server's answers (made beforehand by the stand-in)
//   and every sheet to the file written, less the 100 ms that the batch
//   waits after each invoice on purpose; and the window's longest stop.
//   bench_picksheets [rounds] [--sizes 0.25,1,4]
//   bench_picksheets --write FILE.pdf       the 1x document, for looking at

#include "ApiClient.h"
#include "AppFonts.h"
#include "BenchFigures.h"
#include "BenchRuns.h"
#include "BenchWindow.h"
#include "DemoStandin.h"
#include "Navigator.h"
#include "PrintService.h"
#include "PrivateFile.h"
#include "StandardFolders.h"
#include "printing/PrintSheetPDF.h"
#include "screens/macOs/dashboard/PickSheetBatch.h"
#include "screens/macOs/dashboard/PickSheetJob.h"
#include "screens/macOs/dashboard/PickSheetProgressDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
using BenchFigures::ms;

QString lineProduct(int l)
{
    return QStringLiteral("Chateau Number %1 Grand Cru").arg(l);
}

QList<InvoiceData2> workload(int invoices)
{
    QList<InvoiceData2> sheets;
    for (int i = 0; i < invoices; ++i) {
        InvoiceData2 s;
        s.routeName = QStringLiteral("Route %1").arg(i % 10);
        s.routeCity = QStringLiteral("Bergen");
        s.routeState = QStringLiteral("Vestland");
        s.invoiceNumber = QString::number(100000 + i);
        s.orderDate = QStringLiteral("2025-01-15");
        s.customerName = QStringLiteral("Customer %1 Wine Bar").arg(i);
        s.addressLine1 = QStringLiteral("%1 Harbour Road").arg(i);
        s.addressLine2 = QStringLiteral("Suite %1").arg(i % 40);
        s.clientName = QStringLiteral("Dovrelant Cellars");
        s.printTime = QStringLiteral("2025-01-15 09:30");
        for (int l = 0; l < 20; ++l)
            s.lines.append({QStringLiteral("A-%1-%2").arg(l % 12).arg(i % 7), QStringLiteral("2019"),
                            QStringLiteral("%1/%2").arg(l).arg(i % 12),
                            QStringLiteral("0%1\n1%1").arg(7350000000 + i * 20 + l),
                            QStringLiteral("IT-%1").arg(l + i), lineProduct(l)});
        sheets.append(s);
    }
    return sheets;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The server's answers for the whole batch: `invoices` rows, each with the
// same 20 lines.
bool serveBatch(StandinProcess &server, int invoices)
{
    QJsonArray rows;
    for (int i = 0; i < invoices; ++i)
        rows.append(QJsonObject{{"invID_SID", QString::number(5000 + i)}, {"accNum", "1001"},
                                {"invoiceNum", QString::number(100000 + i)}, {"odate", "2025-01-15"},
                                {"custname", QStringLiteral("Customer %1 Wine Bar").arg(i)},
                                {"addr", QStringLiteral("%1 Harbour Road").arg(i)},
                                {"addr2", QStringLiteral("Suite %1").arg(i % 40)}, {"RouteName", "Route 1"},
                                {"RouteCity", "Bergen"}, {"RouteState", "Vestland"}, {"ClientName", "Dovrelant Cellars"}});
    QJsonArray lines;
    for (int l = 0; l < 20; ++l)
        lines.append(QJsonObject{{"warehouseLocation", QStringLiteral("A-%1-3").arg(l % 12)}, {"vintage", "2019"},
                                 {"orderQty", QString::number(12 * l + 5)}, {"caseqty", "12"},
                                 {"barcodecase", QString::number(7350000000 + l)},
                                 {"barcodebottle", QString::number(17350000000 + l)},
                                 {"ItemNumberAssigned", QStringLiteral("IT-%1").arg(l)}, {"product", lineProduct(l)}});
    const auto body = [](const char *key, const QJsonArray &list) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"status", true}, {key, list}}).toJson(QJsonDocument::Compact));
    };
    return server.setFault(QStringLiteral("invoices/printPicksheet.php"), {{QStringLiteral("body"), body("invoices", rows)}})
        && server.setFault(QStringLiteral("invoices/printPicksheetInvItems.php"),
                           {{QStringLiteral("body"), body("Items", lines)}});
}

// The batch from the press to the file written, through the dialog.
bool wholeBatch(int invoices)
{
    DemoStandin standin;
    if (!standin.start({QStringLiteral("--demo")}, QStringLiteral("1")) || !serveBatch(standin.server, invoices)) {
        std::fprintf(stderr, "stand-in did not start or take the batch's answers\n");
        return false;
    }
    bool printed = false;
    PrintService::setHandler([&](const PrintService::Request &, PrintService::Finished done) {
        printed = true;
        done(false);
    });
    const QString file = StandardFolders::privateData() + u'/' + PickSheetJob::fileName();
    QFile::remove(file);
    BenchWindow::MainWindow window;
    auto *screen = new QLabel(QStringLiteral("dashboard"));
    window.nav.push(screen);
    // The user has signed in and seen the dashboard before the press: the
    // request layer's first start (its thread, its connection) is not the batch's.
    bool warm = false;
    ApiClient::post(QStringLiteral("invoices/printPicksheetInvItems.php"), ApiClient::sessionFields(standin.ctx), screen,
                    [&](const ApiReply &) { warm = true; });
    if (!BenchWindow::waitUntil([&] { return warm; }, 10000))
        return false;

    // The file appears by a rename into place; a precise timer looks for it every millisecond.
    QElapsedTimer t;
    qint64 writtenAt = -1;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (writtenAt < 0 && QFileInfo::exists(file))
            writtenAt = t.nsecsElapsed();
    });
    bool closed = false;
    BenchWindow::StopWatch stops;
    t.start();
    stops.start();
    look.start();
    if (!PickSheetBatch::start(standin.ctx, screen, [&] { closed = true; }))
        return false;
    (void)BenchWindow::waitUntil([&] { return closed; }, 20 * 60 * 1000);
    look.stop();
    const double longestStop = stops.stop();
    PrintService::setHandler({});
    if (writtenAt < 0 || !printed) {
        std::fprintf(stderr, "the batch wrote no file\n");
        return false;
    }
    const double pauses = invoices * double(PickSheetJob::pauseAfterInvoiceMs);
    BenchRuns::figure("whole batch: press -> file written, less the pauses, ms", writtenAt / 1e6 - pauses);
    BenchRuns::figure("whole batch: window's longest stop, ms", longestStop);
    return true;
}

int oneRound(double size, const char *writeTo)
{
    BenchRuns::RoundApp app("bench_picksheets");
    AppFonts::load(); // the client loads its fonts at start-up, long before a batch
    const int invoices = int(300 * size);
    QTemporaryDir folder;
    {
        const QList<InvoiceData2> sheets = workload(invoices);
        QElapsedTimer timer;
        timer.start();
        const QByteArray pdf = PrintSheetPDF(sheets).build();
        const PrivateFile::Written written = PrivateFile::write(folder.path(), QStringLiteral("all_pick_sheets.pdf"), pdf);
        const double document = ms(timer);
        const double peak = peakMegabytes();
        if (pdf.isEmpty() || written.path.isEmpty()) {
            std::fprintf(stderr, "no document: %s\n", qPrintable(written.error));
            return 1;
        }
        std::fprintf(stderr, "%d invoices x 20 lines: %.1f MB PDF\n", invoices, pdf.size() / 1048576.0);
        if (writeTo) {
            QFile out(QString::fromLocal8Bit(writeTo));
            return out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size() ? 0 : 1;
        }
        BenchRuns::figure("document: sheets -> file written, ms", document);
        BenchRuns::figure("document: peak memory of the process, MB", peak);
    }
    if (size == 1 && !wholeBatch(invoices))
        return 1;
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--write")
        return oneRound(1, argv[2]);
    using On = BenchRuns::Target::On;
    return BenchRuns::main(argc, argv, {0.25, 1, 4},
                           {{QStringLiteral("document: sheets -> file written, ms"), 500, On::Median},
                             {QStringLiteral("document: peak memory of the process, MB"), 64, On::Max}},
                           [](double size) { return oneRound(size, nullptr); });
}
