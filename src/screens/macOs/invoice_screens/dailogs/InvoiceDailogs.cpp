/*
 * openPayments posts for the invoice's payment info and, from the reply, builds a PaymentsDialog
 * setup. The setup holds two callbacks: one posts a new payment through addPaymentDB, and one
 * reads the list again to find a payment whose answer was lost. addPaymentDB reports whether the
 * server recorded the payment, refused it, or left it unknown. Both paths announce a recorded
 * payment through announce, so the chat alert comes from either one.
 */
#include "screens/macOs/invoice_screens/dailogs/InvoiceDailogs.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "JsonText.h"
#include "screens/macOs/invoice_screens/InvoiceAlert.h"
#include "PaymentKinds.h"
#include "widgets/PaymentsDialog.h"
#include "TimeText.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QPointer>
#include <QWidget>

void InvoiceDailogs::openPayments(const QSize &windowSize, QWidget *place, const QString &amount,
                                  const QString &invID_SID, const QString &accNum, const QString &userNum,
                                  const QString &userName, const QString &token, std::function<void()> closed)
{
    // The same fields are captured by setup.find, so the re-read is the same request as the first
    // load.
    const FormFields fields = {{QStringLiteral("userNum"), userNum}, {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},     {QStringLiteral("action"), QStringLiteral("1")},
                               {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("invID_SID"), invID_SID}};
    // The screen may be gone by the time the reply arrives; the pointer is checked before the
    // dialog is opened.
    QPointer<QWidget> origin(place);
    ApiClient::post(QStringLiteral("invoices/getpaymentinfo.php"), fields, place, [=](const ApiReply &r) {
        PaymentsDialog::Setup setup;
        setup.title = QStringLiteral("Payments");
        setup.windowSize = windowSize;
        setup.amount = amount;
        // Rows come from whatever reply arrived; rowsOf is left to make sense of a failed one.
        setup.rows = PaymentsDialog::rowsOf(r);
        setup.notANumberMessage = QStringLiteral("Please enter the amount as a number");
        // The kind code is posted as the payment's type; the announcement shows its label through
        // PaymentKinds::labelOrCode.
        setup.post = [=](const QString &twoDecimals, const QString &code, const QString &transNum,
                         std::function<void(const PaymentsDialog::Outcome &)> done) {
            // Bound to the application: a payment the server took is announced
            // even when the dialog was closed meanwhile.
            addPaymentDB(QCoreApplication::instance(), invID_SID, accNum, userNum, userName, token, twoDecimals, code,
                         transNum, [done](const PaymentOutcome &outcome) {
                             using Outcome = PaymentsDialog::Outcome;
                             // Recorded wins first. A reply with no "status" bool is Unknown,
                             // which leaves room for find. Only a known non-record becomes Refused
                             // with the server's reason.
                             if (outcome.recorded)
                                 done({Outcome::Recorded, {}});
                             else if (!outcome.known)
                                 done({Outcome::Unknown, {}});
                             else
                                 done({Outcome::Refused, QStringLiteral("Payment not recorded: ") + outcome.reason});
                         });
        };
        // The payments read again after a lost answer; one found is announced
        // as the answer would have announced it.
        setup.find = [=](const QString &transNum, std::function<void(std::optional<bool>)> done) {
            ApiClient::post(QStringLiteral("invoices/getpaymentinfo.php"), fields, QCoreApplication::instance(),
                            [=](const ApiReply &again) {
                                // find reports the holds result as it stands, which may be empty,
                                // false or true. Only when it is true is each row carrying that
                                // TransNum announced, using the row's own amount, date and type.
                                const auto found = PaymentsDialog::holds(again, transNum);
                                if (found && *found)
                                    for (const QJsonValue &v : again.json.value(QStringLiteral("accData")).toArray())
                                        if (const QJsonObject p = v.toObject();
                                            p.value(QStringLiteral("TransNum")) == QJsonValue(transNum))
                                            announce(JsonText::of(p, QStringLiteral("amount")), userName,
                                                     JsonText::of(p, QStringLiteral("date")), invID_SID,
                                                     PaymentKinds::labelOrCode(JsonText::of(p, QStringLiteral("type"))));
                                done(found);
                            });
        };
        // If the screen went away, closed still runs, so the caller's cleanup happens even though
        // no dialog opened.
        if (!origin) {
            if (closed)
                closed();
            return;
        }
        auto *dialog = new PaymentsDialog(setup);
        // Any result of the dialog, accepted or not, runs closed once.
        QObject::connect(dialog, &OverlayDialog::finished, [closed](int) {
            if (closed)
                closed();
        });
        dialog->open(origin);
    });
}

void InvoiceDailogs::announce(const QString &amount, const QString &userName, const QString &date,
                              const QString &invID_SID, const QString &kind)
{
    // Gives, for example, "Payment of 50.00 has been made by <user> on <date> in invoice <id> by
    // <kind>".
    InvoiceAlert::announce(QStringLiteral("Payment of ") + amount + QStringLiteral(" has been made by ") + userName
                           + QStringLiteral(" on ") + date + QStringLiteral(" in invoice ") + invID_SID
                           + QStringLiteral(" by ") + kind);
}

void InvoiceDailogs::addPaymentDB(const QObject *context, const QString &invID_SID, const QString &accNum,
                                  const QString &userNum, const QString &userName, const QString &token,
                                  const QString &amount, const QString &type, const QString &transNum,
                                  std::function<void(const PaymentOutcome &)> done)
{
    // The date is fixed once, so the server gets the same date that the announcement shows.
    const QString date = TimeText::date(QDate::currentDate());
    const FormFields fields = {{QStringLiteral("userNum"), userNum},    {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},        {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("invID_SID"), invID_SID}, {QStringLiteral("amount"), amount},
                               {QStringLiteral("type"), type},          {QStringLiteral("date"), date},
                               {QStringLiteral("TransNum"), transNum}};
    ApiClient::post(QStringLiteral("invoices/addpayment.php"), fields, context, [=](const ApiReply &r) {
        PaymentOutcome outcome;
        // Only a succeeded reply counts as recorded; known keeps its default of true in that case.
        outcome.recorded = r.succeeded();
        if (outcome.recorded) {
            announce(amount, userName, date, invID_SID, PaymentKinds::labelOrCode(type));
        } else {
            // Only transport failures and non-JSON replies are logged; a JSON refusal is left to
            // the reason shown to the user.
            if (!r.arrived() || !r.isJson)
                DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            // Only the script's own false is a refusal; a lost or garbled
            // answer may have come after the payment was recorded.
            outcome.known = r.hasBool(QStringLiteral("status"));
            outcome.reason = r.reasonForUser();
        }
        done(outcome);
    });
}
