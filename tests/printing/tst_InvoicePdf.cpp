/*
 * Checks the pick-sheet PDF by reading it back as a reader would, then asserting its page count,
 * page size, fonts, text and word positions. Each test builds an InvoiceData with sheet() and
 * renders it through InvoicePdf, or renders a batch through PrintSheetPDF. The bytes go to
 * readBack(), which writes them to a temporary file, loads that with Qt Pdf for per-page text, and
 * runs pdftotext and pdffonts for word boxes and font embedding. Positions are in points on an A4
 * page of 595.28 by 841.89 with a 24 pt margin, and checks allow about a point of slack. The last
 * two slots pin PickQuantity's cases/bottles text.
 */
#include "printing/InvoicePdf.h"
#include "printing/PickQuantity.h"
#include "printing/PrintSheetPDF.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One word as pdftotext -bbox reports it: its text with &amp; turned back into &, the zero-based
// page it sits on, and its box in points, with y growing downward from the page top.
struct Word
{
    QString text;
    int page;
    double xMin, yMin, xMax, yMax;
};

// Everything one PDF yields on reading back. On a load failure pages stays 0 and the lists stay
// empty.
struct ReadBack
{
    int pages = 0;
    // Size of the first page only; the tests assume every page shares it.
    QSizeF pageSize;
    QStringList pageTexts;
    QList<Word> words;
    // Raw pdffonts listing, searched as plain text.
    QString fonts;

    // Exact whole-word match, in document order, so a label of several words is looked up one word
    // at a time, as "Thank" and "business!" are below.
    QList<Word> find(const QString &text) const
    {
        QList<Word> out;
        for (const Word &w : words)
            if (w.text == text)
                out.append(w);
        return out;
    }
};

// Waits up to 30 s and returns only standard output. A tool that cannot start yields an empty
// string, which leaves words or fonts empty and fails the checks that use them.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads a PDF back the way a reader would: Qt Pdf for pages and text,
// pdftotext for word positions, pdffonts for the embedded font.
ReadBack readBack(const QByteArray &pdf)
{
    ReadBack r;
    // One directory for the whole run; every call overwrites the same sheet.pdf, which is fine
    // because each ReadBack is filled in completely before the call returns.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None)
        return r;
    r.pages = doc.pageCount();
    r.pageSize = doc.pagePointSize(0);
    for (int i = 0; i < r.pages; ++i)
        r.pageTexts.append(doc.getAllText(i).text());
    // The parsing below expects one <page> element per page and each <word> element on a line of
    // its own.
    const QString xml = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // Starts at -1 so the first <page> line makes it 0, matching the page indices QPdfDocument
    // uses.
    int pageNo = -1;
    for (const QString &line : xml.split(QLatin1Char('\n'))) {
        if (line.contains(page))
            ++pageNo;
        const auto m = word.match(line);
        if (m.hasMatch())
            r.words.append({m.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")), pageNo,
                            m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                            m.captured(4).toDouble()});
    }
    r.fonts = run(QStringLiteral("pdffonts"), {path});
    return r;
}

// Fixed header fields plus rows numbered from 1. Row n has location Aislen, item ITMn and the
// two-line barcode cell CASEn above BTLn, so every row is at least two text lines tall.
InvoiceData sheet(int lines)
{
    InvoiceData d;
    d.routeName = QStringLiteral("North");
    d.routeCity = QStringLiteral("Tromso");
    d.routeState = QStringLiteral("Troms");
    d.invoiceNumber = QStringLiteral("INV-1042");
    d.orderDate = QStringLiteral("2024-03-05");
    d.customerName = QStringLiteral("Fjord Office");
    d.addressLine1 = QStringLiteral("12 Harbour Road");
    d.addressLine2 = QStringLiteral("Suite 4");
    d.clientName = QStringLiteral("Vinkjeller AS");
    d.printTime = QStringLiteral("2024-03-06 09:15");
    for (int i = 0; i < lines; ++i)
        d.lines.append({QStringLiteral("Aisle%1").arg(i + 1), QStringLiteral("2019"), QStringLiteral("1/2"),
                        QStringLiteral("CASE%1\nBTL%1").arg(i + 1), QStringLiteral("ITM%1").arg(i + 1),
                        QStringLiteral("Product%1 Riesling").arg(i + 1)});
    return d;
}
} // namespace

