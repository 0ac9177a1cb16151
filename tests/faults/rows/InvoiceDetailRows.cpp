// The invoice details' requests: the load, the status moves and the close,
// the line dialogs, the driver, the pick-sheet dialog, payments and photos.
#include "FaultRow.h"

#include "AppServices.h"
#include "BottomBar.h"
#include "DemoRecords.h"
#include "JsonText.h"
#include "Navigator.h"
#include "PaymentsListRun.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "ScreenLoader.h"
#include "ValidatedField.h"
#include "screens/macOs/invoice_screens/ViewInvoiceDetails.h"
#include "screens/macOs/invoice_screens/dailogs/AssignDriverDialog.h"
#include "screens/macOs/invoice_screens/dailogs/DeleteItemDialog.h"
#include "screens/macOs/invoice_screens/dailogs/EditQuantityDialog.h"
#include "screens/macOs/invoice_screens/dailogs/ImageViewScreen.h"
#include "widgets/PaymentsDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetDialog.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

// The Unicode replacement character U+FFFD, which decoding puts in place of an invalid byte; the
// load check wants it at the start of the first product name, because `utf8After` puts the bad
// byte right after `"product":"`.
const QChar replaced(0xFFFD);

// An invoice of lines of 6 and 12 bottles, moved on to `status`; "" when
// the stand-in refused a step.
QString invoiceIn(FaultBench &b, const QString &status)
{
    // The account's products, read from the sync script with the session fields, give
    // invoiceWithLines the items for its two lines.
    const QJsonArray products =
        b.server.post("customSync/syncvaratiesAll.php", b.session()).value("varatiesData").toArray();
    const QString inv = DemoRecords::invoiceWithLines(b.server, b.ctx, products, {6, 12});
    // A new invoice is taken to be in "1", so only other statuses are reached with advanceInvoice;
    // a refused step gives an empty id, and each caller turns that into no run.
    if (status != "1" && !DemoRecords::advanceInvoice(b.server, b.ctx, inv, status))
        return {};
    return inv;
}

QString statusOnServer(FaultBench &b, const QString &inv)
{
    // Reads the status straight from the first invData row on the server, so a check sees what the
    // server holds whether or not the page has reloaded; the close row wants "3" here after an
    // accepted close.
    return b.server.post("/invoices/getInvoiceItems.php", b.session() + StandinProcess::Fields{{"invID_SID", inv}})
        .value("invData")
        .toArray()
        .first()
        .toObject()
        .value("invSystemStatus")
        .toString();
}

// The details of a new invoice in `status`, loaded, with chat alerts on.
ViewInvoiceDetails *detailsIn(FaultBench &b, const QString &status, QString *inv)
{
    *inv = invoiceIn(b, status);
    // No invoice could be made or moved, so null is returned and the row is skipped rather than
    // run against a missing record.
    if (inv->isEmpty())
        return nullptr;
    // Alerts on and a chat id set, so moves, picks and payments send the chat messages that checks
    // count through server.chatMessages(); both are set before the screen is built and shown.
    services().preferences().setBool(PrefKeys::enableAlerts, true);
    services().preferences().setString(PrefKeys::chatId, QStringLiteral("-1001234567890"));
    return b.show(new ViewInvoiceDetails(b.ctx, *inv));
}

QPushButton *button(QWidget *in, const QString &name)
{
    // Searches all descendants by object name and returns null when no such button exists.
    return in->findChild<QPushButton *>(name);
}

template<typename D> D *topDialog(FaultBench &b)
{
    // Polls the navigator's top dialog for up to ten seconds until it is a D; on time-out d stays
    // null, so the wait's own result is not needed.
    D *d = nullptr;
    (void)QTest::qWaitFor([&] { return (d = qobject_cast<D *>(b.nav.topDialog())) != nullptr; }, 10000);
    return d;
}

