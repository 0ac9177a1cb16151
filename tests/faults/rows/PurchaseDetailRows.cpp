// The purchase orders' requests after an order is raised: a status tab's
// list, the details' load, sending to the warehouse and closing, and the
// payments dialog's list and post.
#include "FaultRow.h"

#include "Navigator.h"
#include "PaymentsListRun.h"
#include "PurchaseLife.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/purchase_screens/ListPurchases.h"
#include "screens/macOs/purchase_screens/ViewPurchaseDetails.h"
#include "widgets/CardList.h"
#include "widgets/ChipRow.h"
#include "widgets/PaymentsDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// The Unicode replacement character, which the InvalidUtf8 checks look for in the field named by
// utf8After.
const QChar replaced(0xFFFD);

// A new order of two lines (60.00 and 24.60) moved on to `status`; "" when the stand-in refused a step.
QString orderIn(FaultBench &b, const QString &status)
{
    // The two lines sum to 84.60, which the close row pays in full to bring the balance to "0.00".
    return PurchaseLife::orderInStatus(b.server, b.ctx, status, {{"6.0", "10.0"}, {"2.0", "12.3"}}, "PO-FAULT");
}

// The loaded details of a new order in `status`.
ViewPurchaseDetails *detailsIn(FaultBench &b, const QString &status, QString *order)
{
    *order = orderIn(b, status);
    if (order->isEmpty())
        return nullptr;
    // The vendor is read from the order's header on the server and handed to the screen with the
    // order.
    const QString vendor = PurchaseOrders::header(b.server, b.ctx, *order).value("vendorID").toString();
    ViewPurchaseDetails *s = b.show(new ViewPurchaseDetails(b.ctx, *order, vendor));
    // The screen is returned only if it loaded in the status asked for. Otherwise the result is
    // null and the row gives no run.
    return s && s->state().status == status ? s : nullptr;
}

QPushButton *button(QWidget *in, const QString &name)
{
    // Searches every descendant by object name. Null means the screen did not build that action,
    // which is how the checks tell which actions are offered.
    return in->findChild<QPushButton *>(name);
}

// The payments dialog of the details of an order waiting for payment,
// opened by its button; null when it did not open.
PaymentsDialog *paymentsOf(FaultBench &b, QString *order)
{
    ViewPurchaseDetails *s = detailsIn(b, "3", order);
    QPushButton *pay = s ? button(s, "paymentButton") : nullptr;
    if (!pay)
        return nullptr;
    // The click is followed by a wait of up to 10 s for a PaymentsDialog on top. The wait's result
    // is ignored, so d stays null on a timeout.
    QTest::mouseClick(pay, Qt::LeftButton);
    PaymentsDialog *d = nullptr;
    (void)QTest::qWaitFor([&] { return (d = qobject_cast<PaymentsDialog *>(b.nav.topDialog())) != nullptr; }, 10000);
    return d;
}

} // namespace

FAULT_ROW("purchases/list", "purchases/getPurchases.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // An order moved to "2" gives the tab something to list, and the label is the screen beneath
    // the pushed tab.
    if (orderIn(b, "2").isEmpty() || !b.show(new QLabel("purchases")))
        return std::nullopt;
    // Each showing of a tab builds its page anew and loads it.
    auto page = std::make_shared<QPointer<ListPurchases>>();
    const AccountContext ctx = b.ctx;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = b.pushing<ListPurchases>([ctx] { return new ListPurchases(ctx, QStringLiteral("2")); }, page),
        .check =
            [page, bench](FaultKind kind) -> QString {
                ListPurchases *list = *page;
                // The page must exist, be done loading and have both its card list and its chip
                // row.
                if (!list || list->loader()->isLoading() || !list->cards() || !list->chips())
                    return "the list must be shown, loaded";
                if (!bench->messages().isEmpty())
                    return "a list shows no message, yet shows " + bench->messages().join(" | ");
                // The vendors are not taken from the faulted reply, so even a failed list has one
                // chip per vendor, and at least one.
                if (list->chips()->count() != list->vendors().size() || list->vendors().isEmpty())
                    return "the chips of every vendor must show whatever the request did";
                const int cards = list->cards()->count();
                // With an odd byte the first order's producer must hold the replacement character.
                // Any other fault must leave no card.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(cards > 0 && list->shownOrders().constFirst().value("producer").toString().contains(replaced),
                                              "a list with one odd byte must still be shown");
                return FaultBench::expect(cards == 0, QStringLiteral("a failed list shows no card, not %1").arg(cards));
            },
        .utf8After = "\"producer\":\"",
        .bigReply = true,
    };
})

