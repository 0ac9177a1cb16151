#include "PrintService.h"
#include "printing/PrintSheetPDF.h"

#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

class TestPrintService : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { PrintService::setHandler({}); }

    void handlerGetsA4AndJobNameAndAsksForBytesOnDemand()
    {
        QList<PrintService::Request> seen;
        QList<bool> finished;
        PrintService::setHandler([&](const PrintService::Request &r, PrintService::Finished done) {
            seen.append(r);
            done(true);
        });
        int asked = 0;
        PrintService::print(nullptr, [&](const QPageSize &) { ++asked; return QByteArray("%PDF"); },
                            QStringLiteral("invoice_42.pdf"), [&](bool printed) { finished.append(printed); });
        PrintService::print(nullptr, [&](const QPageSize &) { ++asked; return QByteArray("%PDF"); });
        QCOMPARE(asked, 0); // nothing is built until the dialog asks
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].jobName, QStringLiteral("invoice_42.pdf"));
        QCOMPARE(seen[1].jobName, PrintService::defaultJobName());
        QVERIFY(!PrintService::defaultJobName().isEmpty());
        QCOMPARE(seen[0].pageSize.id(), QPageSize::A4);
        QCOMPARE(seen[0].bytes(seen[0].pageSize), QByteArray("%PDF"));
        QCOMPARE(finished, QList<bool>{true});
    }

    void rendersEveryPageOntoThePrinter()
    {
        InvoiceData sheet;
        sheet.invoiceNumber = QStringLiteral("7");
        const QByteArray pdf = PrintSheetPDF({sheet, sheet, sheet}).build();
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        QString error;
        QVERIFY2(PrintService::renderToPrinter(pdf, printer, &error), qPrintable(error));
        QPdfDocument printed;
        QCOMPARE(printed.load(dir.filePath(QStringLiteral("printed.pdf"))), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), 3);
        QVERIFY(qAbs(printed.pagePointSize(2).width() - 595.28) < 1);
    }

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
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("x.pdf")));
        QString error;
        QVERIFY(!PrintService::renderToPrinter(bytes, printer, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestPrintService)
#include "tst_PrintService.moc"