// The payments dialog of a new delivered invoice, open; null when it did not open.
PaymentsDialog *paymentsOf(FaultBench &b, QString *inv)
{
    // An invoice moved to "9"; when it could not be made or its page lacks paymentButton, null is
    // returned.
    ViewInvoiceDetails *s = detailsIn(b, "9", inv);
    QPushButton *pay = s ? button(s, "paymentButton") : nullptr;
    if (!pay)
        return nullptr;
    // The click opens the dialog through the navigator, so topDialog waits for it instead of
    // reading it at once.
    pay->click();
    return topDialog<PaymentsDialog>(b);
}

// A status move of the details ("Confirm", "Send to Warehouse"): refused or
// failed, nothing changes and no alert goes out.
std::optional<FaultRun> statusMove(FaultBench &b, const QString &from, const QString &to, const QString &buttonName)
{
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, from, &inv);
    QPushButton *press = s ? button(s, buttonName) : nullptr;
    if (!press)
        return std::nullopt;
    FaultBench *bench = &b;
    return FaultRun{
        .act = [press] { press->click(); },
        .check =
            [bench, s, inv, from, to](FaultKind kind) -> QString {
                // Counted after the act: an accepted move must add exactly one chat message, and
                // any other kind must add none.
                const int alerts = bench->server.chatMessages().size();
                // InvalidUtf8 is the kind in which the server's acceptance reaches the page, so
                // the status must now be `to`, for example "2" for the confirm button.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(s->state().status == to && alerts == 1,
                                              "an accepted move reloads the page and sends its alert");
                // An emptied table also counts as a changed page, because a failed move must not
                // clear the rows.
                if (s->state().status != from || s->state().rows.isEmpty())
                    return "a failed move must leave the page as it was";
                return FaultBench::expect(alerts == 0, "no alert for a move the server did not accept");
            },
    };
}

} // namespace

FAULT_ROW("invoice details/load", "invoices/getInvoiceItems.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "1", &inv);
    // A page with no rows would make the first-row check below meaningless, so the row is skipped.
    if (!s || s->state().rows.isEmpty())
        return std::nullopt;
    // A copy taken before the act; after a failed reload the check compares the header, the
    // figures and the switches against it.
    const InvoiceDetailsState before = s->state();
    return FaultRun{
        .act = [s] { s->reload(); },
        .check =
            [s, before](FaultKind kind) -> QString {
                const InvoiceDetailsState &now = s->state();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(now.rows.size() == before.rows.size()
                                                  && now.rows.first().product.startsWith(replaced),
                                              "a reply with one odd byte must still be shown whole");
                // The reload clears the table before it asks, so rows still present after a
                // failure mean the page was not reloaded at all.
                if (!now.rows.isEmpty())
                    return "every load empties the table first; a failed one leaves it empty";
                return FaultBench::expect(now.invoiceNum == before.invoiceNum && now.status == before.status
                                              && now.total == before.total && now.switches == before.switches,
                                          "a failed load keeps the header, the figures and the switches");
            },
        .utf8After = "\"product\":\"",
    };
})

FAULT_ROW("invoice details/confirm", "invoices/updateInvoiceStatus.php", [](FaultBench &b) {
    return statusMove(b, "1", "2", "confirmButton");
})

FAULT_ROW("invoice details/send to warehouse", "invoices/updateInvoiceStatus.php", [](FaultBench &b) {
    return statusMove(b, "2", "6", "sendToWarehouseButton");
})

