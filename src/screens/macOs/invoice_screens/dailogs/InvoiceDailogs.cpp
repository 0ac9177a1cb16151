#include "screens/macOs/invoice_screens/dailogs/InvoiceDailogs.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "screens/macOs/invoice_screens/InvoiceAlert.h"
#include "PaymentKinds.h"
#include "widgets/PaymentsDialog.h"
#include "TimeText.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QWidget>

void InvoiceDailogs::openPayments(const QSize &windowSize, QWidget *place, const QString &amount,
                                  const QString &invID_SID, const QString &accNum, const QString &userNum,
                                  const QString &userName, const QString &token, std::function<void()> closed)
{
    const FormFields fields = {{QStringLiteral("userNum"), userNum}, {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},     {QStringLiteral("action"), QStringLiteral("1")},
                               {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("invID_SID"), invID_SID}};
    QPointer<QWidget> origin(place);
    ApiClient::post(QStringLiteral("invoices/getpaymentinfo.php"), fields, place, [=](const ApiReply &r) {
        PaymentsDialog::Setup setup;
        setup.title = QStringLiteral("Payments");
        setup.windowSize = windowSize;
        setup.amount = amount;
        setup.rows = PaymentsDialog::rowsOf(r);
        setup.notANumberMessage = QStringLiteral("Please enter the amount as a number");
        setup.post = [=](const QString &twoDecimals, const QString &code, const QString &transNum,
                         std::function<void(const PaymentsDialog::Outcome &)> done) {
            // Bound to the application: a payment the server took is announced
            // even when the dialog was closed meanwhile.
            addPaymentDB(QCoreApplication::instance(), invID_SID, accNum, userNum, userName, token, twoDecimals, code,
                         transNum, [done](const PaymentOutcome &outcome) {
                             done({outcome.recorded, outcome.recorded ? QString()
                                                                      : QStringLiteral("Payment not recorded: ")
                                                                            + outcome.reason});
                         });
        };
        if (!origin) {
            if (closed)
                closed();
            return;
        }
        auto *dialog = new PaymentsDialog(setup);
        QObject::connect(dialog, &OverlayDialog::finished, [closed](int) {
            if (closed)
                closed();
        });
        dialog->open(origin);
    });
}

void InvoiceDailogs::addPaymentDB(const QObject *context, const QString &invID_SID, const QString &accNum,
                                  const QString &userNum, const QString &userName, const QString &token,
                                  const QString &amount, const QString &type, const QString &transNum,
                                  std::function<void(const PaymentOutcome &)> done)
{
    const QString date = TimeText::date(QDate::currentDate());
    const FormFields fields = {{QStringLiteral("userNum"), userNum},    {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},        {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("invID_SID"), invID_SID}, {QStringLiteral("amount"), amount},
                               {QStringLiteral("type"), type},          {QStringLiteral("date"), date},
                               {QStringLiteral("TransNum"), transNum}};
    ApiClient::post(QStringLiteral("invoices/addpayment.php"), fields, context, [=](const ApiReply &r) {
        PaymentOutcome outcome;
        outcome.recorded = r.succeeded();
        if (outcome.recorded) {
            InvoiceAlert::announce(QStringLiteral("Payment of ") + amount + QStringLiteral(" has been made by ") + userName
                                   + QStringLiteral(" on ") + date + QStringLiteral(" in invoice ") + invID_SID
                                   + QStringLiteral(" by ") + PaymentKinds::labelOrCode(type));
        } else {
            if (!r.arrived() || !r.isJson)
                DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            outcome.reason = r.reasonForUser();
        }
        done(outcome);
    });
}
