/*
 * Runs the pick-sheet batch end to end against a StandinProcess server. initTestCase seeds two
 * accounts, customers, a route, products, invoices and invoice lines, signs in, and replaces
 * PrintService's handler so that printing only records the bytes, job name and page size. Each
 * test starts PickSheetBatch on a fresh Navigator screen through runBatch(), which records every
 * status, percent label and bar value the progress dialog reports, presses Escape and waits for
 * the on-close callback before it reads the BottomBar message. init() resets the server and
 * services and removes any kept PDF so each test starts without one. Faults set with setFault
 * steer the failure cases.
 */
#include "AppServices.h"
#include "BottomBar.h"
#include "DebugLog.h"
#include "Navigator.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "PrintService.h"
#include "StandardFolders.h"
#include "StandinProcess.h"
#include "TestServices.h"
#include "screens/macOs/dashboard/PickSheetBatch.h"
#include "printing/PickSheetDocument.h"
#include "screens/macOs/dashboard/PickSheetJob.h"
#include "screens/macOs/dashboard/PickSheetProgressDialog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPdfDocument>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One print request as the replaced handler received it.
struct Printed
{
    QByteArray bytes;
    QString jobName;
    QPageSize pageSize;
};

// Text of each page through Qt Pdf; an empty list if the bytes do not load.
QStringList pagesOf(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("p.pdf"));
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QPdfDocument doc;
    QStringList pages;
    if (doc.load(f.fileName()) != QPdfDocument::Error::None)
        return pages;
    for (int i = 0; i < doc.pageCount(); ++i)
        pages.append(doc.getAllText(i).text());
    return pages;
}

// One invoice row as compact JSON, in the shape the list endpoint returns. With an empty route the
// three route fields are left out entirely.
QString invoiceRow(const QString &id, const QString &acc, const QString &num, const QString &route)
{
    QJsonObject row{{"invID_SID", id},          {"accNum", acc},      {"invoiceNum", num},
                    {"odate", "2025-01-10"},    {"custname", "Cust " + num}, {"addr", "1 Quay"},
                    {"addr2", "Floor 2"},       {"ClientName", "Test Cellars"}};
    if (!route.isEmpty()) {
        row.insert("RouteName", route);
        row.insert("RouteCity", "Bergen");
        row.insert("RouteState", "Vestland");
    }
    return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
}
} // namespace

class TestPickSheetBatch : public QObject
{
    Q_OBJECT

private:
    StandinProcess m_server;
    AccountContext m_ctx;
    std::unique_ptr<TestServices> m_env;
    QList<Printed> m_printed;
    // Counts calls of the on-close callback that runBatch passes in.
    int m_closed = 0;
    // When set, the print handler keeps its completion callback in m_pendingPrint instead of
    // calling it, which keeps the batch waiting on the print dialog.
    bool m_holdPrintDialog = false;
    PrintService::Finished m_pendingPrint;

    // One run of the batch over a fresh screen, until its on-close action.
    struct Run
    {
        // The dialog's initial status first, then one entry per progressChanged; percents holds
        // the label text at each of the same moments.
        QStringList statuses;
        QStringList percents;
        // Filled only from the signal, so it holds one entry fewer than statuses.
        QList<int> barValues;
        QString bar;
        // True only if the dialog still existed and was visible after Escape was pressed.
        bool escapeIgnored = false;
    };