FAULT_ROW("invoice details/close order", "invoices/closeinvoice.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "9", &inv);
    // Paid in full, so the server would close it.
    b.server.post("invoices/addpayment.php", b.session() + StandinProcess::Fields{{"invID_SID", inv},
                                                                                   {"amount", s ? s->state().balance : "0"},
                                                                                   {"type", "1"},
                                                                                   {"date", "2025-01-15"},
                                                                                   {"TransNum", "424242"}});
    // The reload makes the page read the new balance; settle must report success before
    // closeOrderButton is looked up, otherwise the row is skipped.
    if (s)
        s->reload();
    QPushButton *close = s && b.settle() ? button(s, "closeOrderButton") : nullptr;
    if (!close)
        return std::nullopt;
    FaultBench *bench = &b;
    return FaultRun{
        .act = [close] { close->click(); },
        .check =
            [bench, s, inv](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                // The page is not relied on here: the server's own status must be "3", and an
                // accepted close shows no message.
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(statusOnServer(*bench, inv) == "3" && shown.isEmpty(),
                                              "an accepted close reloads without a message");
                if (s->state().status != "9")
                    return "a failed close must leave the page as it was";
                // Only a refusal (an HTTP 200 that is not a success) says why.
                const bool refused = kind == FaultKind::StatusFalse || kind == FaultKind::NotJson
                                     || kind == FaultKind::WrongType;
                if (refused)
                    return FaultBench::expect(shown == QStringList{"Unable to Close Invoice, Possible reason: Balance is due"},
                                              "shown: " + shown.join(" | "));
                return FaultBench::expect(shown.isEmpty(), "a close without an answer shows nothing, yet: " + shown.join(" | "));
            },
    };
})

FAULT_ROW("invoice details/quantity change", "invoices/updateInvoiceQtyAuto.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "1", &inv);
    // Needs at least one line; its JSON object is what the quantity dialog edits.
    if (!s || s->state().lines.isEmpty())
        return std::nullopt;
    s->showEditQuantityDialog(s->state().lines.first().toObject());
    auto *dialog = topDialog<EditQuantityDialog>(b);
    if (!dialog)
        return std::nullopt;
    return FaultRun{
        .act =
            [dialog] {
                // The plus button changes the quantity before confirm sends it; the check then
                // reads the dialog's result view.
                button(dialog, "plusButton")->click();
                button(dialog, "confirmButton")->click();
            },
        .check =
            [dialog](FaultKind kind) -> QString {
                // okButton visible within the dialog marks the result view as shown, whatever the
                // outcome.
                if (!button(dialog, "okButton")->isVisibleTo(dialog))
                    return "the result view with its OK must show";
                // Kinds without a usable answer keep the waiting text. For example, WrongType sets
                // `success` to the string "true", which is not taken as a success, so the result
                // still reads "Getting Data...".
                QString wanted = "Getting Data...";
                if (kind == FaultKind::InvalidUtf8)
                    wanted = "Updated Successfully";
                else if (kind == FaultKind::StatusFalse)
                    wanted = "Refused by the server"; // the server's own error text
                // Success is flagged only for InvalidUtf8; for StatusFalse the expected text is
                // the `error` field of the injected body.
                return FaultBench::expect(dialog->resultMessage() == wanted
                                              && dialog->resultIsSuccess() == (kind == FaultKind::InvalidUtf8),
                                          "the result reads " + dialog->resultMessage());
            },
        .faults = {{FaultKind::StatusFalse, {{"body", R"({"success":false,"error":"Refused by the server"})"}}},
                   {FaultKind::WrongType, {{"setKey", "success"}, {"value", "\"true\""}}}},
    };
})

