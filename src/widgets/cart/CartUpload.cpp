/*
 * Uploads one order's cart lines and deletes from the box only the lines the server confirms it
 * took. A process-wide table keyed by box and order marks an upload on its way. confirm() claims
 * the key, opens the box, posts the order's lines as JSON, and on the reply works out keysTaken()
 * and writes the removals. finish() then drops the key and runs the caller's callback and each
 * queued afterUpload() waiter. isUploading() and afterUpload() read the same table, so a second
 * confirm for that order answers busy and sends nothing.
 */
#include "CartUpload.h"

#include "AccountContext.h"
#include "ApiClient.h"
#include "DebugLog.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSet>

namespace {
// A callback queued by afterUpload(); it runs only if its context still exists when the upload
// ends.
struct Waiter
{
    QPointer<const QObject> context;
    std::function<void()> then;
};

// The orders whose upload is on its way, by box and order, with what waits
// for its end.
QHash<QString, QList<Waiter>> &uploading()
{
    // A function-local static, built on first use; an entry holds an empty list until a waiter is
    // queued.
    static QHash<QString, QList<Waiter>> orders;
    return orders;
}

QString keyOf(const CartRules &rules, const QString &order)
{
    // The box name is lowercased, so box names that differ only in case share one upload; the
    // newline separates box from order.
    return rules.box.toLower() + QLatin1Char('\n') + order;
}

// The server said it took nothing: a JSON answer whose `status` is not "pass".
bool isRefusal(const ApiReply &reply)
{
    // A non-200 or non-JSON answer is not a refusal; only a JSON body whose `status` is present
    // and is not "pass" counts.
    return reply.isHttp200() && reply.isJson && reply.json.contains(QStringLiteral("status"))
           && !reply.textIs(QStringLiteral("status"), QStringLiteral("pass"));
}
} // namespace

bool CartUpload::isUploading(const CartRules &rules, const QString &order)
{
    return uploading().contains(keyOf(rules, order));
}

void CartUpload::afterUpload(const CartRules &rules, const QString &order, const QObject *context,
                             std::function<void()> then)
{
    auto it = uploading().find(keyOf(rules, order));
    if (it == uploading().end()) {
        if (then)
            then();
        return;
    }
    // The waiter runs from finish(), after the confirming caller's own callback.
    it->append({context, std::move(then)});
}

QList<qint64> CartUpload::keysTaken(const CartRules &rules, const QList<CartBox::Entry> &uploaded,
                                    const QList<CartBox::Entry> &now, const QJsonArray &itemsSync)
{
    // Only string elements are collected; a number element in ItemsSync matches no line.
    QSet<QString> named;
    for (const auto &v : itemsSync)
        if (v.isString())
            named.insert(v.toString());
    // Pointers into `now`, used only during this call; a key missing from `now` gives null.
    QHash<qint64, const CartFields *> present;
    for (const auto &e : now)
        present.insert(e.key, &e.line);
    const QString temp = QStringLiteral("tempItemNumber");
    QList<qint64> out;
    for (const auto &e : uploaded) {
        if (!named.contains(e.line.value(temp)))
            continue;
        // A key that was deleted or now holds a different line (another temporary number or order)
        // is not taken, so that line stays in the box.
        const CartFields *still = present.value(e.key);
        if (still && still->value(temp) == e.line.value(temp)
            && still->value(rules.orderField) == e.line.value(rules.orderField))
            out.append(e.key);
    }
    return out;
}

void CartUpload::confirm(const CartRules &rules, const AccountContext &account, const QString &order,
                         const QObject *context, Done done)
{
    const QString key = keyOf(rules, order);
    if (uploading().contains(key)) {
        if (done)
            done(Result{.busy = true});
        return;
    }
    // The key is claimed before any asynchronous step, so a confirm made while the box is still
    // opening already gets busy.
    uploading().insert(key, {});
    QPointer<const QObject> guard(context);
    auto finish = [key, done, guard](const Result &r) {
        // take() removes the key before any callback runs, so a callback that confirms again
        // starts a fresh upload instead of getting busy.
        const QList<Waiter> waiters = uploading().take(key);
        if (guard && done)
            done(r);
        for (const Waiter &w : waiters)
            if (w.context && w.then)
                w.then();
    };
    // The reply is handled even when the screen has gone, so the lines the
    // server took never stay behind to be sent again.
    QObject *app = QCoreApplication::instance();
    const CartBox box = rules.cartBox();
    const FormFields session = {{"userNum", account.userNum}, {"accNum", account.accNum}, {"token", account.token}};
    box.open(app, [=](bool ok) {
        if (!ok) {
            finish(Result{});
            return;
        }
        // The lines are read only after the box has opened, so `uploaded` is exactly what is sent.
        const QList<CartBox::Entry> uploaded = rules.linesOf(box.entries(), order);
        QList<CartFields> lines;
        for (const auto &e : uploaded)
            lines.append(e.line);
        const QString data = QString::fromUtf8(CartFields::arrayToJson(lines));
        if (rules.logsUpload)
            DebugLog::write(QStringLiteral("Data to send: ") + data);
        FormFields fields = session;
        fields.append({"udid", ApiClient::udid()});
        fields.append({"InvItemsdata", data});
        // Counted when sending; lines added during the upload are not in `sent` and are never
        // removed by this reply.
        const int sent = int(lines.size());
        ApiClient::post(rules.uploadScript, fields, app, [=](const ApiReply &reply) {
            if (rules.logsUpload && reply.isHttp200())
                DebugLog::write(QStringLiteral("Response: ") + reply.http.text());
            const QJsonValue items = reply.json.value(QStringLiteral("ItemsSync"));
            const bool pass = reply.textIs(QStringLiteral("status"), QStringLiteral("pass"));
            if (!reply.isJson || !pass || !items.isArray()) {
                // A refusal is an answer; a lost reply is logged by the client.
                if (reply.arrived() && (!reply.isHttp200() || !reply.isJson))
                    DebugLog::error(QStringLiteral(" ") + reply.describeFailure());
                else if (pass)
                    DebugLog::error(QStringLiteral(" ItemsSync is not a list"));
                // `ok` stays false here; `refused` is set only for a JSON answer whose status is
                // not "pass".
                finish(Result{.sent = sent, .refused = isRefusal(reply)});
                return;
            }
            // The box is read again at reply time, so the uploaded lines are compared with the box
            // as it stands now.
            const QList<qint64> taken = keysTaken(rules, uploaded, box.entries(), items.toArray());
            // finish runs whatever the write reports; `taken` is the number of keys asked to be
            // removed.
            box.write({.removes = taken}, [finish, sent, n = int(taken.size())](bool) {
                finish(Result{.ok = true, .sent = sent, .taken = n});
            });
        });
    });
}