    Run runBatch()
    {
        Run run;
        Navigator nav;
        nav.resize(1000, 700);
        nav.show();
        auto *screen = new QLabel("dashboard");
        nav.push(screen);
        m_closed = 0;
        // A null dialog means start refused, as it does while another batch runs; the Run then
        // stays empty.
        PickSheetProgressDialog *dialog = PickSheetBatch::start(m_ctx, screen, [this] { ++m_closed; });
        if (!dialog)
            return run;
        auto *percent = dialog->findChild<QLabel *>("percentText");
        auto *bar = dialog->findChild<QProgressBar *>("progressBar");
        run.statuses.append(dialog->statusText());
        run.percents.append(percent->text());
        // Captures run by reference; this is sound because signals are delivered only inside the
        // waits below, before run is returned.
        connect(dialog, &PickSheetProgressDialog::progressChanged, this, [&, percent, bar](double, const QString &s) {
            run.statuses.append(s);
            run.percents.append(percent->text());
            run.barValues.append(bar->value());
        });
        QPointer<PickSheetProgressDialog> watch(dialog);
        // Gives the batch 50 ms to begin before Escape is tried; the QPointer tells whether the
        // dialog is already gone.
        QTest::qWait(50);
        if (watch) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            run.escapeIgnored = watch && watch->isVisible();
        }
        (void)QTest::qWaitFor([&] { return m_closed > 0; }, 20000);
        if (auto *b = BottomBar::current(screen))
            run.bar = b->text();
        return run;
    }

    QString pdfPath() const { return StandardFolders::privateData() + "/" + PickSheetJob::fileName(); }

    // Looks up a field of the index-th request sent to the items endpoint, or "?" when that
    // request or key is missing.
    QString lineFields(int index, const QString &key)
    {
        const auto reqs = m_server.requests("invoices/printPicksheetInvItems.php");
        if (index >= reqs.size())
            return "?";
        for (const auto &[k, v] : reqs[index])
            if (k == key)
                return v;
        return "?";
    }