FAULT_ROW("invoice details/delete line", "syncAPI/deleteItem.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "1", &inv);
    // Exactly the two lines that invoiceIn makes are required, so an accepted delete shows as one
    // line left and a failed one as two.
    if (!s || s->state().lines.size() != 2)
        return std::nullopt;
    s->showDeleteConfirmationDialog(s->state().lines.first().toObject());
    auto *dialog = topDialog<DeleteItemDialog>(b);
    if (!dialog)
        return std::nullopt;
    QPointer<DeleteItemDialog> open(dialog);
    FaultBench *bench = &b;
    return FaultRun{
        .act = [dialog] { button(dialog, "confirmButton")->click(); },
        .check =
            [bench, s, open](FaultKind kind) -> QString {
                // Every kind closes the dialog; only the lines and the message that follow differ.
                if (open)
                    return "the dialog must close";
                const QStringList shown = bench->messages();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(shown.isEmpty() && s->state().lines.size() == 1,
                                              "an accepted delete reloads the page without the line");
                if (s->state().lines.size() != 2)
                    return "the line stays until a reload shows the server's state";
                // Http500 and Redirect show their HTTP code, for example "Error: 307" for the
                // redirect; every other failing kind shows "Failed to delete item".
                QString wanted = "Failed to delete item";
                if (kind == FaultKind::Http500)
                    wanted = "Error: 500";
                else if (kind == FaultKind::Redirect)
                    wanted = "Error: 307";
                return FaultBench::expect(shown == QStringList{wanted}, "shown: " + shown.join(" | "));
            },
        .faults = {{FaultKind::StatusFalse, {{"body", R"({"result":false,"message":"Refused by the server"})"}}},
                   {FaultKind::WrongType, {{"setKey", "result"}, {"value", "\"true\""}}}},
    };
})

FAULT_ROW("invoice details/assign driver", "invoices/assignDriver.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "7", &inv);
    if (!s)
        return std::nullopt;
    // assignDriver opens the dialog; at least two driver boxes are needed so the row can choose
    // one to click.
    s->assignDriver();
    auto *dialog = topDialog<AssignDriverDialog>(b);
    if (!dialog || dialog->checkBoxes().size() < 2)
        return std::nullopt;
    // Clicks the last box, or the first one when the last is already ticked, so the click never
    // lands on a ticked last box.
    QCheckBox *other = dialog->checkBoxes().last()->isChecked() ? dialog->checkBoxes().first() : dialog->checkBoxes().last();
    QPointer<AssignDriverDialog> open(dialog);
    FaultBench *bench = &b;
    return FaultRun{
        .act = [other] { other->click(); },
        .check =
            [bench, open](FaultKind kind) -> QString {
                const QStringList shown = bench->messages();
                // There are three outcomes: success closes the dialog with its message, an HTTP
                // 200 refusal closes it with an error, and any other kind leaves it open and busy
                // with nothing shown.
                switch (kind) {
                case FaultKind::InvalidUtf8:
                    return FaultBench::expect(!open && shown == QStringList{"Driver Assigned Successfully"},
                                              "shown: " + shown.join(" | "));
                case FaultKind::StatusFalse:
                case FaultKind::NotJson:
                case FaultKind::WrongType:
                    // An HTTP 200 that is not a success: a refusal.
                    return FaultBench::expect(!open && shown == QStringList{"Error Assigning Driver"},
                                              "a refusal closes the dialog with its message: " + shown.join(" | "));
                default:
                    return FaultBench::expect(open && open->isBusy() && shown.isEmpty(),
                                              "without an HTTP 200 the dialog stays open and busy");
                }
            },
        .faults = {{FaultKind::StatusFalse, {{"body", R"({"DriverStatus":false,"message":"Refused by the server"})"}}},
                   {FaultKind::WrongType, {{"setKey", "DriverStatus"}, {"value", "\"true\""}}}},
    };
})

FAULT_ROW("invoice details/pick a line", "invoices/markItemReady.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "6", &inv);
    QPushButton *pick = s ? button(s, "pickSheetButton") : nullptr;
    if (!pick)
        return std::nullopt;
    pick->click();
    auto *dialog = topDialog<PickSheetDialog>(b);
    auto *box = dialog ? dialog->findChild<QCheckBox *>() : nullptr;
    // An unticked box is needed, because the act ticks it and a failure must leave it unticked
    // again.
    if (!box || box->isChecked())
        return std::nullopt;
    QPointer<PickSheetDialog> open(dialog);
    FaultBench *bench = &b;
    return FaultRun{
        .act = [box] { box->click(); },
        .check =
            [bench, open, box](FaultKind kind) -> QString {
                // Counted after the act: an accepted pick adds one chat message, and a failed one
                // adds none.
                const int alerts = bench->server.chatMessages().size();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open && alerts == 1, "an accepted pick closes the dialog and sends its alert");
                // The box goes back to what the server holds, and the user is told.
                if (!open || box->isChecked() || alerts != 0)
                    return "a failed pick must leave the dialog open, its box unticked, no alert";
                // A failure is reported by one fixed message, whatever the fault kind.
                return FaultBench::expect(bench->messages() == QStringList{"The pick change was not saved. Please try again."},
                                          "shown: " + bench->messages().join(" | "));
            },
    };
})

