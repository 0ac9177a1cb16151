#include "ApiClient.h"

#include "AppServices.h"
#include "DebugLog.h"
#include "PrefKeys.h"
#include "Preferences.h"

QString ApiClient::scriptUrl(const QString &script)
{
    return services().settings().apiBase + script;
}

void ApiClient::postTo(const QString &url, const QString &label, const FormFields &fields, const QObject *context,
                       Callback callback, Timeout timeout)
{
    std::optional<int> ms;
    if (timeout == Timeout::Data)
        ms = services().settings().dataTimeoutMs;
    services().http().postForm(url, fields, ms, context, [label, callback = std::move(callback)](const HttpResult &http) {
        const ApiReply reply = ApiReply::from(label, http);
        if (!reply.arrived())
            DebugLog::error(reply.describeFailure());
        if (callback)
            callback(reply);
    });
}

void ApiClient::post(const QString &script, const FormFields &fields, const QObject *context, Callback callback,
                     Timeout timeout)
{
    postTo(scriptUrl(script), script, fields, context, std::move(callback), timeout);
}

QString ApiClient::udid()
{
    return services().preferences().stringOr(PrefKeys::userUDID, QStringLiteral("NULL"));
}

FormFields ApiClient::sessionFields(const AccountContext &ctx)
{
    return {{QStringLiteral("userNum"), ctx.userNum},
            {QStringLiteral("accNum"), ctx.accNum},
            {QStringLiteral("token"), ctx.token},
            {QStringLiteral("udid"), udid()}};
}
