#include "ConfirmPurchaseItemsClass.h"

#include "ApiClient.h"
#include "DebugLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QHash>

namespace {
struct Waiter
{
    QPointer<const QObject> context;
    std::function<void()> then;
};
// The orders whose upload is on its way, with what waits for its end.
QHash<QString, QList<Waiter>> &uploading()
{
    static QHash<QString, QList<Waiter>> orders;
    return orders;
}
} // namespace

bool ConfirmPurchaseItemsClass::isUploading(const QString &idpo_SID)
{
    return uploading().contains(idpo_SID);
}

void ConfirmPurchaseItemsClass::afterUpload(const QString &idpo_SID, const QObject *context, std::function<void()> then)
{
    if (!isUploading(idpo_SID)) {
        if (then)
            then();
        return;
    }
    uploading()[idpo_SID].append({context, std::move(then)});
}

int ConfirmPurchaseItemsClass::DeleteSyncedData(const QList<PurchaseCartRules::Entry> &uploaded,
                                                const QJsonArray &itemsSync)
{
    const CartBox box = PurchaseCartRules::box();
    const auto keys = PurchaseCartRules::keysTaken(uploaded, box.entries(), itemsSync);
    for (qint64 key : keys)
        box.remove(key);
    return int(keys.size());
}

void ConfirmPurchaseItemsClass::confirmButtonPress(const QString &accNum, const QString &userNum,
                                                   const QString &token, const QString &idpo_SID,
                                                   const QObject *context, Done done)
{
    if (isUploading(idpo_SID)) {
        if (done)
            done(Result{false, 0, 0, true});
        return;
    }
    uploading().insert(idpo_SID, {});
    QPointer<const QObject> guard(context);
    auto finish = [idpo_SID, done, guard](const Result &r) {
        const QList<Waiter> waiters = uploading().take(idpo_SID);
        if (guard && done)
            done(r);
        for (const Waiter &w : waiters)
            if (w.context && w.then)
                w.then();
    };
    QObject *app = QCoreApplication::instance();
    PurchaseCartRules::box().open(app, [=](bool ok) {
        if (!ok) {
            finish(Result{});
            return;
        }
        const auto uploaded = PurchaseCartRules::linesOf(PurchaseCartRules::box().entries(), idpo_SID);
        QList<CartFields> lines;
        for (const auto &e : uploaded)
            lines.append(e.line);
        const FormFields fields = {{"userNum", userNum}, {"accNum", accNum}, {"token", token},
                                   {"udid", ApiClient::udid()},
                                   {"InvItemsdata", QString::fromUtf8(CartFields::arrayToJson(lines))}};
        const int sent = int(lines.size());
        ApiClient::post(QStringLiteral("syncAPI/syncPurchaseItems.php"), fields, app, [=](const ApiReply &reply) {
            const QJsonValue items = reply.json.value(QStringLiteral("ItemsSync"));
            if (!reply.textIs(QStringLiteral("status"), QStringLiteral("pass")) || !items.isArray()) {
                // A refusal is an answer; a lost reply is logged by the client.
                if (reply.arrived() && (!reply.isHttp200() || !reply.isJson))
                    DebugLog::error(QStringLiteral(" ") + reply.describeFailure());
                else if (reply.textIs(QStringLiteral("status"), QStringLiteral("pass")))
                    DebugLog::error(QStringLiteral(" ItemsSync is not a list"));
                finish(Result{false, sent, 0, false});
                return;
            }
            const int taken = ConfirmPurchaseItemsClass().DeleteSyncedData(uploaded, items.toArray());
            finish(Result{true, sent, taken, false});
        });
    });
}