FAULT_ROW("purchases/details load", "purchases/getPurchaseItems.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString order;
    ViewPurchaseDetails *s = detailsIn(b, "2", &order);
    // The row proceeds only from the 6 table rows this two-line order shows when loaded normally.
    if (!s || s->state().rows.size() != 6)
        return std::nullopt;
    // The state is copied, so the refresh cannot change what the check compares against.
    const PurchaseDetailsState before = s->state();
    return FaultRun{
        .act = [s] { QTest::mouseClick(s->findChild<QToolButton *>("refreshButton"), Qt::LeftButton); },
        .check =
            [s, before](FaultKind kind) -> QString {
                const PurchaseDetailsState &now = s->state();
                // With an odd byte, all 6 rows come back, the first cell of the first row starts
                // with the replacement character, and the grand total matches the one before.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(now.rows.size() == 6 && now.rows.first().first().startsWith(replaced)
                                                  && now.grandTotal.text() == before.grandTotal.text(),
                                              "a reply with one odd byte shows every line once, and the sums");
                // A failed load must empty the table and show the grand total as "0.0". The
                // header, the balance and the flags are then compared with the copy.
                if (!now.rows.isEmpty() || now.grandTotal.text() != QLatin1String("0.0"))
                    return "a failed load leaves the table empty and the sums 0";
                return FaultBench::expect(now.status == before.status && now.balance == before.balance
                                              && now.poNum == before.poNum && now.flags == before.flags,
                                          "a failed load keeps the header, the balance and the actions");
            },
        .utf8After = "\"name\":\"",
    };
})

FAULT_ROW("purchases/send to warehouse", "purchases/updatePoStatus.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString order;
    // Only an order in "1" offers sendToWarehouseButton. Without that button there is no run.
    ViewPurchaseDetails *s = detailsIn(b, "1", &order);
    QPushButton *send = s ? button(s, "sendToWarehouseButton") : nullptr;
    if (!send)
        return std::nullopt;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [send] { QTest::mouseClick(send, Qt::LeftButton); },
        .check =
            [s, bench](FaultKind kind) -> QString {
                // No message is allowed under any fault, accepted or failed.
                if (!bench->messages().isEmpty())
                    return "sending shows no message, yet shows " + bench->messages().join(" | ");
                // Under InvalidUtf8 the move is taken: the status becomes "2" and the payment
                // button appears. Otherwise the status stays "1", the send button stays, and the 6
                // rows remain.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(s->state().status == "2" && button(s, "paymentButton"),
                                              "a move taken reloads the page with the next actions");
                return FaultBench::expect(s->state().status == "1" && button(s, "sendToWarehouseButton")
                                              && s->state().rows.size() == 6,
                                          "a failed move leaves the page as it was");
            },
    };
})

FAULT_ROW("purchases/close order", "purchases/closePo.php", [](FaultBench &b) -> std::optional<FaultRun> {
    const QString order = orderIn(b, "3");
    if (order.isEmpty())
        return std::nullopt;
    // Paying the full 84.60 brings the balance to "0.00". Without that, the close button check
    // below gives no run.
    PurchaseLife::pay(b.server, b.ctx, order, "84.60");
    const QString vendor = PurchaseOrders::header(b.server, b.ctx, order).value("vendorID").toString();
    ViewPurchaseDetails *s = b.show(new ViewPurchaseDetails(b.ctx, order, vendor));
    QPushButton *close = s ? button(s, "closeOrderButton") : nullptr;
    if (!close || s->state().balance != "0.00")
        return std::nullopt;
    const FaultBench *bench = &b;
    return FaultRun{
        .act = [close] { QTest::mouseClick(close, Qt::LeftButton); },
        .check =
            [s, bench](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                // A taken close must show status "4", no message and no close button.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(s->state().status == "4" && shown.isEmpty() && !button(s, "closeOrderButton"),
                                              "a close taken reloads the page, without actions");
                // Only the server's own refusal is told, in the words the user knows.
                const QStringList wanted = kind == FaultKind::StatusFalse
                                               ? QStringList{"Unable to Close Order, Possible reason: Balance is due"}
                                               : QStringList{};
                // The messages must match exactly. StatusFalse must produce that one refusal, and
                // every other fault must produce none.
                if (shown != wanted)
                    return "shown: " + shown.join(" | ");
                // A failed close must keep status "3" and all 6 rows.
                return FaultBench::expect(s->state().status == "3" && s->state().rows.size() == 6,
                                          "a failed close leaves the page as it was");
            },
    };
})

