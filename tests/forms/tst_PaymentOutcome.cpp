// A payment whose answer was lost after the server recorded it, in the
// invoice's and the purchase order's payments dialog: one payment, and the
// user told, whichever kind is pressed next.
#include "../catalogue/StandinSession.h"
#include "DemoRecords.h"
#include "PurchaseLife.h"

#include "BottomBar.h"
#include "JsonText.h"
#include "ValidatedField.h"
#include "screens/macOs/invoice_screens/dailogs/InvoiceDailogs.h"
#include "screens/macOs/purchase_screens/dailogs/PurchaseDailogs.h"
#include "widgets/PaymentsDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace CatalogueTestKit;

class TestPaymentOutcome : public QObject
{
    Q_OBJECT

    StandinSession s;
    // Made in init and dropped in cleanup, so every test function and data row opens its dialog in
    // a window of its own.
    std::unique_ptr<Window> win;

    // The scripts and the order field that differ between the invoice and the purchase dialogs;
    // open fills it, and the tests use it to set faults, count requests and read payments.
    struct Dialog
    {
        // add is the script that records a payment, list the one that reads an order's payments,
        // idField the form field that names the order and id its value.
        QString add, list, idField, id;
    };

    // A fresh order that takes payments, with its dialog open.
    PaymentsDialog *open(bool invoice, Dialog *d)
    {
        // The dialog opens over this page; the tests that open several dialogs pop it before
        // opening the next.
        auto *page = new QWidget;
        win->nav.push(page);
        if (invoice) {
            QJsonObject product;
            // Every match overwrites product, so the last variety with manageStock "0" is used.
            // When none matches, product stays an empty object.
            for (const QJsonValue &v : s.box("varieties"))
                if (JsonText::of(v.toObject(), "manageStock") == "0")
                    product = v.toObject();
            const QString inv = DemoRecords::invoiceWithLines(s.server, s.ctx, QJsonArray{product}, {2});
            // A failure here returns null, and the callers' QVERIFY on the dialog turns it into a
            // test failure.
            if (inv.isEmpty() || !DemoRecords::advanceInvoice(s.server, s.ctx, inv, "9"))
                return nullptr;
            *d = {"invoices/addpayment.php", "invoices/getpaymentinfo.php", "invID_SID", inv};
            InvoiceDailogs::openPayments(QSize(1280, 800), page, "10.00", inv, s.ctx.accNum, s.ctx.userNum,
                                         s.ctx.userName, s.ctx.token);
        } else {
            // An empty result means the order could not be made, and it returns null like the
            // invoice branch.
            const QString order = PurchaseLife::orderInStatus(s.server, s.ctx, "3", {{"1.0", "20.0"}}, "PO-LOST");
            if (order.isEmpty())
                return nullptr;
            *d = {"purchases/addPoPayment.php", "purchases/getPoPayments.php", "idpo_SID", order};
            PurchaseDailogs().openPaymentsPox(QSize(1280, 800), page, "10.00", order, s.ctx.accNum, s.ctx.userNum,
                                              s.ctx.token);
        }
        // Opening is asynchronous, so this polls for up to 10 s until the top dialog casts to
        // PaymentsDialog. The wait's own result is dropped because a null dialog already reports
        // the timeout.
        PaymentsDialog *dialog = nullptr;
        (void)QTest::qWaitFor([&] { return (dialog = qobject_cast<PaymentsDialog *>(win->nav.topDialog())); }, 10000);
        return dialog;
    }

    // Reads the payments from the server's list script instead of from the dialog, so the count is
    // what was stored. A reply without "accData" gives an empty array.
    QJsonArray payments(const Dialog &d)
    {
        return s.server.post(d.list, DemoRecords::session(s.ctx) + StandinProcess::Fields{{"action", "1"}, {d.idField, d.id}})
            .value("accData")
            .toArray();
    }

    // Empty when no bottom bar is shown; the tests compare it with the dialog's status texts.
    QString bar() const
    {
        const BottomBar *b = BottomBar::current(&win->nav);
        return b ? b->text() : QString();
    }

private slots:
    void initTestCase() { QVERIFY(s.start()); }
    // Runs before every function and every data row, so request counts and stored payments start
    // over each time.
    void init()
    {
        s.server.reset();
        win = std::make_unique<Window>();
    }
    void cleanup() { win.reset(); }

    // The amount field is named by its hint alone, in both dialogs.
    void theAmountHasNoLabel()
    {
        // Both dialogs are checked in one function; reject and pop close each one before the next
        // opens.
        for (bool invoice : {true, false}) {
            Dialog d;
            PaymentsDialog *dialog = open(invoice, &d);
            QVERIFY(dialog);
            QCOMPARE(dialog->amountField()->edit()->placeholderText(), QStringLiteral("Enter the amount"));
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                QVERIFY2(!label->isVisible() || label->text() != QLatin1String("Amount"), invoice ? "invoice" : "purchase");
            dialog->reject();
            win->nav.pop();
        }
    }

