#include "ReferenceRequest.h"

#include "functions/BoxAccess.h"
#include "DebugLog.h"
#include "SlicedJson.h"
#include "vessax.h"

#include <QPointer>

FormFields ReferenceRequest::fields(const QString &accNum, const QString &userNum, const QString &token)
{
    return {{QStringLiteral("userNum"), userNum}, {QStringLiteral("accNum"), accNum},
            {QStringLiteral("token"), token},     {QStringLiteral("action"), QStringLiteral("1")},
            {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("type"), QStringLiteral("0")}};
}

std::optional<ReferenceRequest::Verdict> ReferenceRequest::judge(const ApiReply &reply)
{
    if (!reply.arrived() || (reply.isHttp200() && (!reply.isJson || !reply.json.value(QStringLiteral("status")).isBool())))
        return Verdict{SyncOutcome::Failed, reply.describeFailure()};
    if (!reply.succeeded())
        return Verdict{SyncOutcome::Refused, reply.describeFailure()};
    return std::nullopt;
}

void ReferenceRequest::run(const QString &script, const QString &accNum, const QString &userNum, const QString &token,
                           const QObject *context, Taker take, Done done)
{
    auto finish = [script, done](SyncOutcome outcome, const QString &detail) {
        if (outcome == SyncOutcome::Failed)
            DebugLog::error(detail);
        else if (outcome == SyncOutcome::Refused)
            DebugLog::write(QStringLiteral("%1 (nothing stored)").arg(detail));
        if (done)
            done(true, outcome);
    };
    const FormFields form = fields(accNum, userNum, token);
    QPointer<const QObject> guard(context);
    BoxAccess::open(
        mainBox, context,
        [script, form, guard, take, finish] {
            if (!guard)
                return;
            ApiClient::postRaw(script, form, guard, [script, guard, take, finish](const HttpResult &http) {
                // Only the status decides the verdict, so the reply is judged
                // on a head holding it alone.
                ApiReply head;
                head.script = script;
                head.http = http;
                auto judgeAndTake = [head, take, finish](const vessa::BoxMap *document) mutable {
                    head.isJson = document != nullptr;
                    if (const vessa::BoxValue *status = document ? document->find("status") : nullptr)
                        head.json.insert(QStringLiteral("status"), vessax::toJson(*status));
                    if (const auto verdict = judge(head)) {
                        finish(verdict->outcome, verdict->detail);
                        return;
                    }
                    const Verdict taken = take(*document);
                    finish(taken.outcome, taken.detail);
                };
                if (!head.isHttp200()) {
                    judgeAndTake(nullptr);
                    return;
                }
                SlicedJson::parse(http.utf8Body(), guard, [judgeAndTake](std::optional<vessa::BoxValue> document) mutable {
                    judgeAndTake(document && document->isMap() ? &document->asMap() : nullptr);
                });
            }, ApiClient::Timeout::Data, ApiClient::ReplySize::Big);
        },
        [script, finish](const QString &error) { finish(SyncOutcome::Failed, script + QStringLiteral(": ") + error); });
}
