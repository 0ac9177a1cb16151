#include "ReferenceRequest.h"

#include "functions/BoxAccess.h"
#include "DebugLog.h"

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
            ApiClient::post(script, form, guard, [take, finish](const ApiReply &reply) {
                if (const auto verdict = judge(reply)) {
                    finish(verdict->outcome, verdict->detail);
                    return;
                }
                const Verdict taken = take(reply.json);
                finish(taken.outcome, taken.detail);
            });
        },
        [script, finish](const QString &error) { finish(SyncOutcome::Failed, script + QStringLiteral(": ") + error); });
}
