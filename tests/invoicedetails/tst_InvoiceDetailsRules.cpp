// The rules of the invoice screens that need no server: what the page offers,
// the table's sums, the pick-sheet rows, amounts and photo file names.

#include "PaymentKinds.h"
#include "screens/macOs/invoice_screens/InvoiceDetailsState.h"
#include "screens/macOs/invoice_screens/dailogs/EditQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/ImageFileSaver.h"
#include "PrivateFile.h"
#include "screens/macOs/invoice_screens/dailogs/LineQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/LineTaxDialog.h"
#include "widgets/PaymentsDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetLines.h"
#include "screens/macOs/invoice_screens/dailogs/PicksheetpoxClass.h"
#include "functions/BoxAccess.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "vessa/vessa.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Wraps a JSON body in an HTTP result with the given status and a JSON content type, filed under
// the invoice items path, so InvoiceDetailsState::apply receives it as it would a server reply.
// The status defaults to 200; the failure cases pass 500 to check that the body is then ignored.
ApiReply replyOf(const QByteArray &json, int status = 200)
{
    HttpResult http;
    http.status = status;
    http.body = json;
    http.contentType = "application/json";
    return ApiReply::from(QStringLiteral("/invoices/getInvoiceItems.php"), http);
}

// Parses a literal into an object. Text that is not a JSON object yields an empty object rather
// than an error.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// A transit invoice (status "8") holding two lines. Its driver_ID "7" matches Bo in the drivers
// list. Merlot is one full case of 12, and Rose is 14 bottles in cases of 6. The tax fields are
// per bottle, and gtotal and grandtotal are the line totals without and with tax.
const char *const fixtureInvoice = R"({"status":true,"response":200,
 "invData":[{"invSystemStatus":"8","InvoiceDate":"2025-01-10 10:00:00","salerep":"Demo User","odate":"2025-01-10",
   "invoiceNum":"100123","custName":"Vine & Co","contactNumber":"555","custImg":"c.png","totalBal":"100",
   "totalRec":"40.5","driver_ID":"7"}],
 "drivers":[{"driver_ID":"3","driverName":"Ann"},{"driver_ID":"7","driverName":"Bo"}],
 "accData":[
  {"product":"Merlot","orderQty":"12","caseqty":"12","price":"10","priceCase":"120","tax1":"0.5","tax2":"0.25",
   "tax3":"1","gtotal":"120","grandtotal":"141","pickUp":"1"},
  {"product":"Rose","orderQty":"14","caseqty":"6","price":"8.125","priceCase":"48.75","tax1":"0.1","tax2":"0",
   "tax3":"0.2","gtotal":"113.75","grandtotal":"117.95","pickUp":"3"}]})";
} // namespace