    // 2 dialog kinds × 4 other kinds × 2 ways the look can go gives 16 rows.
    void aLostAnswerPaysOnceAndIsTold_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("lookingFails"); // the first reading of the payments fails too
        for (bool invoice : {true, false})
            for (const char *other : {"BANK", "EFTPOS", "Cheque", "Fintech"}) {
                const char *which = invoice ? "invoice" : "purchase";
                QTest::addRow("%s, then %s while it is looked for", which, other) << invoice << other << false;
                QTest::addRow("%s, then %s once it could not be looked for", which, other) << invoice << other << true;
            }
    }
    // CASH is pressed, the add script records the payment but the connection resets, and the
    // dialog then reads the payment list. The list read is either slow (2 s) or fails with status
    // 500. A second kind is pressed during or after that look. Only one payment may be stored, and
    // the dialog must close with the recorded text.
    void aLostAnswerPaysOnceAndIsTold()
    {
        QFETCH(bool, invoice);
        QFETCH(QString, other);
        QFETCH(bool, lookingFails);
        Dialog d;
        PaymentsDialog *dialog = open(invoice, &d);
        QVERIFY(dialog);
        // Set up before any press, so a close at any step is counted.
        QSignalSpy closed(dialog, &OverlayDialog::finished);
        // The server records the payment, then the connection is reset.
        QVERIFY(s.server.setFault(d.add, {{"reset", "1"}, {"once", "1"}}));
        if (lookingFails)
            QVERIFY(s.server.setFault(d.list, {{"status", "500"}, {"once", "1"}}));
        else
            QVERIFY(s.server.setFault(d.list, {{"delayMs", "2000"}, {"once", "1"}}));
        // Taking this baseline makes the wait below see the read that follows the lost answer, not
        // the dialog's opening read.
        const qsizetype listed = s.server.requests(d.list).size(); // the dialog's own opening read
        dialog->amountField()->setText("5");
        QTest::mouseClick(dialog->findChild<QPushButton *>("kind_CASH"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return s.server.requests(d.list).size() > listed; }, 10000));
        if (lookingFails) {
            // When the look fails, the dialog must stop posting, say the outcome is unchecked and
            // stay open.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isPosting(), 10000);
            QCOMPARE(bar(), PaymentsDialog::uncheckedText);
            QCOMPARE(closed.size(), 0);
        } else {
            // The 2 s delay keeps the look in progress, so the checking text must be showing.
            QCOMPARE(bar(), PaymentsDialog::checkingText);
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>("kind_" + other), Qt::LeftButton);
        QVERIFY(closed.wait(10000));
        QCOMPARE(bar(), PaymentsDialog::recordedText);

        const auto posts = s.server.requests(d.add);
        // When the look failed, the second press posts again (2 posts). While the look is still
        // running, it posts nothing more (1 post).
        QCOMPARE(posts.size(), lookingFails ? 2 : 1);
        for (const auto &post : posts)
            QCOMPARE(post.last(), posts.first().last()); // TransNum
        const QJsonArray recorded = payments(d);
        QCOMPARE(recorded.size(), 1);
        // The one stored row must be that TransNum with type "1", the first press's kind, not the
        // other kind's. The amount "5" is stored as "5.00".
        QCOMPARE(recorded.first().toObject().value("TransNum").toString(), posts.first().last().second);
        QCOMPARE(recorded.first().toObject().value("type").toString(), QStringLiteral("1"));
        QCOMPARE(recorded.first().toObject().value("amount").toString(), QStringLiteral("5.00"));
    }

    // Without a reset the server did not take it: said so after looking,
    // never before, and the next press is a new payment.
    void aFailureBeforeTheServerActsIsNotRecorded()
    {
        for (bool invoice : {true, false}) {
            Dialog d;
            PaymentsDialog *dialog = open(invoice, &d);
            QVERIFY(dialog);
            // A 500 with no reset, sent once, so the next post goes through.
            QVERIFY(s.server.setFault(d.add, {{"status", "500"}, {"once", "1"}}));
            const qsizetype listed = s.server.requests(d.list).size();
            dialog->amountField()->setText("5");
            QTest::mouseClick(dialog->findChild<QPushButton *>("kind_CASH"), Qt::LeftButton);
            // Both conditions are needed: the look must have been made and posting must have ended
            // before the bar is read.
            QTRY_VERIFY_WITH_TIMEOUT(s.server.requests(d.list).size() > listed && !dialog->isPosting(), 10000);
            QCOMPARE(bar(), PaymentsDialog::notRecordedText);
            QCOMPARE(payments(d).size(), 0);
            // Set up only now, so the failed first press cannot count as a close.
            QSignalSpy closed(dialog, &OverlayDialog::finished);
            QTest::mouseClick(dialog->findChild<QPushButton *>("kind_BANK"), Qt::LeftButton);
            QVERIFY(closed.wait(10000));
            QCOMPARE(payments(d).size(), 1);
            // The new payment takes the BANK press's type "2", with nothing left over from the
            // failed CASH press.
            QCOMPARE(payments(d).first().toObject().value("type").toString(), QStringLiteral("2"));
            win->nav.pop();
        }
    }
};

QTEST_MAIN(TestPaymentOutcome)
#include "tst_PaymentOutcome.moc"
