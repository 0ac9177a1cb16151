#include "ConfirmButtonClass.h"

#include "ApiClient.h"
#include "DebugLog.h"
#include "InvoiceCartBox.h"

#include <QPointer>
#include <QSet>

namespace {
// Invoices whose upload is on its way: a second press must not send the
// same lines again while the first reply is outstanding.
QSet<QString> &uploading()
{
    static QSet<QString> set;
    return set;
}
} // namespace

bool ConfirmButtonClass::isUploading(const QString &invID_SID)
{
    return uploading().contains(invID_SID);
}

int ConfirmButtonClass::DeleteSyncedData(const QJsonArray &itemsSync)
{
    const auto keys = InvoiceCartRules::keysTaken(InvoiceCartBox::entries(), itemsSync);
    for (auto key : keys)
        InvoiceCartBox::remove(key);
    return int(keys.size());
}

void ConfirmButtonClass::confirmButtonPress(const QString &accNum, const QString &userNum, const QString &token,
                                            const QString &invID_SID, const QObject *context, Done done)
{
    if (isUploading(invID_SID)) {
        if (done)
            done(Result{false, 0, 0, true});
        return;
    }
    uploading().insert(invID_SID);
    QPointer<const QObject> guard(context);
    auto finish = [invID_SID, done, guard](const Result &r) {
        uploading().remove(invID_SID);
        if (guard && done)
            done(r);
    };
    InvoiceCartBox::open(context, [=](bool ok) {
        if (!ok) {
            finish(Result{});
            return;
        }
        QList<CartFields> lines;
        for (const auto &e : InvoiceCartRules::linesOf(InvoiceCartBox::entries(), invID_SID))
            lines.append(e.line);
        const QString data = QString::fromUtf8(CartFields::arrayToJson(lines));
        DebugLog::write(QStringLiteral("Data to send: ") + data);
        const FormFields fields = {{"userNum", userNum}, {"accNum", accNum}, {"token", token},
                                   {"udid", ApiClient::udid()}, {"InvItemsdata", data}};
        const int sent = int(lines.size());
        // The reply is handled even when the screen has gone, so the lines the
        // server took never stay behind to be sent twice.
        static QObject keeper;
        ApiClient::post(QStringLiteral("syncAPI/syncInvoiceItems.php"), fields, &keeper, [=](const ApiReply &reply) {
            if (reply.isHttp200())
                DebugLog::write(QStringLiteral("Response: ") + reply.http.text());
            const QJsonValue items = reply.json.value(QStringLiteral("ItemsSync"));
            if (!reply.isJson || !reply.textIs(QStringLiteral("status"), QStringLiteral("pass")) || !items.isArray()) {
                if (!reply.arrived() || (reply.isHttp200() && !reply.isJson))
                    DebugLog::error(QStringLiteral(" ") + reply.describeFailure());
                finish(Result{false, sent, 0, false});
                return;
            }
            const int taken = ConfirmButtonClass().DeleteSyncedData(items.toArray());
            finish(Result{true, sent, taken, false});
        });
    });
}
