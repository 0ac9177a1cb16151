#include "ApiClient.h"

#include "AppServices.h"
#include "DebugLog.h"
#include "PrefKeys.h"
#include "Preferences.h"

QString ApiClient::scriptUrl(const QString &script)
{
    return services().settings().apiBase + script;
}

namespace {
std::optional<int> timeoutMs(ApiClient::Timeout timeout)
{
    if (timeout == ApiClient::Timeout::Data)
        return services().settings().dataTimeoutMs;
    return std::nullopt;
}
} // namespace

void ApiClient::postRaw(const QString &script, const FormFields &fields, const QObject *context, RawCallback callback,
                        Timeout timeout)
{
    services().http().postForm(scriptUrl(script), fields, timeoutMs(timeout), context,
                               [script, callback = std::move(callback)](const HttpResult &http) {
                                   if (!http.arrived()) {
                                       ApiReply unparsed;
                                       unparsed.script = script;
                                       unparsed.http = http;
                                       DebugLog::error(unparsed.describeFailure());
                                   }
                                   if (callback)
                                       callback(http);
                               });
}

void ApiClient::postTo(const QString &url, const QString &label, const FormFields &fields, const QObject *context,
                       Callback callback, Timeout timeout)
{
    services().http().postForm(url, fields, timeoutMs(timeout), context, [label, callback = std::move(callback)](const HttpResult &http) {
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
