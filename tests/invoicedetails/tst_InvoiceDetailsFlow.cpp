// The invoice details driven end to end against the stand-in: the whole road
// from confirmed to closed with its chat alerts, and each action's failures.

#include "support/DetailsFixture.h"

#include "BottomBar.h"
#include "PrintService.h"
#include "Theme.h"
#include "ValidatedField.h"
#include "screens/macOs/invoice_screens/InvoiceLinesTable.h"
#include "screens/macOs/invoice_screens/dailogs/AssignDriverDialog.h"
#include "screens/macOs/invoice_screens/dailogs/DeleteItemDialog.h"
#include "StandardFolders.h"
#include "screens/macOs/invoice_screens/dailogs/EditQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/FullScreenGallery.h"
#include "screens/macOs/invoice_screens/dailogs/GalleryPhotoView.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"
#include "screens/macOs/invoice_screens/dailogs/PhotoTileGrid.h"
#include "ShareService.h"
#include "UserClick.h"
#include "ControlPixels.h"
#include "widgets/PaymentsDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {
// Field names in the order they were sent, used to compare a request's exact keys and their order.
QStringList keys(const StandinProcess::Fields &fields)
{
    QStringList k;
    for (const auto &f : fields)
        k << f.first;
    return k;
}
} // namespace

class TestInvoiceDetailsFlow : public QObject
{
    Q_OBJECT

    DetailsFixture fx;

    // Finds a child of type T by object name, or returns nullptr.
    template<typename T> T *button(QWidget *in, const QString &name) { return in->findChild<T *>(name); }

    void press(ViewInvoiceDetails *s, const QString &name)
    {
        auto *b = button<QPushButton>(s, name);
        // A missing button records a failure and returns from press only; the calling test goes
        // on.
        QVERIFY2(b, qPrintable(name));
        b->click();
    }

    // Polls the navigator's top dialog for up to 10 s and returns it cast to D, or nullptr if no
    // dialog of that type appeared. The wait's result is discarded because callers check the
    // pointer.
    template<typename D> D *waitDialog()
    {
        D *d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = qobject_cast<D *>(fx.nav.topDialog())) != nullptr; }, 10000);
        return d;
    }

    QStringList chatTexts()
    {
        QStringList out;
        for (const auto &m : fx.server().chatMessages())
            out << m.toObject().value("text").toString();
        return out;
    }

    QString status(const QString &inv) { return fx.header(inv).value("invSystemStatus").toString(); }

    // Opens the payments dialog, types the amount and presses the button named "kind_" plus kind.
    // It then waits up to 10 s for the dialog to finish.
    void pay(ViewInvoiceDetails *s, const QString &amount, const QString &kind)
    {
        press(s, "paymentButton");
        auto *d = waitDialog<PaymentsDialog>();
        QVERIFY(d);
        d->amountField()->setText(amount);
        // The spy is made before the click, so a finished signal sent during the click is still
        // caught.
        QSignalSpy closed(d, &OverlayDialog::finished);
        button<QPushButton>(d, "kind_" + kind)->click();
        QVERIFY(closed.wait(10000));
    }