FAULT_ROW("purchases/payments list", "purchases/getPoPayments.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString order;
    ViewPurchaseDetails *s = detailsIn(b, "3", &order);
    QPushButton *pay = s ? button(s, "paymentButton") : nullptr;
    if (!pay)
        return std::nullopt;
    // One payment of 1.00 is made so the list has exactly the one row that paymentsListRun expects
    // under InvalidUtf8.
    PurchaseLife::pay(b.server, b.ctx, order, "1.00");
    return paymentsListRun(b, pay);
})

FAULT_ROW("purchases/add payment", "purchases/addPoPayment.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString order;
    PaymentsDialog *dialog = paymentsOf(b, &order);
    if (!dialog)
        return std::nullopt;
    // The act uses the raw pointer, since the dialog is open when it runs. The check needs the
    // QPointer to see whether the dialog has closed since.
    QPointer<PaymentsDialog> open(dialog);
    FaultBench *bench = &b;
    return FaultRun{
        .act =
            [dialog] {
                dialog->amountField()->setText("5");
                QTest::mouseClick(dialog->findChild<QPushButton *>("kind_CASH"), Qt::LeftButton);
            },
        .check =
            [bench, open, order](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                // The paid total is read from the server's order header, so the check judges what
                // was actually recorded, not what the dialog shows.
                const QString paid = PurchaseOrders::header(bench->server, bench->ctx, order).value("totalRec").toString();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open && paid == "5.00" && shown.isEmpty(),
                                              "a recorded payment closes the dialog");
                // A reset, a wrong type and an oversize answer come after the
                // script ran: the dialog reads the payments, finds it and says so.
                if (kind == FaultKind::Reset || kind == FaultKind::WrongType || kind == FaultKind::Oversize)
                    return FaultBench::expect(!open && paid == "5.00" && shown == QStringList{PaymentsDialog::recordedText},
                                              "a payment whose answer was lost is found, said so, and paid once; shown: "
                                                  + shown.join(" | ") + ", paid " + paid);
                // A payment that was not recorded must leave the dialog open, not posting, with
                // its amount still "5".
                if (!open || open->isPosting() || open->amountField()->text() != "5")
                    return "a payment not recorded must leave the dialog open as it was";
                for (QPushButton *k : open->kindButtons())
                    if (!k->isEnabled())
                        return "the kind buttons must be usable again";
                // A refusal is told by nothing, as the dialog has always done;
                // any other failure was looked for among the payments.
                const QStringList wanted = kind == FaultKind::StatusFalse ? QStringList()
                                                                          : QStringList{PaymentsDialog::notRecordedText};
                // Nothing may have reached the server: the paid total must be "0.00". StatusFalse
                // must show no message, and every other fault must show only notRecordedText.
                return FaultBench::expect(paid == "0.00" && shown == wanted,
                                          "shown: " + shown.join(" | ") + ", recorded on the server: " + paid);
            },
    };
})

// The payments read again after a payment's answer was lost (the server took it).
FAULT_ROW("purchases/payment looked for", "purchases/getPoPayments.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString order;
    PaymentsDialog *dialog = paymentsOf(b, &order);
    if (!dialog)
        return std::nullopt;
    FaultBench *bench = &b;
    // The add script is the purchase one, with no chat alerts expected. The paid total is read as
    // totalRec from the order header on the server.
    return lostPaymentRun(b, dialog, "purchases/addPoPayment.php", 0, [bench, order] {
        return PurchaseOrders::header(bench->server, bench->ctx, order).value("totalRec").toString();
    });
})
