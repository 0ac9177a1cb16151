/*
 * Checks PrintService, which passes every print request to a handler set with setHandler and can
 * render PDF bytes onto a QPrinter. Each test installs a handler that records the Request (job
 * name, page size and a callback that builds the bytes for a page size) and reports back through
 * the Finished callback; cleanup clears it after every test. The batch test runs a 40-sheet
 * PrintSheetPDF through printOnto into a PDF file, then checks the file with pdftotext and
 * QPdfDocument for text, size, page count, A4 width and the last footer. The last two tests call
 * renderToPrinter directly with a real PDF and with bytes that are not one.
 */
#include "PrintService.h"
#include "printing/PrintSheetPDF.h"

#include "printing/PickSheetPainter.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QProcess>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

class TestPrintService : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function; an empty handler keeps a lambda that captured a finished
    // test's locals from being called again.
    void cleanup() { PrintService::setHandler({}); }

    // Both print calls reach the handler before print returns, so seen can be checked straight
    // after them.
    void handlerGetsA4AndJobNameAndAsksForBytesOnDemand()
    {
        QList<PrintService::Request> seen;
        QList<bool> finished;
        // done(true) is called inside the handler, so the first call's finished callback runs at
        // once; the second call passes no finished callback, which is why finished ends with a
        // single entry.
        PrintService::setHandler([&](const PrintService::Request &r, PrintService::Finished done) {
            seen.append(r);
            done(true);
        });
        int asked = 0;
        // The arguments are a null parent, a bytes builder taking the page size, a painter for a
        // QPrinter, the job name and the finished callback.
        PrintService::print(
            nullptr, [&](const QPageSize &) { ++asked; return QByteArray("%PDF"); },
            [&](QPrinter &) { ++asked; return true; }, QStringLiteral("invoice_42.pdf"),
            [&](bool printed) { finished.append(printed); });
        PrintService::print(nullptr, [&](const QPageSize &) { ++asked; return QByteArray("%PDF"); }, {});
        QCOMPARE(asked, 0); // nothing is built until the dialog asks
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].jobName, QStringLiteral("invoice_42.pdf"));
        QCOMPARE(seen[1].jobName, PrintService::defaultJobName());
        // The second request, made without a job name, must still carry a non-empty default.
        QVERIFY(!PrintService::defaultJobName().isEmpty());
        QCOMPARE(seen[0].pageSize.id(), QPageSize::A4);
        // Asking the recorded request for its bytes with its own page size is the first build; it
        // returns the lambda's "%PDF".
        QCOMPARE(seen[0].bytes(seen[0].pageSize), QByteArray("%PDF"));
        QCOMPARE(finished, QList<bool>{true});
    }

    // What the print dialog sends on for a batch: text a reader can find,
    // at about the size of the file the client writes, not page pictures.
    void printedBatchKeepsItsTextAndSize()
    {
        QList<InvoiceData> sheets;
        // 40 sheets of 30 lines each give a batch big enough that the size bound below separates
        // real text from page pictures; customer names end in 1 to 40 and the last line is "Cuvee
        // 29", the two texts searched for later.
        for (int n = 1; n <= 40; ++n) {
            InvoiceData sheet;
            sheet.invoiceNumber = QString::number(9000 + n);
            sheet.routeName = QStringLiteral("Northern Line");
            sheet.customerName = QStringLiteral("Harbour Cellars ") + QString::number(n);
            sheet.printTime = QStringLiteral("12/16/2026 09:30 AM");
            for (int l = 0; l < 30; ++l)
                sheet.lines.append({QStringLiteral("B-%1").arg(l), QStringLiteral("2019"), QStringLiteral("2/3"),
                                    QStringLiteral("0012345%1\n0098765%1").arg(l), QString::number(400 + l),
                                    QStringLiteral("Cuvee %1").arg(l)});
            sheets.append(sheet);
        }
        const PrintSheetPDF batch(sheets);
        // The bytes the client would write to a file, used both as the size reference and as the
        // page count reference.
        const QByteArray written = batch.build();
        QVERIFY(!written.isEmpty());

        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("printed.pdf"));
        bool printed = false;
        // The handler prints to a PDF file at out with the request's page size and full-page mode,
        // and passes printOnto's result to done.
        PrintService::setHandler([&](const PrintService::Request &r, PrintService::Finished done) {
            QPrinter printer(QPrinter::HighResolution); // as the system dialog makes it
            printer.setPageSize(r.pageSize);
            printer.setFullPage(true);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            QString error;
            done(PrintService::printOnto(r, printer, &error));
        });
        // The bytes builder ignores the page size and returns the batch already built; the painter
        // draws the batch straight onto the printer.
        PrintService::print(
            nullptr, [&](const QPageSize &) { return written; },
            [&](QPrinter &printer) { return batch.print(printer); }, {}, [&](bool ok) { printed = ok; });
        QVERIFY(printed);

        const qint64 size = QFileInfo(out).size();
        // The printed file must stay under four times the written one, e.g. a written batch of
        // 200000 bytes allows at most 799999; the message shows both sizes on failure.
        QVERIFY2(size > 0 && size < 4 * written.size(),
                 qPrintable(QStringLiteral("printed %1 bytes, written %2").arg(size).arg(written.size())));
        QProcess reader;
        // pdftotext must be on the PATH; "-layout" keeps the columns and "-" sends the text to
        // standard output. If it cannot start or runs past 60 s, waitForFinished returns false and
        // the test fails.
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(60000));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput());
        QVERIFY(text.contains(QStringLiteral("Cuvee 29")));
        QVERIFY(text.contains(QStringLiteral("Harbour Cellars 40")));
        // The written bytes go to a file beside the printed one so QPdfDocument can load both and
        // compare page counts.
        QFile writtenFile(dir.filePath(QStringLiteral("written.pdf")));
        QVERIFY(writtenFile.open(QIODevice::WriteOnly) && writtenFile.write(written) == written.size());
        writtenFile.close();
        QPdfDocument writtenDoc, printedDoc;
        QCOMPARE(writtenDoc.load(writtenFile.fileName()), QPdfDocument::Error::None);
        QCOMPARE(printedDoc.load(out), QPdfDocument::Error::None);
        QCOMPARE(printedDoc.pageCount(), writtenDoc.pageCount());
        // 595.28 points is the width of A4 (210 mm); one point of slack is allowed.
        QVERIFY(qAbs(printedDoc.pagePointSize(0).width() - 595.28) < 1);
        // The last printed page must carry the footer pageFooter gives when both arguments are the
        // written page count, i.e. the footer of the final page.
        QVERIFY(printedDoc.getAllText(printedDoc.pageCount() - 1).text().contains(
            PickSheetPainter::pageFooter(writtenDoc.pageCount(), writtenDoc.pageCount())));
    }

    void rendersEveryPageOntoThePrinter()
    {
        InvoiceData sheet;
        sheet.invoiceNumber = QStringLiteral("7");
        // Three copies of one sheet, so three pages are expected on the printer.
        const QByteArray pdf = PrintSheetPDF({sheet, sheet, sheet}).build();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        QString error;
        // The error text is shown if the render fails.
        QVERIFY2(PrintService::renderToPrinter(pdf, printer, &error), qPrintable(error));
        QPdfDocument printed;
        QCOMPARE(printed.load(dir.filePath(QStringLiteral("printed.pdf"))), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), 3);
        // Page index 2 is the third, last page; it must still be A4 wide.
        QVERIFY(qAbs(printed.pagePointSize(2).width() - 595.28) < 1);
    }

    // Two inputs that must be refused: no bytes at all, and plain text.
    void refusesWhatIsNotAPdf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("not a pdf at all");
    }

    void refusesWhatIsNotAPdf()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // A default QPrinter, but its output goes to a temporary PDF file, so nothing reaches a
        // real printer.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("x.pdf")));
        QString error;
        QVERIFY(!PrintService::renderToPrinter(bytes, printer, &error));
        // A refusal must come with a message, not only a false result.
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestPrintService)
#include "tst_PrintService.moc"
