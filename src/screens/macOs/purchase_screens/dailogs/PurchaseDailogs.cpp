/*
 * Reads and records the payments on one purchase order through the server's purchase scripts.
 * openPaymentsPox fetches the order's payment rows and builds a PaymentsDialog setup whose post
 * and find callbacks go back to the same scripts. It opens the dialog only if the requesting
 * widget still exists. addPaymentDB and the private post share one request: post reports a payment
 * as recorded, refused or of unknown fate, and addPaymentDB folds that into a bool. Nothing is
 * kept between calls, so each call builds its form fields afresh.
 */
#include "PurchaseDailogs.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "TimeText.h"
#include "widgets/PaymentsDialog.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QWidget>

void PurchaseDailogs::openPaymentsPox(const QSize &windowSize, QWidget *place, const QString &amount,
                                      const QString &idpo_SID, const QString &accNum, const QString &userNum,
                                      const QString &token, std::function<void()> closed)
{
    // The find callback reuses these fields unchanged, with the same action and credentials, to
    // fetch the list again.
    const FormFields fields = {{QStringLiteral("userNum"), userNum}, {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},     {QStringLiteral("action"), QStringLiteral("1")},
                               {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("idpo_SID"), idpo_SID}};
    // The answer may come after place is destroyed; the QPointer is null then, and that is tested
    // before the dialog opens.
    QPointer<QWidget> origin(place);
    ApiClient::post(QStringLiteral("purchases/getPoPayments.php"), fields, place, [=](const ApiReply &r) {
        PaymentsDialog::Setup setup;
        setup.title = QStringLiteral("Po Payments");
        setup.windowSize = windowSize;
        setup.amount = amount;
        setup.rows = PaymentsDialog::rowsOf(r);
        setup.post = [=](const QString &twoDecimals, const QString &code, const QString &transNum,
                         std::function<void(const PaymentsDialog::Outcome &)> done) {
            // A payment the server took stays taken whatever the dialog does meanwhile.
            PurchaseDailogs().post(QCoreApplication::instance(), idpo_SID, accNum, userNum, token, twoDecimals, code,
                                   transNum, std::move(done));
        };
        // find fetches the list afresh and passes done what PaymentsDialog::holds reads from it
        // for the transaction number; the request lives on the application object, so it is
        // answered even if the dialog is gone.
        setup.find = [=](const QString &transNum, std::function<void(std::optional<bool>)> done) {
            ApiClient::post(QStringLiteral("purchases/getPoPayments.php"), fields, QCoreApplication::instance(),
                            [=](const ApiReply &again) { done(PaymentsDialog::holds(again, transNum)); });
        };
        // The setup built above is dropped here, but closed still runs so a caller waiting on it
        // is released.
        if (!origin) {
            if (closed)
                closed();
            return;
        }
        auto *dialog = new PaymentsDialog(setup);
        dialog->setObjectName(QStringLiteral("poPayments"));
        // The connection has no context object, so it lasts as long as the dialog; closed is
        // copied into it.
        QObject::connect(dialog, &OverlayDialog::finished, [closed](int) {
            if (closed)
                closed();
        });
        dialog->open(origin);
    });
}

void PurchaseDailogs::addPaymentDB(const QObject *context, const QString &idpo_SID, const QString &accNum,
                                   const QString &userNum, const QString &token, const QString &amount,
                                   const QString &type, const QString &transNum, std::function<void(bool)> done)
{
    post(context, idpo_SID, accNum, userNum, token, amount, type, transNum,
         [done](const PaymentsDialog::Outcome &outcome) { done(outcome.kind == PaymentsDialog::Outcome::Recorded); });
}

void PurchaseDailogs::post(const QObject *context, const QString &idpo_SID, const QString &accNum,
                           const QString &userNum, const QString &token, const QString &amount, const QString &type,
                           const QString &transNum, std::function<void(const PaymentsDialog::Outcome &)> done)
{
    // The date is today's local date, taken at posting time; TransNum is the number find later
    // looks for in the fetched list.
    const FormFields fields = {{QStringLiteral("userNum"), userNum},
                               {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},
                               {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("idpo_SID"), idpo_SID},
                               {QStringLiteral("amount"), amount},
                               {QStringLiteral("type"), type},
                               {QStringLiteral("date"), TimeText::date(QDate::currentDate())},
                               {QStringLiteral("TransNum"), transNum}};
    ApiClient::post(QStringLiteral("purchases/addPoPayment.php"), fields, context, [done](const ApiReply &r) {
        using Outcome = PaymentsDialog::Outcome;
        if (r.succeeded()) {
            done({Outcome::Recorded, {}});
            return;
        }
        // Logs the failures that are not a plain refusal: no answer, an answer that is not JSON,
        // or an HTTP 200 answer without a boolean status.
        if (!r.arrived() || !r.isJson || (r.isHttp200() && !r.hasBool(QStringLiteral("status"))))
            DebugLog::error(QStringLiteral(" ") + r.describeFailure());
        // Only the script's own false is a refusal; a lost or garbled answer
        // may have come after the payment was recorded.
        done({r.hasBool(QStringLiteral("status")) ? Outcome::Refused : Outcome::Unknown, {}});
    });
}