class TestInvoicePdf : public QObject
{
    Q_OBJECT

private slots:
    void singleSheetReadsBackWithItsLayout()
    {
        const ReadBack r = readBack(InvoicePdf(sheet(3)).build());
        QCOMPARE(r.pages, 1);
        // A4 in points, within 1 pt.
        QVERIFY(qAbs(r.pageSize.width() - 595.28) < 1 && qAbs(r.pageSize.height() - 841.89) < 1);
        // Only needs the font name and some "yes" anywhere in the pdffonts table; the listing is
        // printed on failure.
        QVERIFY2(r.fonts.contains(QStringLiteral("OpenSans")) && r.fonts.contains(QStringLiteral("yes")),
                 qPrintable(r.fonts));
        const QString text = r.pageTexts[0];
        // Each label and value must appear somewhere in page 0's text.
        for (const char *expected : {"Route", "North", "Tromso", "Troms", "Invoice", "#: INV-1042", "2024-03-05",
                                     "Customer", "Fjord Office", "12 Harbour Road", "Suite 4", "Client",
                                     "Vinkjeller AS", "Printed on: 2024-03-06 09:15", "Location", "Vintage", "Qty",
                                     "Barcode", "Item #", "Product", "Thank you for your business!"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

        // Four header blocks left to right, inside the 24 pt margins.
        const double route = r.find("Route").first().xMin, invoice = r.find("Invoice").first().xMin;
        const double customer = r.find("Customer").first().xMin, client = r.find("Client").first().xMin;
        // 23 is the 24 pt margin less 1 pt slack; the four blocks must start in this left-to-right
        // order.
        QVERIFY(route >= 23 && route < invoice && invoice < customer && customer < client);
        // "AS" ends the client name, the rightmost header text, so it must end inside the right
        // margin: xMax <= 572.28.
        QVERIFY(r.find("AS").first().xMax <= 595.28 - 23);

        // Rows numbered in order, barcodes stacked case above bottle.
        QVERIFY(r.find("Aisle1").first().yMin < r.find("Aisle2").first().yMin);
        // The case barcode's bottom meets or sits above the bottle barcode's top, with 0.5 pt
        // slack.
        QVERIFY(r.find("CASE2").first().yMax <= r.find("BTL2").first().yMin + 0.5);
        // Exact equality: the cell's first line shares the row's top with the location text.
        QCOMPARE(r.find("CASE2").first().yMin, r.find("Aisle2").first().yMin);

        // The closing line stands at the foot, against the right margin.
        const Word thanks = r.find("Thank").first();
        const Word business = r.find("business!").first();
        // The closing line's bottom sits within 16 pt above the bottom margin: 801.89 < yMax <=
        // 818.89.
        QVERIFY2(thanks.yMax > 841.89 - 24 - 16 && thanks.yMax <= 841.89 - 23, qPrintable(QString::number(thanks.yMax)));
        // Right-aligned: "business!" ends within 3 pt of the margin, 568.28 < xMax <= 572.28.
        QVERIFY(business.xMax > 595.28 - 24 - 3 && business.xMax <= 595.28 - 23);
    }

    void columnsShareTheWidthByTheirFlexibleWidths()
    {
        const ReadBack r = readBack(InvoicePdf(sheet(1)).build());
        // Usable width 547.28 pt. Column flexible widths total 9.6: # 0.5, Location 2, Vintage 1,
        // Qty 0.8, Barcode 1.8, Item 1, Product 2.5.
        const double width = 595.28 - 48;
        // Each header text starts one cell padding inside its column.
        const QList<QPair<QString, double>> starts = {{"#", 0},          {"Location", 0.5}, {"Vintage", 2.5},
                                                     {"Qty", 3.5},       {"Barcode", 4.3},  {"Item", 6.1},
                                                     {"Product", 7.1}};
        for (const auto &[header, flexBefore] : starts) {
            // Worked example for Vintage: 24 + 547.28 * 2.5 / 9.6 + 5 = 24 + 142.52 + 5 = 171.52.
            const double expected = 24 + width * flexBefore / 9.6 + 5;
            QVERIFY2(qAbs(r.find(header).first().xMin - expected) < 1.5, qPrintable(header));
        }
    }

    void emptyAndUnusualSheets_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("caseBarcode");
        // A sheet with no rows still gets its page and its closing line.
        QTest::newRow("no lines") << 0 << QString();
        QTest::newRow("empty case barcode") << 1 << QString();
    }

    void emptyAndUnusualSheets()
    {
        QFETCH(int, lines);
        InvoiceData d = sheet(lines);
        // The leading newline leaves the case barcode empty and the bottle barcode alone on the
        // second line.
        if (lines)
            d.lines[0].barcodes = QStringLiteral("\nBTLONLY");
        const ReadBack r = readBack(InvoicePdf(d).build());
        QCOMPARE(r.pages, 1);
        QVERIFY(r.pageTexts[0].contains(QStringLiteral("Thank you for your business!")));
        // Even with nothing above it, the closing line stays at the foot, below 801.89.
        QVERIFY(r.find("Thank").first().yMax > 841.89 - 40);
        if (lines) {
            // The empty case barcode keeps its line: the bottle barcode sits
            // one line below the row's top.
            QVERIFY(r.find("BTLONLY").first().yMin > r.find("Aisle1").first().yMax - 0.5);
        }
    }

    // Names and products come from the server: printed as they stand.
    void serverTextsPrintAsTheyStand()
    {
        const QString markup = QStringLiteral("<b>PAY</b>&amp;<i>NOW</i>");
        InvoiceData d = sheet(1);
        // Three header fields plus the product give the four copies counted below.
        d.customerName = d.clientName = d.addressLine1 = markup;
        d.lines[0].product = markup;
        // value(0) gives an empty string when no page loaded, so the count is 0 and the comparison
        // fails.
        QString text = readBack(InvoicePdf(d).build()).pageTexts.value(0);
        text.remove(QRegularExpression(QStringLiteral("\\s"))); // the product column wraps it
        // Four literal copies, tags and &amp; included; had the text been read as markup, the tags
        // would not be on the page.
        QCOMPARE(text.count(markup), 4);
    }

    void longSheetContinuesWithItsHeaderRowRepeated()
    {
        // Sixty rows need more than one A4 page.
        const ReadBack r = readBack(InvoicePdf(sheet(60)).build());
        QVERIFY2(r.pages >= 2, qPrintable(QString::number(r.pages)));
        for (int i = 1; i <= 60; ++i) {
            const auto found = r.find(QStringLiteral("ITM%1").arg(i));
            QVERIFY2(found.size() == 1, qPrintable(QString::number(i))); // every row once, none cut off
            // No row may reach past the bottom margin, 818.89.
            QVERIFY(found.first().yMax <= 841.89 - 23);
        }
        for (int p = 0; p < r.pages; ++p) {
            const QString &text = r.pageTexts[p];
            QVERIFY2(text.contains(QStringLiteral("Location")), qPrintable(QString::number(p)));
            // The closing line appears only on the last page.
            QCOMPARE(text.contains(QStringLiteral("Thank you for your business!")), p == r.pages - 1);
            // Several pages: each says which of them it is.
            QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(r.pages)), qPrintable(text));
            // Every continuation page says whose order it is.
            if (p > 0)
                QVERIFY2(text.contains(QStringLiteral("North")) && text.contains(QStringLiteral("INV-1042"))
                             && text.contains(QStringLiteral("Fjord Office")),
                         qPrintable(text));
        }
        // The header blocks stand on the first page only.
        QCOMPARE(r.find("Customer").size(), 1);
        // The last row lands on the last page, above the closing line.
        const Word lastRow = r.find("ITM60").first();
        QCOMPARE(lastRow.page, r.pages - 1);
        QVERIFY(lastRow.yMax < r.find("Thank").first().yMin);
        // A sheet on one page keeps its closing line at the foot, with no page number.
        const ReadBack one = readBack(InvoicePdf(sheet(3)).build());
        QCOMPARE(one.pages, 1);
        QVERIFY(!one.pageTexts[0].contains(QStringLiteral("Page 1")));
        // 841.89 - 24 - 14 = 803.89: the closing line of a one-page sheet sits within 14 pt of the
        // bottom margin.
        QVERIFY(one.find("Thank").first().yMax > 841.89 - 24 - 14);
    }

    // A row taller than a page goes on over the next instead of being cut.
    void rowTallerThanAPageContinues()
    {
        InvoiceData d = sheet(3);
        QStringList note;
        for (int i = 1; i <= 120; ++i)
            note << QStringLiteral("Note%1").arg(i);
        // Row 2's product becomes 120 lines, far more than one page holds.
        d.lines[1].product = note.join(QLatin1Char('\n'));
        const ReadBack r = readBack(InvoicePdf(d).build());
        QVERIFY2(r.pages >= 3, qPrintable(QString::number(r.pages)));
        int lastPage = 0;
        double lastY = 0;
        // Each note must appear exactly once and inside the margin. Starting from page 0 with y 0,
        // the first note passes the order check as long as it has any height below the top.
        for (int i = 1; i <= 120; ++i) {
            const auto found = r.find(QStringLiteral("Note%1").arg(i));
            QVERIFY2(found.size() == 1, qPrintable(QString::number(i)));
            const Word &w = found.first();
            QVERIFY(w.yMax <= 841.89 - 23);
            // In order, down a page and on over the next.
            QVERIFY2(w.page > lastPage || w.yMin > lastY, qPrintable(QString::number(i)));
            lastPage = w.page;
            lastY = w.yMin;
        }
        // Row 3 comes after the whole note, on the note's last page or later.
        QVERIFY(r.find("ITM3").first().page >= lastPage);
        // Row 2's item number is not repeated on the pages its product runs onto.
        QCOMPARE(r.find("ITM2").size(), 1);
    }

    // The batch numbers its pages across the whole document, continuation
    // pages included; a sheet's continuation pages still say whose order it is.
    void batchNumbersThePagesOfTheWholeDocument()
    {
        // The 2-row and 1-row sheets each fit on one page, so every page between the first and the
        // last belongs to the 60-row sheet, which the loop at 263 relies on.
        QList<InvoiceData2> sheets = {sheet(2), sheet(60), sheet(1)};
        sheets[1].invoiceNumber = QStringLiteral("INV-2000");
        const ReadBack r = readBack(PrintSheetPDF(sheets).build());
        // 60 rows take at least two pages, plus one page each for the short sheets.
        QVERIFY(r.pages >= 4);
        for (int p = 0; p < r.pages; ++p) {
            QVERIFY2(r.pageTexts[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(r.pages)),
                     qPrintable(r.pageTexts[p]));
        }
        for (int p = 1; p < r.pages - 1; ++p)
            QVERIFY2(r.pageTexts[p].contains(QStringLiteral("INV-2000")), qPrintable(r.pageTexts[p]));
        // The third sheet keeps the shared invoice number from sheet().
        QVERIFY(r.pageTexts[r.pages - 1].contains(QStringLiteral("INV-1042")));
        // The footer is centred below the closing line, inside the margin.
        const Word page = r.find("Page").first(), thanks = r.find("Thank").first();
        // At least 18 pt between the closing line and the footer, and the footer stays inside the
        // bottom margin.
        QVERIFY(page.yMin > thanks.yMax + 18 && page.yMax <= 841.89 - 23);
        // Spans every word on page 0 sharing the footer's line, then checks that its centre is
        // within 3 pt of 297.64, the page's middle.
        double left = 1e9, right = 0;
        for (const Word &w : r.words)
            if (w.page == 0 && qAbs(w.yMin - page.yMin) < 1) {
                left = qMin(left, w.xMin);
                right = qMax(right, w.xMax);
            }
        QVERIFY2(qAbs((left + right) / 2 - 595.28 / 2) < 3, qPrintable(QString::number((left + right) / 2)));
        // Every page's number sits below 797.89, within 20 pt of the bottom margin.
        for (const Word &w : r.find("Page"))
            QVERIFY(w.yMin > 841.89 - 24 - 20); // at every page's foot
    }

    // A batch lays a text out once and draws it again wherever it comes back:
    // a sheet met again draws what it drew the first time.
    void sheetMetAgainInABatchDrawsTheSame()
    {
        InvoiceData other = sheet(2);
        other.invoiceNumber = QStringLiteral("INV-7");
        other.customerName = QStringLiteral("Other Customer");
        // Each sheet fits on one page, so pages 0 and 2 show the same sheet and page 1 shows the
        // other.
        const ReadBack r = readBack(PrintSheetPDF({sheet(6), other, sheet(6)}).build());
        QCOMPARE(r.pages, 3);
        // Each word on a page as "text xMin yMin xMax yMax", skipping the footer band, which
        // differs because the page numbers differ.
        const auto drawn = [&r](int page) {
            QStringList out;
            for (const Word &w : r.words)
                if (w.page == page && w.yMin < 841.89 - 24 - 20) // not the page number
                    out.append(QStringLiteral("%1 %2 %3 %4 %5").arg(w.text).arg(w.xMin).arg(w.yMin).arg(w.xMax).arg(w.yMax));
            return out;
        };
        const QStringList first = drawn(0);
        // The last row and the closing line must be present, so the equality below compares full
        // sheets.
        QVERIFY(!first.filter(QRegularExpression(QStringLiteral("^ITM6 "))).isEmpty());
        QVERIFY(!first.filter(QRegularExpression(QStringLiteral("^business! "))).isEmpty());
        // Exact coordinate equality: the repeated sheet is drawn where the first one was.
        QCOMPARE(drawn(2), first);
        QVERIFY(drawn(1) != drawn(0));
    }

    void quantityRule_data()
    {
        QTest::addColumn<QString>("bottles");
        QTest::addColumn<QString>("perCase");
        QTest::addColumn<QString>("expected"); // "fail" when no text
        // 14 bottles at 12 a case gives 1 case and 2 bottles; a fractional count is cut to the
        // same.
        QTest::newRow("14/12") << "14" << "12" << "1/2";
        QTest::newRow("fraction cut") << "14.7" << "12" << "1/2";
        QTest::newRow("negative rest") << "-14" << "12" << "-1/10";
        // Bottles given as "24.0" are accepted, while a case size given as "12.0" is not.
        QTest::newRow("decimal text") << "24.0" << "6" << "4/0";
        QTest::newRow("zero case") << "14" << "0" << "fail";
        QTest::newRow("case not whole") << "14" << "12.0" << "fail";
        QTest::newRow("case empty") << "14" << "" << "fail";
        QTest::newRow("bottles not a number") << "abc" << "12" << "fail";
        QTest::newRow("bottles nan") << "nan" << "12" << "fail";
    }

    void quantityRule()
    {
        QFETCH(QString, bottles);
        QFETCH(QString, perCase);
        QFETCH(QString, expected);
        // casesAndBottles returns an optional; value_or maps no result to "fail" so one column
        // covers both outcomes.
        const auto got = PickQuantity::casesAndBottles(bottles, perCase);
        QCOMPARE(got.value_or(QStringLiteral("fail")), expected);
    }
};

QTEST_MAIN(TestInvoicePdf)
#include "tst_InvoicePdf.moc"
