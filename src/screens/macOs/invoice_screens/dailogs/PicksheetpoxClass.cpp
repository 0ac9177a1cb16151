/*
 * Opens the pick-sheet dialog for one invoice once its products have been read, and supplies the
 * two server posts the dialog calls. OpenPickSheetPox fetches the products the lines name, packs
 * everything into a PickSheetDialog::Setup with markItemReady and markOrderREADY as its callbacks,
 * and reports the dialog's close through `closed`. Both posts send the account, user, token and
 * device id as form fields, announce success to the user and report the server's answer through
 * `done`.
 */
#include "screens/macOs/invoice_screens/dailogs/PicksheetpoxClass.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "screens/macOs/invoice_screens/InvoiceAlert.h"
#include "screens/macOs/invoice_screens/InvoiceCollaborators.h"
#include "JsonText.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetDialog.h"
#include "screens/macOs/invoice_screens/dailogs/PickSheetLines.h"
#include "TimeText.h"

#include <QVBoxLayout>
#include <QPointer>
#include <QWidget>

void PicksheetpoxClass::OpenPickSheetPox(QWidget *context, const QSize &windowSize, const QJsonArray &lines,
                                         const QString &accNum, const QString &userNum, const QString &token,
                                         const QString &invId, const QString &accName, const QJsonArray &invData,
                                         std::function<void(bool)> closed)
{
    // The product read finishes later. If the origin widget is destroyed meanwhile, this guarded
    // pointer turns null, no dialog is opened and `closed` hears false.
    QPointer<QWidget> origin(context);
    InvoiceCollaborators::varietiesReader()(context, PickSheetLines::productIds(lines), [=](const QJsonArray &varieties) {
        if (!origin) {
            closed(false);
            return;
        }
        PickSheetDialog::Setup setup;
        setup.windowSize = windowSize;
        setup.lines = lines;
        setup.varieties = varieties;
        setup.accNum = accNum;
        setup.userNum = userNum;
        setup.token = token;
        setup.invId = invId;
        setup.accName = accName;
        // Only the first element of invData is used as the sheet header; with none the header is
        // empty and the sheet shows its fallback texts.
        setup.header = invData.isEmpty() ? QJsonObject() : invData.first().toObject();
        setup.markItemReady = &PicksheetpoxClass::markItemReady;
        setup.markOrderReady = &PicksheetpoxClass::markOrderREADY;
        auto *dialog = new PickSheetDialog(setup, origin);
        // Only a close with result 1 counts as closing with a result; a tap outside closes with 0
        // and reports false.
        QObject::connect(dialog, &OverlayDialog::finished, [closed](int result) { closed(result == 1); });
        dialog->open(origin);
    });
}

void PicksheetpoxClass::markItemReady(const QObject *context, const QString &itemId, const QString &accNum,
                                      const QString &pickUp, const QString &userNum, const QString &token,
                                      const QString &readyQty, const QString &itemText, Done done)
{
    const FormFields fields = {{QStringLiteral("userNum"), userNum},   {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},       {QStringLiteral("udid"), ApiClient::udid()},
                               {QStringLiteral("itemID"), itemId},     {QStringLiteral("pickUp"), pickUp},
                               {QStringLiteral("readyQty"), readyQty}, {QStringLiteral("TransNum"), TransactionNumber::next()}};
    ApiClient::post(QStringLiteral("invoices/markItemReady.php"), fields, context, [=](const ApiReply &r) {
        // Any failure reports false, but only a reply that never arrived or was not JSON is
        // logged, so a JSON refusal from the server reaches `done` silently.
        if (!r.succeeded()) {
            if (!r.arrived() || !r.isJson)
                DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            done(false);
            return;
        }
        InvoiceAlert::announce(QStringLiteral("Item : ") + itemText + QStringLiteral(" has been marked as Picked Up. \n Pick up Qty is ")
                               + readyQty + QStringLiteral("\n"));
        done(true);
    });
}

void PicksheetpoxClass::markOrderREADY(const QObject *context, const QString &invId, const QString &accNum,
                                       const QString &userNum, const QString &token, Done done)
{
    const FormFields fields = {{QStringLiteral("userNum"), userNum},  {QStringLiteral("accNum"), accNum},
                               {QStringLiteral("token"), token},      {QStringLiteral("invID_SID"), invId},
                               {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("status"), QStringLiteral("7")}};
    // Reply handling matches markItemReady; the status field is a fixed value sent for every
    // order.
    ApiClient::post(QStringLiteral("invoices/updateInvoiceStatus.php"), fields, context, [=](const ApiReply &r) {
        if (!r.succeeded()) {
            if (!r.arrived() || !r.isJson)
                DebugLog::error(QStringLiteral(" ") + r.describeFailure());
            done(false);
            return;
        }
        InvoiceAlert::announce(QStringLiteral("Invoice ID: ") + invId
                               + QStringLiteral(" has been Ready to Pickup. \nPlease check the system for more details. "));
        done(true);
    });
}