private slots:
    void initTestCase()
    {
        // Seeding happens once here; init() calls reset() before every test.
        QVERIFY(m_server.start({}));
        // A small account: two customers (one without a route), products
        // with sound and broken case sizes, invoices to pick and one done.
        m_server.upsert("users", {{"userNum", 1}, {"email", "pick@test"}, {"name", "Pia"}, {"status", "1"}});
        m_server.upsert("accounts", {{"accNum", 1001}, {"Name", "Test Cellars"}});
        m_server.upsert("accounts", {{"accNum", 1002}, {"Name", "Other Cellars"}});
        m_server.upsert("memberships", {{"userNum", 1}, {"accNum", 1001}, {"accountLevel", "1"}});
        m_server.upsert("memberships", {{"userNum", 1}, {"accNum", 1002}, {"accountLevel", "4"}});
        m_server.upsert("customers", {{"custId_SID", 1}, {"accNum", 1001}, {"name", "Fjord Bar"}, {"addr", "2 Pier"}});
        m_server.upsert("customers", {{"custId_SID", 2}, {"accNum", 1001}, {"name", "Roadless Inn"}});
        m_server.upsert("routes", {{"routeID", 1}, {"accNum", 1001}, {"RouteName", "West"}, {"RouteCity", "Bergen"},
                                   {"RouteState", "Vestland"}});
        m_server.upsert("route_customers", {{"routeID", 1}, {"custId_SID", 1}});
        m_server.upsert("products", {{"varietyNum_SID", 1}, {"accNum", 1001}, {"warehouseLocation", "A-01"},
                                     {"vintage", "2019"}, {"barcodecase", "C111"}, {"barcodebottle", "B111"},
                                     {"ItemNumberAssigned", "IT-1"}, {"caseqty", "12"}});
        m_server.upsert("products", {{"varietyNum_SID", 2}, {"accNum", 1001}, {"warehouseLocation", "Z-99"},
                                     {"barcodebottle", "B222"}, {"ItemNumberAssigned", "IT-2"}});
        const QList<QJsonObject> invoices = {
            {{"invID_SID", 11}, {"accNum", 1001}, {"invoiceNum", "5001"}, {"invSystemStatus", "6"}, {"custId_SID", 1}},
            {{"invID_SID", 12}, {"accNum", 1001}, {"invoiceNum", "5002"}, {"invSystemStatus", "2"}, {"custId_SID", 2}},
            {{"invID_SID", 13}, {"accNum", 1001}, {"invoiceNum", "5003"}, {"invSystemStatus", "7"}, {"custId_SID", 1}},
            {{"invID_SID", 14}, {"accNum", 1001}, {"invoiceNum", "5004"}, {"invSystemStatus", "3"}, {"custId_SID", 1}},
            {{"invID_SID", 21}, {"accNum", 1002}, {"invoiceNum", "9001"}, {"invSystemStatus", "2"}, {"custId_SID", 1}}};
        for (const auto &inv : invoices)
            m_server.upsert("invoices", inv);
        m_server.upsert("invoice_lines", {{"id", 1}, {"invID_SID", 11}, {"accNum", 1001}, {"varietyNum_SID", 1},
                                          {"product", "Riesling Dry"}, {"orderQty", "14.7"}, {"caseqty", "12"}});
        m_server.upsert("invoice_lines", {{"id", 2}, {"invID_SID", 11}, {"accNum", 1001}, {"varietyNum_SID", 2},
                                          {"product", "Broken Case"}, {"orderQty", "24"}, {"caseqty", "0"}});
        m_server.upsert("invoice_lines", {{"id", 3}, {"invID_SID", 13}, {"accNum", 1001}, {"varietyNum_SID", 1},
                                          {"product", "Riesling Dry"}, {"orderQty", "36"}, {"caseqty", "12"}});
        m_server.upsert("invoice_lines", {{"id", 4}, {"invID_SID", 21}, {"accNum", 1002}, {"varietyNum_SID", 1},
                                          {"product", "Northern Line"}, {"orderQty", "6"}, {"caseqty", "6"}});
        const auto who = m_server.signIn("pick@test");
        QVERIFY(!who.second.isEmpty());
        // Context for account 1001, built from both parts of the sign-in result.
        m_ctx = {"1001", "Test Cellars", "Pia", who.first, who.second, "1"};
        // Stored for the whole run, so every batch prints into m_printed and never shows a real
        // dialog.
        PrintService::setHandler([this](const PrintService::Request &r, PrintService::Finished done) {
            m_printed.append({r.bytes(r.pageSize), r.jobName, r.pageSize});
            if (m_holdPrintDialog)
                m_pendingPrint = done;
            else
                done(true);
        });
    }

    void init()
    {
        m_server.reset();
        m_env = std::make_unique<TestServices>(m_server.hostRoot());
        // The batch runs under the preferences of this fresh services object.
        services().preferences().setString(PrefKeys::userUDID, "test-udid");
        m_printed.clear();
        QFile::remove(pdfPath());
        // Also removes the folder that unwritableFileStopsBeforePrinting creates at the file's
        // path.
        QDir(pdfPath()).removeRecursively();
    }

    // Drops the services before the next init() builds new ones.
    void cleanup() { m_env.reset(); }

    void threeInvoicesMakeOnePdfAndPrintIt()
    {
        // Counter of documents finished on the window thread; if it is unchanged after the run,
        // the PDF was made elsewhere.
        const int endedOnWindow = PickSheetDocument::finishedOnWindowThread();
        const Run run = runBatch();
        // Made on a worker: a long batch's pages never stop the window.
        QCOMPARE(PickSheetDocument::finishedOnWindowThread(), endedOnWindow);
        QCOMPARE(m_closed, 1);
        // Escape did not close the dialog while the batch ran.
        QVERIFY(run.escapeIgnored);
        QCOMPARE(run.statuses, (QStringList{"Starting...", "Processing invoice 1/3", "Processing invoice 2/3",
                                            "Processing invoice 3/3", "Generating PDF..."}));
        // 1/3 rounds to 33%, 2/3 to 67%; generation keeps 100%.
        QCOMPARE(run.percents, (QStringList{"0%", "33%", "67%", "100%", "100%"}));
        // The bar runs 0 to 1000, so one invoice of three gives 333.
        QCOMPARE(run.barValues.first(), 333);
        QCOMPARE(run.barValues.last(), 1000);
        QCOMPARE(run.bar, QStringLiteral("Generated 3 pick-sheets in one PDF."));

        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].jobName, PrintService::defaultJobName());
        QCOMPARE(m_printed[0].pageSize.id(), QPageSize::A4);
        // The PDF kept on disk is byte for byte the one sent to print.
        QFile kept(pdfPath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), m_printed[0].bytes);

        const QStringList pages = pagesOf(m_printed[0].bytes);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // numbered across the whole document
            QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of 3").arg(i + 1)), qPrintable(pages[i]));
            QVERIFY(pages[i].contains("Test Cellars"));
        }
        // Invoice 5001 has a route and customer 1; 5002's customer has no route, so its page shows
        // the placeholders.
        QVERIFY(pages[0].contains("#: 5001") && pages[0].contains("West") && pages[0].contains("Fjord Bar"));
        QVERIFY(pages[0].contains("1/2"));               // 14.7 bottles at 12 a case
        // case size 0: kept with its raw count
        QVERIFY(pages[0].contains(QRegularExpression("24\\s+bottles")));
        QVERIFY(pages[0].contains("Broken Case") && pages[0].contains("B222"));
        QVERIFY(pages[1].contains("#: 5002") && pages[1].contains("ROUTE NOT ASSIGNED") &&
                pages[1].contains("CITY NOT ASSIGNED") && pages[1].contains("STATE NOT ASSIGNED"));
        // 36 bottles at 12 a case gives 3 cases and 0 bottles.
        QVERIFY(pages[2].contains("3/0"));
        QVERIFY(!pages.join("").contains("5004")); // a completed invoice is not picked

        // At least one "Error adding item: " line is expected in the recent log.
        bool logged = false;
        for (const QString &l : DebugLog::recentLines())
            logged = logged || l.startsWith("Error adding item: ");
        QVERIFY(logged);
        // One items request per invoice, each carrying account 1001 and a non-empty token.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lineFields(i, "accNum"), QStringLiteral("1001"));
            QVERIFY(!lineFields(i, "token").isEmpty());
        }
        QCOMPARE(lineFields(0, "invID_SID"), QStringLiteral("11"));
    }

    void rowOfAnotherAccountAsksWithItsOwnAccount()
    {
        // The faulty list answers with a single row from account 1002 without route fields.
        const QString body = "{\"status\":true,\"invoices\":[" + invoiceRow("21", "1002", "9001", "") + "]}";
        QVERIFY(m_server.setFault("invoices/printPicksheet.php", {{"body", body}}));
        const Run run = runBatch();
        // The items request uses the row's own account, not the context's 1001.
        QCOMPARE(lineFields(0, "accNum"), QStringLiteral("1002"));
        QCOMPARE(lineFields(0, "invID_SID"), QStringLiteral("21"));
        QCOMPARE(run.bar, QStringLiteral("Generated 1 pick-sheets in one PDF."));
        QVERIFY(pagesOf(m_printed.value(0).bytes).value(0).contains("Northern Line"));
    }

    void emptyListEndsWithoutAFile()
    {
        // An empty list ends the batch with a message and neither a print nor a file.
        QVERIFY(m_server.setFault("invoices/printPicksheet.php", {{"body", "{\"status\":true,\"invoices\":[]}"}}));
        const Run run = runBatch();
        QCOMPARE(m_closed, 1);
        QCOMPARE(run.bar, QStringLiteral("No invoices found to generate."));
        QVERIFY(m_printed.isEmpty());
        QVERIFY(!QFile::exists(pdfPath()));
    }

    void failedListSaysWhy_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("bar");
        QTest::newRow("HTTP 500") << "status" << "500" << "Error generating picksheets: the server answered HTTP 500";
        QTest::newRow("refused") << "body" << "{\"status\":false,\"message\":\"Session expired\"}"
                                 << "Error generating picksheets: the server refused the request: Session expired";
        QTest::newRow("not JSON") << "body" << "<html>oops</html>"
                                  << "Error generating picksheets: the server's reply could not be read";
        QTest::newRow("no list") << "body" << "{\"status\":true}"
                                 << "Error generating picksheets: the server's reply holds no invoice list";
        // The server never replies; the 500 ms timeout set below ends the wait.
        QTest::newRow("no answer") << "hang" << "1" << "Error generating picksheets: the server did not answer in time";
    }

    void failedListSaysWhy()
    {
        QFETCH(QString, fault);
        QFETCH(QString, value);
        QFETCH(QString, bar);
        // Short timeout so the "no answer" row fails quickly.
        services().settings().dataTimeoutMs = 500;
        QVERIFY(m_server.setFault("invoices/printPicksheet.php", {{fault, value}}));
        const Run run = runBatch();
        QCOMPARE(m_closed, 1);
        QCOMPARE(run.bar, bar);
        QVERIFY(m_printed.isEmpty());
        QVERIFY(!QFile::exists(pdfPath()));
    }

    void unreadableLinesAreSaidOnTheSheetAndCounted()
    {
        // "once" makes only the first items request fail, so only the first sheet shows the
        // warning.
        QVERIFY(m_server.setFault("invoices/printPicksheetInvItems.php", {{"status", "500"}, {"once", "1"}}));
        const Run run = runBatch();
        // The count names how many sheets' lines could not be read.
        QCOMPARE(run.bar, QStringLiteral("Generated 3 pick-sheets in one PDF. The lines of 1 could not be read."));
        const QStringList pages = pagesOf(m_printed.value(0).bytes);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains("could not be read") && pages[0].contains("Do not pick from this sheet"));
        QVERIFY(!pages[0].contains("Riesling Dry"));
        QVERIFY(!pages[2].contains("could not be read") && pages[2].contains("Riesling Dry"));
        QVERIFY(DebugLog::recentLines().contains("ERROR getting items: the server answered HTTP 500"));
    }

    void unwritableFileStopsBeforePrinting()
    {
        // A directory stands where the PDF must be written, so the write fails with the system's
        // reason.
        QVERIFY(QDir().mkpath(pdfPath() + "/occupied")); // a folder where the file should go
        const Run run = runBatch();
        QCOMPARE(m_closed, 1);
        QVERIFY2(run.bar.startsWith("Error generating picksheets: cannot write "), qPrintable(run.bar));
        QVERIFY2(run.bar.endsWith(": Is a directory"), qPrintable(run.bar)); // its cause, not "Unknown error"
        QVERIFY(m_printed.isEmpty());
    }

    void onlyOneBatchAtATimeUntilThePrintDialogCloses()
    {
        m_holdPrintDialog = true;
        Navigator nav;
        nav.show();
        auto *screen = new QLabel("dashboard");
        nav.push(screen);
        int closed = 0;
        // The first start is accepted, and a second one is refused while it runs.
        QVERIFY(PickSheetBatch::start(m_ctx, screen, [&] { ++closed; }));
        QVERIFY(!PickSheetBatch::start(m_ctx, screen));
        // Printing has begun, but the held handler has not reported back.
        QVERIFY(QTest::qWaitFor([&] { return !m_printed.isEmpty(); }, 20000));
        QCOMPARE(closed, 0); // the print dialog is still open
        QVERIFY(PickSheetBatch::isRunning());
        m_holdPrintDialog = false;
        // Closing the held dialog without printing still ends the batch and frees it for the next
        // start.
        m_pendingPrint(false);
        QVERIFY(QTest::qWaitFor([&] { return closed == 1; }, 10000));
        QVERIFY(!PickSheetBatch::isRunning());
    }
};

QTEST_MAIN(TestPickSheetBatch)
#include "tst_PickSheetBatch.moc"