private slots:
    void initTestCase() { QVERIFY(fx.start()); }
    // Runs before each test: server state is reset, alerts are turned back on, and the data
    // timeout goes back to 344000 ms, since one test lowers it to 400.
    void init()
    {
        fx.server().reset();
        fx.setAlerts(true);
        services().settings().dataTimeoutMs = 344000;
    }

    // Drives one invoice with two lines through every status the screen moves it to, checking the
    // status after each press. Confirm gives 2, send to warehouse 6, the ready button 7, two
    // delivery advances 9, and closing 3 once the balance is 0.00. Along the way it checks the
    // printed pick sheet, the per-line pick requests, the driver dialog and the bottom bars, and
    // at the end the chat alerts all these steps produced.
    void fromConfirmedToClosedWithEveryAlert()
    {
        const QString inv = fx.invoiceWithLines({14, 6});
        auto *s = fx.open(inv);
        // Two lines give four rows here, and three lines give five in theNewestLoadWins: two rows
        // more than lines in both cases.
        QCOMPARE(s->state().rows.size(), 4);
        press(s, "confirmButton");
        QTRY_COMPARE_WITH_TIMEOUT(s->state().status, QString("2"), 10000);
        // After each status change the test waits for the screen to finish loading before pressing
        // the next button.
        QVERIFY(DetailsFixture::waitLoaded(s));
        press(s, "sendToWarehouseButton");
        QTRY_COMPARE_WITH_TIMEOUT(s->state().status, QString("6"), 10000);
        QVERIFY(DetailsFixture::waitLoaded(s));

        // The pick sheet prints through the print service; read it back.
        QByteArray pdf;
        QString job;
        // The handler stands in for printing. It keeps the PDF rendered at the request's page size
        // and the job name, then reports success.
        PrintService::setHandler([&](const PrintService::Request &r, PrintService::Finished done) {
            pdf = r.bytes(r.pageSize);
            job = r.jobName;
            done(true);
        });
        press(s, "pickSheetButton");
        auto *sheet = waitDialog<PickSheetDialog>();
        QVERIFY(sheet);
        // Before any line is picked, the sheet has no ready button.
        QVERIFY(!sheet->readyButton());
        button<QPushButton>(sheet, "printButton")->click();
        QTRY_VERIFY(!pdf.isEmpty());
        // The handler is cleared once the PDF has arrived, so it does not outlive this test.
        PrintService::setHandler({});
        const QString invNum = s->state().invoiceNum;
        QCOMPARE(job, "invoice_" + invNum + ".pdf");
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        // The document may load after load() returns, so its status is polled.
        QTRY_COMPARE(doc.status(), QPdfDocument::Status::Ready);
        const QString text = doc.getAllText(0).text();
        QVERIFY2(text.contains(invNum) && text.contains("Dovrelant Cellars"), qPrintable(text));
        // The printed text must include the location of the sheet's first row.
        QVERIFY(text.contains(sheet->rows()[0].location));

        // One opening per line: a tick the server accepts closes the dialog.
        const QJsonArray lines = s->state().lines;
        for (const auto &l : lines) {
            // A tick the server accepts closes the dialog, so it is reopened for each later line.
            // The first pass finds the sheet from the print step still open.
            if (!fx.nav.topDialog())
                press(s, "pickSheetButton");
            auto *d = waitDialog<PickSheetDialog>();
            QVERIFY(d);
            QSignalSpy closed(d, &OverlayDialog::finished);
            button<QCheckBox>(d, "pick_" + l.toObject().value("id").toString())->click();
            QVERIFY(closed.wait(10000));
            // finished carries 1 when the tick was accepted.
            QCOMPARE(closed.first().first().toInt(), 1);
            QVERIFY(DetailsFixture::waitLoaded(s));
        }
        const auto picks = fx.server().requests("invoices/markItemReady.php");
        QCOMPARE(picks.size(), 2);
        // Checks the exact keys of the first pick request and their order. No action field
        // appears, although fixture posts carry one.
        QCOMPARE(keys(picks[0]), QStringList({"userNum", "accNum", "token", "udid", "itemID", "pickUp", "readyQty", "TransNum"}));
        QVERIFY(s->state().hasAllReady);

        press(s, "pickSheetButton");
        auto *ready = waitDialog<PickSheetDialog>();
        // With every line ready, the sheet now offers its ready button, which moves the invoice to
        // 7.
        QVERIFY(ready && ready->readyButton());
        ready->readyButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(s->state().status, QString("7"), 10000);
        QVERIFY(DetailsFixture::waitLoaded(s));

        // Give it a driver through the dialog, whatever the server chose.
        auto *driverButton = button<QPushButton>(s, "assignDriverButton");
        if (!driverButton)
            driverButton = button<QPushButton>(s, "changeDriverButton");
        QVERIFY(driverButton);
        driverButton->click();
        auto *dd = waitDialog<AssignDriverDialog>();
        QVERIFY(dd && dd->checkBoxes().size() >= 2);
        // Takes whichever of the first and last boxes is not checked, so the click changes the
        // driver whichever one the server had set. The driver id is the object name after
        // "driver_".
        QCheckBox *other = dd->checkBoxes().last()->isChecked() ? dd->checkBoxes().first() : dd->checkBoxes().last();
        const QString chosen = other->objectName().mid(QString("driver_").size());
        other->click();
        // Polled on the server until the header holds the chosen driver, within 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(fx.header(inv).value("driver_ID").toString(), chosen, 10000);
        QTRY_VERIFY(button<QLabel>(s, "driverCard"));
        // Told by a green bar across the window's foot.
        QTRY_VERIFY(BottomBar::current(s));
        QCOMPARE(BottomBar::current(s)->text(), QString("Driver Assigned Successfully"));
        // The pixel at (2, 2) lies inside the bar and must be the theme's success colour.
        QCOMPARE(BottomBar::current(s)->grab().toImage().pixelColor(2, 2), Theme::success);

        // The driver's side, which the stand-in moves on request.
        QVERIFY(fx.post("standin/advanceDelivery.php", {{"invID_SID", inv}}).value("status").toBool());
        QVERIFY(fx.post("standin/advanceDelivery.php", {{"invID_SID", inv}}).value("status").toBool());
        s->reload();
        QVERIFY(DetailsFixture::waitLoaded(s));
        QCOMPARE(s->state().status, QString("9"));
        const double due = s->state().balance.toDouble();
        // The balance must be above 1, so the first close is refused and the 10 cash payment
        // leaves some balance for the bank payment.
        QVERIFY(due > 1);

        press(s, "closeOrderButton");
        // It takes the place of the driver's bar, which may still show.
        QTRY_COMPARE(BottomBar::current(s) ? BottomBar::current(s)->text() : QString(),
                     QString("Unable to Close Invoice, Possible reason: Balance is due"));

        pay(s, "10", "CASH");
        s->reload();
        QVERIFY(DetailsFixture::waitLoaded(s));
        // Pays exactly the balance left after the cash payment, so the next load reads 0.00 and
        // the close goes through.
        pay(s, s->state().balance, "BANK");
        s->reload();
        QVERIFY(DetailsFixture::waitLoaded(s));
        QCOMPARE(s->state().balance, QString("0.00"));
        press(s, "closeOrderButton");
        // The status is read from the server, not from the screen.
        QTRY_COMPARE_WITH_TIMEOUT(status(inv), QString("3"), 10000);

        const QStringList chat = chatTexts();
        const QString sent = "Invoice ID: " + inv + " has been sent to the Warehouse. \n Sent by Demo User";
        // Chat checks by count: two sent-to-warehouse messages and two picked-up messages, one per
        // line. Then one ready message, and one message per payment kind; the cash one is matched
        // with any date text.
        QCOMPARE(chat.count(sent), 2);
        QCOMPARE(chat.filter(" has been marked as Picked Up. \n Pick up Qty is ").size(), 2);
        QVERIFY(chat.contains("Invoice ID: " + inv + " has been Ready to Pickup. \nPlease check the system for more details. "));
        QVERIFY(chat.filter(QRegularExpression("^Payment of 10.00 has been made by Demo User on .* in invoice " + inv + " by CASH$")).size() == 1);
        QVERIFY(chat.filter(QRegularExpression(" by BANK Transfer$")).size() == 1);
    }

    void noAlertWhenAlertsAreOff()
    {
        // With alerts off, a confirm that reaches status 2 must leave the chat empty.
        fx.setAlerts(false);
        const QString inv = fx.invoiceWithLines({6});
        auto *s = fx.open(inv);
        press(s, "confirmButton");
        QTRY_COMPARE_WITH_TIMEOUT(s->state().status, QString("2"), 10000);
        QVERIFY(chatTexts().isEmpty());
    }

    void anActionPostsOnceWhilePending()
    {
        const QString inv = fx.invoiceWithLines({6});
        auto *s = fx.open(inv);
        // The 600 ms delay keeps the first confirm pending. The button is disabled meanwhile, so
        // the second click sends nothing and exactly one status request is recorded.
        fx.server().setFault("invoices/updateInvoiceStatus.php", {{"delayMs", "600"}});
        press(s, "confirmButton");
        auto *again = button<QPushButton>(s, "confirmButton");
        QVERIFY(again && !again->isEnabled());
        again->click();
        QTRY_COMPARE_WITH_TIMEOUT(s->state().status, QString("2"), 10000);
        QCOMPARE(fx.server().requests("invoices/updateInvoiceStatus.php").size(), 1);
    }

    void theNewestLoadWins()
    {
        const QString inv = fx.invoiceWithLines({6, 12, 18});
        auto *s = fx.open(inv);
        // Only the first reload is answered 700 ms late. The second reload, 100 ms later, answers
        // at once, and a further second lets the late answer arrive. The state must still hold the
        // second answer: five rows, with 423.00 as the last row's total.
        fx.server().setFault("invoices/getInvoiceItems.php", {{"delayMs", "700"}, {"once", "1"}});
        s->reload();
        QTest::qWait(100);
        s->reload();
        QVERIFY(DetailsFixture::waitLoaded(s));
        QTest::qWait(1000); // the slow answer arrives and is ignored
        QCOMPARE(s->state().rows.size(), 5);
        QCOMPARE(s->state().rows.last().total, QString("423.00"));
    }

    void quantityChangeAndDeleteCarryTheSender()
    {
        const QString inv = fx.invoiceWithLines({6, 12});
        auto *s = fx.open(inv);
        auto *table = s->findChild<InvoiceLinesTable *>("linesTable");
        QVERIFY(table);
        // Column 5 of each row holds the line's edit and delete buttons.
        table->cellWidget(0, 5)->findChild<QToolButton *>("editLine")->click();
        auto *edit = waitDialog<EditQuantityDialog>();
        QVERIFY(edit);
        auto *field = edit->findChild<QLineEdit *>("qtyField");
        // The first line starts at 6 bottles: the typed x leaves it at 6 and the plus makes it 7.
        QTest::keyClicks(field, "x"); // typed text that is no number keeps the quantity
        button<QPushButton>(edit, "plusButton")->click();
        QCOMPARE(edit->quantity(), 7);
        // Pressed as fast as a double-click, each press counts.
        UserClick::on(button<QPushButton>(edit, "plusButton")).again(120);
        QCOMPARE(edit->quantity(), 9);
        UserClick::on(button<QPushButton>(edit, "minusButton")).again(120);
        QCOMPARE(edit->quantity(), 7);
        button<QPushButton>(edit, "confirmButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(edit->resultMessage(), QString("Updated Successfully"), 10000);
        const auto change = fx.server().requests("invoices/updateInvoiceQtyAuto.php");
        QCOMPARE(keys(change.first()),
                 QStringList({"id", "invItem_SID", "accNum", "invID_SID", "itemTempNum", "newQty", "userNum", "token", "udid"}));
        // Field 5 of the request is newQty, which carries the final 7.
        QCOMPARE(change.first()[5].second, QString("7"));
        button<QPushButton>(edit, "okButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(fx.lines(inv).first().toObject().value("orderQty").toString(), QString("7"), 5000);
        QVERIFY(DetailsFixture::waitLoaded(s));

        // The table is looked up again after the reload.
        table = s->findChild<InvoiceLinesTable *>("linesTable");
        table->cellWidget(1, 5)->findChild<QToolButton *>("deleteLine")->click();
        auto *del = waitDialog<DeleteItemDialog>();
        QVERIFY(del);
        QSignalSpy closed(del, &OverlayDialog::finished);
        button<QPushButton>(del, "confirmButton")->click();
        QVERIFY(closed.wait(10000));
        QCOMPARE(keys(fx.server().requests("syncAPI/deleteItem.php").first()),
                 QStringList({"invItem_SID", "varietyNum_SID", "accNum", "userNum", "token", "udid"}));
        // One line is left on the server, and the screen shows it as three rows.
        QCOMPARE(fx.lines(inv).size(), 1);
        QVERIFY(DetailsFixture::waitLoaded(s));
        QTRY_COMPARE(s->state().rows.size(), 3);
    }

    void aQuantityChangeThatTimesOutStillEnds()
    {
        const QString inv = fx.invoiceWithLines({6});
        auto *s = fx.open(inv);
        // The request hangs and the data timeout is 400 ms, so the dialog must still reach its end
        // and show the OK button. The message stays "Getting Data..." and does not count as a
        // success.
        services().settings().dataTimeoutMs = 400;
        fx.server().setFault("invoices/updateInvoiceQtyAuto.php", {{"hang", "1"}});
        s->showEditQuantityDialog(s->state().lines.first().toObject());
        auto *edit = waitDialog<EditQuantityDialog>();
        button<QPushButton>(edit, "confirmButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(edit->findChild<QPushButton *>("okButton")->isVisibleTo(edit), 5000);
        QCOMPARE(edit->resultMessage(), QString("Getting Data..."));
        QVERIFY(!edit->resultIsSuccess());
    }

    void aRefusedPickPutsTheBoxBack()
    {
        const QString inv = fx.invoiceWithLines({6});
        // Two direct status posts put the invoice at 6 before the screen opens, the status at
        // which the pick sheet was used above.
        fx.post("invoices/updateInvoiceStatus.php", {{"invID_SID", inv}, {"status", "2"}});
        fx.post("invoices/updateInvoiceStatus.php", {{"invID_SID", inv}, {"status", "6"}});
        auto *s = fx.open(inv);
        fx.server().setFault("invoices/markItemReady.php", {{"status", "500"}});
        press(s, "pickSheetButton");
        auto *d = waitDialog<PickSheetDialog>();
        auto *box = d->findChild<QCheckBox *>();
        box->click();
        // The box shows checked at once and goes back when the server answers 500. The dialog
        // stays open, the bar says the pick was not saved, and no chat alert is sent.
        QVERIFY(box->isChecked()); // shows at once
        QTRY_VERIFY_WITH_TIMEOUT(!box->isChecked(), 5000);
        QVERIFY(!d->isClosing());
        QVERIFY(BottomBar::current(s)->text().contains("not saved"));
        QVERIFY(chatTexts().isEmpty());
    }

    void paymentsRefusedDoubledOrBad()
    {
        const QString inv = fx.invoiceWithLines({6});
        // The invoice is moved to 9 on the server, and the screen is opened at level 2.
        QVERIFY(DemoRecords::advanceInvoice(fx.server(), fx.account, inv, "9"));
        QCOMPARE(status(inv), QString("9"));
        auto *s = fx.open(inv, "2");
        const QString script = "invoices/addpayment.php";

        press(s, "paymentButton");
        auto *d = waitDialog<PaymentsDialog>();
        QVERIFY(d);
        // Neither "12abc" nor an empty field posts anything. Only the empty field's message is
        // checked, and 200 ms later the server has no payment requests.
        d->amountField()->setText("12abc");
        button<QPushButton>(d, "kind_CASH")->click();
        d->amountField()->setText("");
        button<QPushButton>(d, "kind_CASH")->click();
        QCOMPARE(d->amountField()->message(), QString("Please enter the amount"));
        QTest::qWait(200);
        QCOMPARE(fx.server().requests(script).size(), 0);

        // The once fault fails only the next request, with a 500. The dialog stays open and shows
        // notRecordedText.
        fx.server().setFault(script, {{"status", "500"}, {"once", "1"}});
        d->amountField()->setText("5");
        button<QPushButton>(d, "kind_Cheque")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isPosting(), 5000);
        QVERIFY(!d->isClosing());
        // A 500 may come after the payment was recorded: looked for, not found.
        QCOMPARE(BottomBar::current(s)->text(), PaymentsDialog::notRecordedText);

        // A refusal shows the server's own words, or says it was refused.
        d->amountField()->setText("0.001"); // above 0 here, "0.00" on the way
        // The 0.001 typed above passes the dialog's check but goes out as 0.00, which the server
        // refuses with its own message.
        button<QPushButton>(d, "kind_Cheque")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isPosting(), 5000);
        QVERIFY(!d->isClosing());
        QCOMPARE(BottomBar::current(s)->text(), QString("Payment not recorded: The amount must be a number above 0"));
        // The next answer carries a false status, so the dialog shows its own refusal text.
        fx.server().setFault(script, {{"setKey", "status"}, {"value", "false"}, {"once", "1"}});
        d->amountField()->setText("5");
        button<QPushButton>(d, "kind_Cheque")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isPosting(), 5000);
        QCOMPARE(BottomBar::current(s)->text(), QString("Payment not recorded: the server refused it"));

        // The retry goes under the same number; a second press while it runs posts nothing.
        fx.server().setFault(script, {{"delayMs", "500"}});
        QSignalSpy closed(d, &OverlayDialog::finished);
        button<QPushButton>(d, "kind_Cheque")->click();
        button<QPushButton>(d, "kind_Cheque")->click();
        QVERIFY(closed.wait(10000));
        const auto posts = fx.server().requests(script);
        QCOMPARE(posts.size(), 4);
        QCOMPARE(posts[2].last(), posts[3].last()); // TransNum
        QCOMPARE(keys(posts[3]), QStringList({"userNum", "accNum", "token", "udid", "invID_SID", "amount", "type", "date", "TransNum"}));
        QCOMPARE(posts[3][5].second, QString("5.00"));
        // Field 6 of the request is the type the cheque button sends, "4".
        QCOMPARE(posts[3][6].second, QString("4"));
        const QJsonArray recorded = fx.post("invoices/getpaymentinfo.php", {{"invID_SID", inv}}).value("accData").toArray();
        QCOMPARE(recorded.size(), 1);
    }

    void photosSavedOnlyWhenTheyArePictures()
    {
        const QString inv = fx.invoiceWithLines({6});
        fx.post("invoices/updateInvoiceStatus.php", {{"invID_SID", inv}, {"status", "2"}});
        // Three rows: a file present on the server, a missing one, and one whose name holds
        // "..\\".
        const QStringList imgs = {"IMGDATA/INVOICES/photo_1.png", "IMGDATA/INVOICES/missing.png",
                                  "IMGDATA/INVOICES/..\\photo_1.png"};
        for (const QString &img : imgs)
            fx.server().upsert("invoice_images", {{"invID_SID", inv}, {"accNum", 1001}, {"img", img}, {"date", "2025-01-15"}});
        auto *s = fx.open(inv);
        press(s, "viewImagesButton");
        ImageViewScreen *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<ImageViewScreen *>(fx.nav.current())));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        QCOMPARE(screen->photos().size(), 3);
        QCOMPARE(screen->findChild<QLabel *>("photoCount")->text(), QString("3 Photos"));

        const QString saved = QDir(StandardFolders::privateTemporary()).filePath("photo_1.png");
        QFile::remove(saved);
        // Only the first photo saves. The missing one and the one with ".." in its name report
        // false and show the failed-save bar.
        const QList<bool> expected = {true, false, false};
        for (int i = 0; i < 3; ++i) {
            screen->openFullScreen(i);
            FullScreenGallery *gallery = nullptr;
            QTRY_VERIFY((gallery = qobject_cast<FullScreenGallery *>(fx.nav.current())));
            // The first line of the position text counts pages from 1, e.g. "2 / 3" for index 1.
            QCOMPARE(gallery->positionText().section('\n', 0, 0), QString("%1 / 3").arg(i + 1));
            QSignalSpy done(gallery, &FullScreenGallery::saved);
            gallery->download();
            QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
            QCOMPARE(done.first().first().toBool(), expected[i]);
            QCOMPARE(BottomBar::current(gallery)->text(),
                     expected[i] ? QString("Saved to temporary folder") : QString("Failed to save image"));
            // The first photo's file is read back as an image and then removed, so the checks
            // after the loop see no file written by the other two.
            if (i == 0) {
                QVERIFY(QImage(saved).width() > 0);
                QFile::remove(saved);
            }
            fx.nav.pop();
        }
        QVERIFY(!QFile::exists(saved)); // neither the 404 page nor the hostile name wrote it
        QVERIFY(!QFile::exists(QDir(StandardFolders::privateTemporary()).filePath("../photo_1.png")));
    }

    // Tiles at 0.78 wide to high with the title and date over the photo; the
    // gallery zooms 0.6 to 4 times with the wheel and pans with a drag.
    void imageTilesAndGalleryZoom()
    {
        const QString inv = fx.invoiceWithLines({6});
        fx.post("invoices/updateInvoiceStatus.php", {{"invID_SID", inv}, {"status", "2"}});
        fx.server().upsert("invoice_images", {{"invID_SID", inv}, {"accNum", 1001}, {"img", "IMGDATA/INVOICES/photo_1.png"},
                                              {"title", "Delivery"}, {"date", "2025-01-15"}, {"desc", "Signed note"}});
        fx.server().upsert("invoice_images", {{"invID_SID", inv}, {"accNum", 1001}, {"img", "IMGDATA/INVOICES/photo_1.png"}});
        auto *s = fx.open(inv);
        press(s, "viewImagesButton");
        ImageViewScreen *screen = nullptr;
        QTRY_VERIFY((screen = qobject_cast<ImageViewScreen *>(fx.nav.current())));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 10000);
        auto *grid = screen->findChild<PhotoTileGrid *>("photoTiles");
        QVERIFY(grid);
        // Waits until the grid is shown and laid out, with tiles wider than 100, before measuring.
        QTRY_VERIFY(grid->isVisible() && grid->cellRect(0).width() > 100);
        const QRect first = grid->cellRect(0), second = grid->cellRect(1);
        QVERIFY2(qAbs(first.width() / double(first.height()) - 0.78) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(first.width()).arg(first.height())));
        QCOMPARE(grid->columnCount(), 4); // at 1400
        QCOMPARE(second.top(), first.top());
        // QRect::right() is left + width - 1, so this difference is the gap between the tiles: 12
        // pixels.
        QCOMPARE(second.left() - first.right() - 1, 12);
        QCOMPARE(grid->tile(0).title, QString("Delivery"));
        QCOMPARE(grid->tile(0).date, QString("2025-01-15"));
        // The strip lies along the photo's foot, the description under the photo.
        const PhotoTileGrid::Parts parts = PhotoTileGrid::partsOf(first.size());
        QCOMPARE(parts.strip.bottom(), parts.photo.bottom());
        QVERIFY(parts.photo.contains(parts.strip));
        QVERIFY(parts.description.top() > parts.photo.bottom());

        // The share glyph where it is drawn shares the photo and does not open
        // it; a press on the photo does.
        QString sharedPath;
        ShareService::setHandler([&](const QString &path, const QString &) { sharedPath = path; return true; });
        // The foot is the part of the first tile below its photo. It starts one pixel under the
        // photo's bottom, offset by the tile's top, and is as tall as the tile less the photo.
        const QRect foot(first.left(), first.top() + parts.photo.bottom() + 1, first.width(),
                         first.height() - parts.photo.height());
        // The share glyph is taken as the rightmost blob of the given grey inside the foot of the
        // rendered viewport.
        const auto glyph = ControlPixels::pick(
            ControlPixels::blobs(ControlPixels::picture(grid->viewport()), foot, QColor(0x42, 0x42, 0x42), 4),
            ControlPixels::Pick::Rightmost);
        QVERIFY(glyph);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, glyph->box.center());
        QTRY_VERIFY_WITH_TIMEOUT(!sharedPath.isEmpty(), 10000);
        ShareService::setHandler({});
        // The share press must leave the image screen current, not open the gallery.
        QCOMPARE(fx.nav.current(), screen);
        // A press at the centre of the second tile's photo opens the gallery at index 1.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          second.topLeft() + PhotoTileGrid::partsOf(second.size()).photo.center());
        FullScreenGallery *gallery = nullptr;
        QTRY_VERIFY((gallery = qobject_cast<FullScreenGallery *>(fx.nav.current())));
        QCOMPARE(gallery->currentIndex(), 1);
        GalleryPhotoView *photo = gallery->photoView();
        QTRY_VERIFY_WITH_TIMEOUT(photo->hasPhoto(), 10000);
        const QRectF whole = photo->photoRect();
        // The whole photo fits within 92% of the view's width and 86% of its height, and meets one
        // of those bounds to within a pixel.
        QVERIFY(whole.width() <= photo->width() * 0.92 + 0.5 && whole.height() <= photo->height() * 0.86 + 0.5);
        QVERIFY(qAbs(whole.width() - photo->width() * 0.92) < 1 || qAbs(whole.height() - photo->height() * 0.86) < 1);
        // The position stands clear of the photo, and the arrow keys page.
        const QRect position = gallery->findChild<QLabel *>("position")->geometry();
        QVERIFY(!position.intersects(whole.translated(photo->pos()).toAlignedRect()));
        QVERIFY(QTest::qWaitForWindowActive(gallery->window()));
        QTRY_VERIFY(QApplication::focusWidget() == gallery || gallery->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(gallery->currentIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(gallery->currentIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(photo->hasPhoto(), 10000);

        // Sends one wheel event of 120 per notch at the view's centre, up for positive counts and
        // down for negative ones.
        auto wheel = [&](int notches) {
            const QPointF at = photo->rect().center();
            for (int i = 0; i < qAbs(notches); ++i) {
                QWheelEvent e(at, photo->mapToGlobal(at), {}, QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(photo, &e);
            }
        };
        // Twenty notches up reach the 4.0 cap and forty down reach the 0.6 floor, whatever the
        // zoom step per notch is.
        wheel(20);
        QCOMPARE(photo->zoom(), 4.0);
        wheel(-40);
        QCOMPARE(photo->zoom(), 0.6);
        // Too small to move: a drag leaves it centred.
        QTest::mousePress(photo, Qt::LeftButton, {}, photo->rect().center());
        QTest::mouseMove(photo, photo->rect().center() + QPoint(80, 40));
        QTest::mouseRelease(photo, Qt::LeftButton, {}, photo->rect().center() + QPoint(80, 40));
        // At 0.6 the photo is smaller than the view, so the drag leaves the pan at zero.
        QCOMPARE(photo->pan(), QPointF());
        // Zoomed in, a drag moves it, as far as its edges reach the page's.
        wheel(20);
        QCOMPARE(photo->zoom(), 4.0);
        const QPointF before = photo->pan();
        QTest::mousePress(photo, Qt::LeftButton, {}, photo->rect().center());
        QTest::mouseMove(photo, photo->rect().center() + QPoint(-60, -30));
        QTest::mouseRelease(photo, Qt::LeftButton, {}, photo->rect().center() + QPoint(-60, -30));
        // At 4.0 the pan follows a small drag exactly, here by (-60, -30).
        QCOMPARE(photo->pan(), before + QPointF(-60, -30));
        QTest::mousePress(photo, Qt::LeftButton, {}, photo->rect().center());
        QTest::mouseMove(photo, photo->rect().center() + QPoint(5000, 5000));
        QTest::mouseRelease(photo, Qt::LeftButton, {}, photo->rect().center() + QPoint(5000, 5000));
        // A 5000-pixel drag is clamped: the photo still covers the whole view and its left edge
        // sits at 0.
        QVERIFY(photo->photoRect().contains(QRectF(photo->rect())));
        QCOMPARE(photo->photoRect().left(), 0.0);
        // Another page starts whole.
        gallery->showPage(0);
        // Moving to another page resets the zoom to 1.0.
        QCOMPARE(photo->zoom(), 1.0);
        fx.nav.pop();
    }
};

// QTEST_MAIN creates the application and runs the private slots in order, with init before each
// test.
QTEST_MAIN(TestInvoiceDetailsFlow)
#include "tst_InvoiceDetailsFlow.moc"