// Each slot builds its own InvoiceDetailsState or dialog helper, so no test depends on what an
// earlier one left behind. The one exception is the file store opened by the product reader test.
class TestInvoiceDetailsRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs an invoice status code with whether it has lines and a user level, and gives
    // the offers expected. For example, a delivered invoice offers payment even with no lines at
    // level 1, but only the links at level 6.
    void offersByStatusLinesAndLevel_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hasLines");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("offered"); // the offers in a fixed order
        QTest::newRow("open with lines") << "1" << true << "3" << "add confirm";
        QTest::newRow("open without lines") << "1" << false << "3" << "add";
        QTest::newRow("confirmed with lines") << "2" << true << "6" << "send links";
        QTest::newRow("confirmed empty, warehouse") << "2" << false << "5" << "note pick links";
        QTest::newRow("confirmed empty, sales") << "2" << false << "3" << "note links";
        QTest::newRow("warehouse, admin") << "6" << true << "1" << "pick links";
        QTest::newRow("warehouse, manager") << "6" << true << "2" << "links";
        QTest::newRow("warehouse, no lines") << "6" << false << "1" << "links";
        QTest::newRow("transit, manager") << "8" << true << "2" << "pay close links";
        QTest::newRow("transit, staff") << "8" << true << "5" << "links";
        QTest::newRow("transit, no lines") << "8" << false << "1" << "links";
        QTest::newRow("delivered, wh manager") << "9" << true << "4" << "pay close links";
        QTest::newRow("delivered empty, admin") << "9" << false << "1" << "pay close links";
        QTest::newRow("delivered, driver") << "9" << true << "6" << "links";
        QTest::newRow("ready") << "7" << true << "1" << "links";
        QTest::newRow("completed") << "3" << true << "1" << "links";
        QTest::newRow("unknown") << "x" << true << "1" << "links";
    }
    void offersByStatusLinesAndLevel()
    {
        QFETCH(QString, status);
        QFETCH(bool, hasLines);
        QFETCH(QString, level);
        QFETCH(QString, offered);
        // Switches are set directly from the status and whether there are lines, without going
        // through apply, so this checks only the rules inside offers.
        InvoiceDetailsState s;
        s.status = status;
        s.switches = InvoiceDetailsState::switchesFor(status, hasLines);
        const auto o = s.offers(level);
        QStringList got;
        // The pairs are listed in the same order as the expected strings, so joining the names
        // that are on gives a text that can be compared directly.
        const QList<QPair<bool, const char *>> names = {
            {o.addProducts, "add"}, {o.confirm, "confirm"}, {o.sendToWarehouse, "send"}, {o.warehouseNote, "note"},
            {o.pickSheet, "pick"},  {o.payment, "pay"},     {o.closeOrder, "close"},     {o.imagesAndFullInvoice, "links"}};
        for (const auto &[on, name] : names)
            if (on)
                got << QString::fromLatin1(name);
        QCOMPARE(got.join(' '), offered);
    }

    // The driver section needs every line to have pickUp equal to "1". A line marked "3" hides it
    // just as "0" does.
    void driverSectionNeedsStatus7AndEveryLinePicked_data()
    {
        QTest::addColumn<QString>("pickUps");
        QTest::addColumn<bool>("shown");
        QTest::newRow("all picked") << "1,1" << true;
        QTest::newRow("one not picked") << "1,0" << false;
        QTest::newRow("one delivered") << "1,3" << false;
    }
    void driverSectionNeedsStatus7AndEveryLinePicked()
    {
        QFETCH(QString, pickUps);
        QFETCH(bool, shown);
        QJsonArray lines;
        // Each pickUp value becomes one identical line, so the pick state is the only thing that
        // changes between rows.
        for (const QString &p : pickUps.split(','))
            lines.append(QJsonObject{{"product", "W"}, {"orderQty", "6"}, {"caseqty", "6"}, {"price", "1"},
                                     {"priceCase", "6"}, {"tax1", "0"}, {"tax2", "0"}, {"tax3", "0"}, {"gtotal", "6"},
                                     {"grandtotal", "6"}, {"pickUp", p}});
        // A status "7" invoice with an empty drivers list and driver_ID "0", so only the line pick
        // states decide the result.
        const QJsonObject reply{{"status", true}, {"response", 200}, {"drivers", QJsonArray()}, {"accData", lines},
                                {"invData", QJsonArray{QJsonObject{{"invSystemStatus", "7"}, {"InvoiceDate", "d"},
                                                                   {"totalBal", "6"}, {"totalRec", "0"}, {"driver_ID", "0"}}}}};
        InvoiceDetailsState s;
        s.apply(replyOf(QJsonDocument(reply).toJson()));
        QCOMPARE(s.offers("6").driverSection, shown);
    }

    void headerTotalsAndTaxSumsFromAFixtureInvoice()
    {
        InvoiceDetailsState s;
        // startLoad comes before the first apply, which is the same order a real load uses.
        s.startLoad();
        s.apply(replyOf(fixtureInvoice));
        QCOMPARE(s.total, QString("100"));
        QCOMPARE(s.paid, QString("40.5"));
        // The balance is total minus paid, 100 - 40.5, formatted to two decimals.
        QCOMPARE(s.balance, QString("59.50"));
        QCOMPARE(s.driverName, QString("Bo"));
        // The two invoice lines are followed by two summary rows, Total Tax and Grand Total.
        QCOMPARE(s.rows.size(), 4);
        QCOMPARE(s.rows[0].taxes, QString("21.00")); // 12 x (0.5 + 0.25 + 1)
        QCOMPARE(s.rows[0].price, QString("120.00 / 10.00"));
        // The price shows the case price and then the bottle price, both to two decimals, so 8.125
        // shows as 8.13.
        QCOMPARE(s.rows[1].price, QString("48.75 / 8.13"));
        // The Rose taxes are 14 bottles x (0.1 + 0 + 0.2), which is 4.20.
        QCOMPARE(s.rows[1].taxes, QString("4.20"));
        QCOMPARE(s.rows[1].total, QString("113.75")); // gtotal, not grandtotal
        QCOMPARE(s.rows[2].product, QString("Total Tax"));
        // Total Tax sums the line taxes, 21.00 + 4.20.
        QCOMPARE(s.rows[2].taxes, QString("25.20"));
        QCOMPARE(s.rows[3].product, QString("Grand Total"));
        // Grand Total sums grandtotal, 141 + 117.95, not the gtotal shown on each line.
        QCOMPARE(s.rows[3].total, QString("258.95"));
        QVERIFY(!s.hasAllReady);
        QVERIFY(s.switches.paymentAndClose);
    }

    void aReplyWithoutLinesZeroesTheFigures()
    {
        InvoiceDetailsState s;
        // Loading the fixture first shows that the 404 reply clears the old figures instead of
        // leaving them in place.
        s.apply(replyOf(fixtureInvoice));
        s.startLoad();
        s.apply(replyOf(R"({"status":true,"response":404,"invData":[{"invSystemStatus":"1","InvoiceDate":"d"}]})"));
        // With no lines, the totals become the literal text "0.0", not the two-decimal form used
        // when there are lines.
        QCOMPARE(s.total, QString("0.0"));
        QCOMPARE(s.balance, QString("0.0"));
        QVERIFY(s.rows.isEmpty());
        // Status "1" without lines turns on only adding products, which matches the "open without
        // lines" row in the offers table.
        QVERIFY(s.switches.addProducts && !s.switches.confirm && !s.switches.paymentAndClose);
    }

    // Each body is refused in a different way: an HTTP error, a false status, text that is not
    // JSON, an empty invData, and a status given as a number instead of text.
    void aFailedOrBrokenLoadLeavesTheHeaderAndEmptiesTheTable_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("http 500") << QByteArray(R"({"status":true,"response":200})") << 500;
        QTest::newRow("refused") << QByteArray(R"({"status":false})") << 200;
        QTest::newRow("not json") << QByteArray("<html>") << 200;
        QTest::newRow("no invData rows") << QByteArray(R"({"status":true,"response":200,"invData":[],"accData":[]})") << 200;
        QTest::newRow("status not text") << QByteArray(R"({"status":true,"response":404,"invData":[{"invSystemStatus":2,"InvoiceDate":"d"}]})") << 200;
    }
    void aFailedOrBrokenLoadLeavesTheHeaderAndEmptiesTheTable()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        InvoiceDetailsState s;
        s.apply(replyOf(fixtureInvoice));
        s.startLoad();
        s.apply(replyOf(body, status));
        // The invoice number and the switches from the earlier load stay in place, while the table
        // rows are dropped.
        QCOMPARE(s.invoiceNum, QString("100123"));
        QVERIFY(s.switches.paymentAndClose);
        QVERIFY(s.rows.isEmpty());
    }

    void aLineThatDoesNotParseLeavesNoHalfTable()
    {
        QByteArray broken = fixtureInvoice;
        // Only the second line's gtotal is spoiled. An empty table afterwards shows that the valid
        // first line was not kept on its own.
        broken.replace(R"("gtotal":"113.75")", R"("gtotal":"n/a")");
        InvoiceDetailsState s;
        s.apply(replyOf(broken));
        QVERIFY(s.rows.isEmpty());
        QCOMPARE(s.grandTotal, 0.0);
    }

    void lineDialogTexts()
    {
        const QJsonObject line = obj(R"({"product":"Merlot","caseqty":"12","readyQty":"24","PickUpQty":"13",
            "damageNote":"cork","orderQty":"12","tax1":"0.5","tax2":"0.25","tax3":"1"})");
        const QStringList q = LineQuantityDialog::lineTexts(line);
        // Quantities are split into cases and bottles by caseqty: 24 bottles in cases of 12 is 2
        // cases and 0 bottles.
        QCOMPARE(q[0], QString("Ready Qty : 2/0"));
        // A PickUpQty of 13 is 1 case of 12 plus 1 bottle.
        QCOMPARE(q[1], QString("Driver Pick Qty : 1/1"));
        QCOMPARE(q[2], QString("Delivered Qty : 0/0")); // absent
        QCOMPARE(q[5], QString("Note : cork"));
        const QStringList t = LineTaxDialog::lineTexts(line);
        // Each tax is the per-bottle rate times orderQty, so 0.5 x 12 = 6.00. The total is 12 x
        // 1.75 = 21.00.
        QCOMPARE(t[0], QString("City Tax : 0.5 X 12 = 6.00"));
        QCOMPARE(t[3], QString("Total Tax : 21.00"));
    }

    void quantityDialogStartsFromWholeBottles_data()
    {
        QTest::addColumn<QString>("orderQty");
        QTest::addColumn<int>("start");
        QTest::newRow("whole") << "24" << 24;
        QTest::newRow("with decimals") << "12.0" << 12;
        // The fraction is cut off, not rounded, so 12.6 starts at 12.
        QTest::newRow("fraction") << "12.6" << 12;
        // Zero and text that is not a number both start at 1.
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("text") << "abc" << 1;
    }
    void quantityDialogStartsFromWholeBottles()
    {
        QFETCH(QString, orderQty);
        QFETCH(int, start);
        QCOMPARE(EditQuantityDialog::startQuantity(orderQty), start);
    }

    void pickRowsAndSheet()
    {
        const QJsonArray varieties = QJsonDocument::fromJson(R"([{"varietyNum_SID":"5","name":"Ch","variety":"Merlot",
            "warehouseLocation":"A-1","barcodecase":"C5","barcodebottle":"B5","caseqty":"12","vintage":"2019",
            "ItemNumberAssigned":"IT5"}])").array();
        const QJsonArray lines = QJsonDocument::fromJson(R"([
            {"id":"1","varietyNum_SID":"5","orderQty":"14","pickUp":"1","product":"Merlot"},
            {"id":"2","varietyNum_SID":"5","orderQty":"6","pickUp":"3","product":"Merlot"},
            {"id":"3","varietyNum_SID":"99","orderQty":"4","pickUp":"0","product":"Gone","caseqty":"6"}])").array();
        // Lines are matched to varieties by varietyNum_SID. Two lines may share one variety.
        const auto rows = PickSheetLines::rowsFor(lines, varieties);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].item, QString("Ch Merlot"));
        QCOMPARE(rows[1].location, QString("A-1"));
        QVERIFY(rows[1].pickUp);                   // delivered shows ticked
        QCOMPARE(rows[2].item, QString("Gone"));   // not in the product list, still a row
        QVERIFY(!rows[2].pickUp);
        // One line still has pickUp "0", so the lines are not ready. An empty list counts as
        // ready.
        QVERIFY(!PickSheetLines::readyFlag(lines));
        QVERIFY(PickSheetLines::readyFlag({}));
        // The invoice object has no route fields, so the sheet falls back to the NOT ASSIGNED
        // texts.
        const InvoiceData sheet = PickSheetLines::sheetFor(lines, varieties, obj(R"({"invoiceNum":"100200"})"),
                                                              "Dovrelant Cellars", "2025-01-15 10:00");
        QCOMPARE(sheet.routeName, QString("ROUTE NOT ASSIGNED"));
        QCOMPARE(sheet.routeCity, QString("CITY NOT ASSIGNED"));
        QCOMPARE(sheet.routeState, QString("STATE NOT ASSIGNED"));
        QCOMPARE(sheet.lines.size(), 3);
        // 14 bottles in cases of 12 shows as 1 case and 2 bottles.
        QCOMPARE(sheet.lines[0].quantity, QString("1/2"));
        QCOMPARE(sheet.lines[0].barcodes, QString("C5\nB5"));
        QCOMPARE(sheet.lines[0].itemNumber, QString("IT5"));
        // The unmatched line uses its own caseqty of 6, so 4 bottles is 0 cases and 4 bottles.
        QCOMPARE(sheet.lines[2].quantity, QString("0/4"));
    }

    void paymentAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sent");
        // Accepted amounts come back formatted to two decimals, with an empty message.
        QTest::newRow("150") << "150" << "" << "150.00";
        QTest::newRow("12.5") << "12.5" << "" << "12.50";
        // 0.5 is accepted even though the refusal text asks for a minimum of 1. Only zero and
        // negative amounts get that message.
        QTest::newRow("half") << "0.5" << "" << "0.50";
        QTest::newRow("zero") << "0" << "Please Enter min 1" << "";
        QTest::newRow("negative") << "-5" << "Please Enter min 1" << "";
        // Text with trailing letters, "nan" and a comma decimal are all refused with the message
        // passed in.
        QTest::newRow("letters") << "12abc" << "Please enter the amount as a number" << "";
        QTest::newRow("nan") << "nan" << "Please enter the amount as a number" << "";
        QTest::newRow("comma") << "1,50" << "Please enter the amount as a number" << "";
    }
    void paymentAmounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        const auto check = PaymentsDialog::checkAmount(text, "Please enter the amount as a number");
        QCOMPARE(check.message, message);
        QCOMPARE(check.amount, sent);
    }

    void paymentKindsLabelTheirOwnCodes()
    {
        QStringList buttons, labels;
        // Both the button texts and the labels come from the same list, so each code is checked
        // against its own label.
        for (const auto &k : PaymentKinds::all()) {
            buttons << k.code + '=' + k.button;
            labels << PaymentKinds::label(k.code);
        }
        QCOMPARE(buttons.join(' '), QString("1=CASH 2=BANK 3=EFTPOS 4=Cheque 5=Fintech"));
        QCOMPARE(labels.join('|'), QString("CASH|BANK Transfer|EFTPOS|Cheque|Fintech"));
        // An unknown code has no label. labelOrCode then falls back to the code itself.
        QCOMPARE(PaymentKinds::label("9"), QString());
        QCOMPARE(PaymentKinds::labelOrCode("9"), QString("9"));
    }

    void photoFileNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // Only the last part of the address is kept as the file name.
        QTest::newRow("plain") << "http://h/IMGDATA/INVOICES/photo_1.png" << "photo_1.png";
        // An empty name means the address is refused: one that ends in a slash, is "." or "..",
        // holds a backslash, or holds a drive colon.
        QTest::newRow("ends in slash") << "http://h/IMGDATA/" << "";
        QTest::newRow("dot dot") << "http://h/IMGDATA/.." << "";
        QTest::newRow("dot") << "http://h/IMGDATA/." << "";
        QTest::newRow("backslash") << "http://h/IMGDATA/..\\..\\evil.png" << "";
        QTest::newRow("drive") << "http://h/IMGDATA/C:evil.png" << "";
    }
    void photoFileNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(ImageFileSaver::safeFileName(address), name);
    }

    // The program's own product reader: from the main box, only the products
    // the lines name, in stored order, an id that is a number matched as its
    // text, a product listed twice kept twice (the sheet takes the first),
    // rows that are no records passed over.
    void productReaderHandsOverOnlyTheProductsTheLinesName()
    {
        // The store is started in a temporary folder, so the box written below does not outlive
        // the test.
        QTemporaryDir home;
        vessa::Vessa().init(home.path().toStdString());
        bool open = false;
        QObject context;
        // Opening is asynchronous. QTRY_VERIFY keeps the event loop running until the callback has
        // set open.
        BoxAccess::open(QStringLiteral("DovrelantBox"), &context, [&] { open = true; }, {});
        QTRY_VERIFY(open);
        // The stored array mixes records with a bare string, a numeric id, a record with no id and
        // a repeated id 5.
        BoxAccess::put(QStringLiteral("DovrelantBox"), QStringLiteral("varieties"), QJsonDocument::fromJson(R"([
            {"varietyNum_SID":"4","name":"Four"},
            {"varietyNum_SID":"5","name":"Five"},
            "varietyNum_SID",
            {"varietyNum_SID":7,"name":"Seven"},
            {"name":"No id"},
            {"varietyNum_SID":"5","name":"Five again"}])").array());
        // Resets the collaborators, so varietiesReader returns the default reader that reads the
        // box.
        InvoiceCollaborators::restoreDefaults();
        const QJsonArray lines = QJsonDocument::fromJson(R"([{"varietyNum_SID":"7"},{"varietyNum_SID":"5"},
            {"varietyNum_SID":"99"}])").array();
        QStringList names;
        bool done = false;
        // productIds collects the ids the lines name. The reader answers through the callback,
        // which is why the test waits on done.
        InvoiceCollaborators::varietiesReader()(&context, PickSheetLines::productIds(lines), [&](const QJsonArray &found) {
            for (const QJsonValue &v : found)
                names << v.toObject().value(QStringLiteral("name")).toString();
            done = true;
        });
        QTRY_VERIFY(done);
        // The results follow the stored order, not the line order. Id 99 is not stored, so it
        // gives nothing.
        QCOMPARE(names, QStringList({"Five", "Seven", "Five again"}));
        // Closes the store before the temporary folder is removed at the end of the scope.
        vessa::Vessa().closeAll();
    }

    void writeStaysInItsFolder()
    {
        QTemporaryDir dir;
        // A name that climbs out of the folder is refused with an empty path. A plain name is
        // written directly inside the folder.
        QCOMPARE(PrivateFile::write(dir.path(), "../x.png", "data").path, QString());
        const QString path = PrivateFile::write(dir.path(), "x.png", "data").path;
        QCOMPARE(path, dir.filePath("x.png"));
    }
};

QTEST_MAIN(TestInvoiceDetailsRules)
#include "tst_InvoiceDetailsRules.moc"