FAULT_ROW("invoice details/order ready", "invoices/updateInvoiceStatus.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "6", &inv);
    if (!s)
        return std::nullopt;
    // Each line is marked ready at its ordered quantity directly on the server, so after the
    // reload the pick-sheet dialog offers its ready button.
    for (const auto &l : s->state().lines)
        b.server.post("invoices/markItemReady.php",
                      b.session() + StandinProcess::Fields{{"itemID", JsonText::of(l.toObject(), "id")},
                                                           {"pickUp", "1"},
                                                           {"readyQty", JsonText::of(l.toObject(), "orderQty")},
                                                           {"TransNum", "1"}});
    s->reload();
    // settle must succeed before the button is looked up; otherwise the row is skipped.
    QPushButton *pick = b.settle() ? button(s, "pickSheetButton") : nullptr;
    if (!pick)
        return std::nullopt;
    pick->click();
    auto *dialog = topDialog<PickSheetDialog>(b);
    if (!dialog || !dialog->readyButton())
        return std::nullopt;
    QPointer<PickSheetDialog> open(dialog);
    FaultBench *bench = &b;
    return FaultRun{
        .act = [dialog] { dialog->readyButton()->click(); },
        .check =
            [bench, open, inv](FaultKind kind) -> QString {
                const int alerts = bench->server.chatMessages().size();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open && alerts == 1, "an order made ready closes the dialog, with its alert");
                // Every kind except InvalidUtf8 wants the dialog still open, its ready button
                // enabled and no alert sent.
                return FaultBench::expect(open && open->readyButton()->isEnabled() && alerts == 0,
                                          "a failed request changes nothing: the dialog stays, ready to try again");
            },
    };
})

FAULT_ROW("invoice details/payments list", "invoices/getpaymentinfo.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    ViewInvoiceDetails *s = detailsIn(b, "9", &inv);
    QPushButton *pay = s ? button(s, "paymentButton") : nullptr;
    if (!pay)
        return std::nullopt;
    // A payment of 1.00 is added on the server first, so the payments list has a row to show when
    // paymentsListRun opens it through `pay`.
    b.server.post("invoices/addpayment.php", b.session() + StandinProcess::Fields{{"invID_SID", inv},
                                                                                   {"amount", "1.00"},
                                                                                   {"type", "1"},
                                                                                   {"date", "2025-01-15"},
                                                                                   {"TransNum", "525252"}});
    return paymentsListRun(b, pay);
})

FAULT_ROW("invoice details/add payment", "invoices/addpayment.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    PaymentsDialog *dialog = paymentsOf(b, &inv);
    if (!dialog)
        return std::nullopt;
    QPointer<PaymentsDialog> open(dialog);
    FaultBench *bench = &b;
    return FaultRun{
        .act =
            [dialog] {
                // An amount of 5, then the kind_CASH button, whose click the act relies on to send
                // the payment.
                dialog->amountField()->setText("5");
                button(dialog, "kind_CASH")->click();
            },
        .check =
            [bench, open](FaultKind kind) -> QString {
                // Both are read after the act; the lost-answer kinds and InvalidUtf8 each expect
                // exactly one alert.
                const int alerts = bench->server.chatMessages().size();
                const QStringList shown = bench->messages();
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(!open && alerts == 1, "a recorded payment closes the dialog, with its alert");
                // The script ran before the answer was lost: the dialog finds
                // the payment among the invoice's, says so and announces it.
                if (kind == FaultKind::Reset || kind == FaultKind::WrongType || kind == FaultKind::Oversize)
                    return FaultBench::expect(!open && alerts == 1 && shown == QStringList{PaymentsDialog::recordedText},
                                              "a payment whose answer was lost is found and said so; shown: "
                                                  + shown.join(" | "));
                // Not recorded is said so, and the dialog stays to try again under the same number.
                if (!open || open->isPosting() || alerts != 0)
                    return "a payment not recorded must leave the dialog open, no alert";
                // A refusal's text must start with "Payment not recorded"; anything after that
                // prefix is accepted.
                if (kind == FaultKind::StatusFalse)
                    return FaultBench::expect(shown.size() == 1 && shown.first().startsWith("Payment not recorded"),
                                              "shown: " + shown.join(" | "));
                // The remaining kinds must show PaymentsDialog::notRecordedText and nothing else.
                return FaultBench::expect(shown == QStringList{PaymentsDialog::notRecordedText},
                                          "an unknown outcome is looked for, never called not recorded; shown: "
                                              + shown.join(" | "));
            },
    };
})

// The payments read again after a payment's answer was lost (the server took it).
FAULT_ROW("invoice details/payment looked for", "invoices/getpaymentinfo.php", [](FaultBench &b) -> std::optional<FaultRun> {
    QString inv;
    PaymentsDialog *dialog = paymentsOf(b, &inv);
    if (!dialog)
        return std::nullopt;
    FaultBench *bench = &b;
    // Read from the invoice's header: its payments list is the script under fault.
    return lostPaymentRun(b, dialog, "invoices/addpayment.php", 1, [bench, inv] {
        return bench->server
            .post("invoices/getInvoiceStatus.php",
                  bench->session() + StandinProcess::Fields{{"action", "1"}, {"invID_SID", inv}})
            .value("accData").toArray().first().toObject().value("totalRec").toString();
    });
})

FAULT_ROW("invoice details/images", "invoices/getInvoiceImages.php", [](FaultBench &b) -> std::optional<FaultRun> {
    // An invoice moved to "2"; no details page is shown, only a plain label that the images screen
    // is pushed over.
    const QString inv = invoiceIn(b, "2");
    auto *home = b.show(new QLabel("details"));
    if (inv.isEmpty() || !home)
        return std::nullopt;
    // One image row on the server for this invoice, so a good load shows one photo; its title is
    // where `utf8After` puts the bad byte.
    b.server.upsert("invoice_images", {{"invID_SID", inv}, {"accNum", 1001}, {"img", "IMGDATA/INVOICES/photo_1.png"},
                                       {"title", "Delivery"}, {"date", "2025-01-15"}});
    // pushing fills this shared pointer with the screen it pushes, so the check can read that
    // screen; the pointer empties if the screen is destroyed.
    auto screen = std::make_shared<QPointer<ImageViewScreen>>();
    // A copy of the account context, captured by value into the factory that builds the screen
    // when the act runs.
    const AccountContext ctx = b.ctx;
    return FaultRun{
        .act = b.pushing<ImageViewScreen>(
            [ctx, inv] { return new ImageViewScreen(ctx.accNum, inv, QStringLiteral("test-udid"), ctx.userNum, ctx.token); },
            screen),
        .check =
            [screen](FaultKind kind) -> QString {
                ImageViewScreen *s = *screen;
                // A missing or still-loading screen fails every kind.
                if (!s || s->isLoading())
                    return "the images screen must be shown, loaded";
                if (kind == FaultKind::InvalidUtf8)
                    return FaultBench::expect(s->photos().size() == 1 && s->errorText().isEmpty(),
                                              "a list with one odd byte must still be shown");
                // A failure must show no photos and a non-empty error text.
                return FaultBench::expect(s->photos().isEmpty() && !s->errorText().isEmpty(),
                                          "a failed load shows its error text in place of the grid");
            },
        .utf8After = "\"title\":\"",
    };
})
