/*
 * Builds every request on the shared HttpClient and turns its result into an ApiReply or, for
 * postList, a reply plus a RecordTable. Small bodies are parsed at once. Large ones go to the
 * global thread pool and come back to the application object by a queued call, which is dropped if
 * the given context died meanwhile. Transport failures are logged here before the callback runs,
 * so callers get the reply either way.
 */
#include "ApiClient.h"

#include "AppServices.h"
#include "DebugLog.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "RecordTable.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <memory>

// Plain concatenation: no slash is added or removed between the base and the script.
QString ApiClient::scriptUrl(const QString &script)
{
    return services().settings().apiBase + script;
}

namespace {
// Replies longer than this are decoded and parsed on a worker thread.
constexpr qsizetype parseHereBytes = 256 * 1024;

// Only Data has a limit; None gives no value, so HttpClient receives no time-out for the request.
std::optional<int> timeoutMs(ApiClient::Timeout timeout)
{
    if (timeout == ApiClient::Timeout::Data)
        return services().settings().dataTimeoutMs;
    return std::nullopt;
}

qint64 limitOf(ApiClient::ReplySize size)
{
    const AppSettings &s = services().settings();
    return size == ApiClient::ReplySize::Big ? s.bigReplyLimitBytes : s.replyLimitBytes;
}

// Logs a reply that never arrived, then calls the callback if there is one, so a failed request
// still reaches it.
void handOver(const ApiReply &reply, const ApiClient::Callback &callback)
{
    if (!reply.arrived())
        DebugLog::error(reply.describeFailure());
    if (callback)
        callback(reply);
}

void parseAndHandOver(const QString &label, const HttpResult &http, const QObject *context, ApiClient::Callback callback)
{
    // Bodies under 256 KiB (262,144 bytes) are parsed right away; a 300,000-byte body goes to a
    // worker.
    if (http.body.size() < parseHereBytes) {
        handOver(ApiReply::from(label, http), callback);
        return;
    }
    // Whether a context was given is kept apart from the guard: a null context always delivers,
    // while a given one delivers only while the object exists.
    const bool hasContext = context != nullptr;
    QPointer<const QObject> guard(context);
    QThreadPool::globalInstance()->start([label, http, hasContext, guard, callback = std::move(callback)] {
        auto reply = std::make_shared<const ApiReply>(ApiReply::from(label, http));
        QCoreApplication *app = QCoreApplication::instance();
        // Without an application instance there is nowhere to queue the result, so it is dropped.
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [reply, hasContext, guard, callback] {
                if (hasContext && guard.isNull())
                    return;
                handOver(*reply, callback);
            },
            Qt::QueuedConnection);
    });
}
} // namespace

void ApiClient::postRaw(const QString &script, const FormFields &fields, const QObject *context, RawCallback callback,
                        Timeout timeout, ReplySize size)
{
    services().http().postForm(scriptUrl(script), fields, timeoutMs(timeout), limitOf(size), context,
                               [script, callback = std::move(callback)](const HttpResult &http) {
                                   if (!http.arrived()) {
                                       // This reply is built only to describe the failure for the
                                       // log; the callback still gets the raw result.
                                       ApiReply unparsed;
                                       unparsed.script = script;
                                       unparsed.http = http;
                                       DebugLog::error(unparsed.describeFailure());
                                   }
                                   if (callback)
                                       callback(http);
                               });
}

namespace {
void postAndParse(const QString &url, const QString &label, const FormFields &fields, const QObject *context,
                  ApiClient::Callback callback, ApiClient::Timeout timeout, ApiClient::ReplySize size)
{
    // HttpClient calls back only while the context lives.
    services().http().postForm(url, fields, timeoutMs(timeout), limitOf(size), context,
                               [label, context, callback = std::move(callback)](const HttpResult &http) {
                                   parseAndHandOver(label, http, context, callback);
                               });
}
} // namespace

void ApiClient::postTo(const QString &url, const QString &label, const FormFields &fields, const QObject *context,
                       Callback callback, Timeout timeout)
{
    // A full address always gets the small reply limit; only the time-out is the caller's choice.
    postAndParse(url, label, fields, context, std::move(callback), timeout, ReplySize::Small);
}

void ApiClient::post(const QString &script, const FormFields &fields, const QObject *context, Callback callback,
                     Timeout timeout, ReplySize size)
{
    postAndParse(scriptUrl(script), script, fields, context, std::move(callback), timeout, size);
}

void ApiClient::post(const QString &script, const FormFields &fields, const QObject *context, Callback callback,
                     ReplySize size)
{
    // Supplies the data time-out so a size can be given without naming one.
    post(script, fields, context, std::move(callback), Timeout::Data, size);
}

void ApiClient::postList(const QString &script, const FormFields &fields, const QString &listKey,
                         const RecordTable::Columns &columns, const QObject *context, ListCallback callback)
{
    // Read while it streams in; a body the stream could not take whole is
    // read again once it is all there.
    auto stream = std::make_shared<RecordTable::Stream>(listKey, columns);
    // The stream's feed is handed to HttpClient as the last argument, so chunks reach the stream
    // as they arrive. Splitting the finished body then runs on a worker.
    services().http().postForm(
        scriptUrl(script), fields, timeoutMs(Timeout::Data), limitOf(ReplySize::Big), context,
        [script, listKey, columns, context, stream, callback = std::move(callback)](const HttpResult &http) {
            const bool hasContext = context != nullptr;
            QPointer<const QObject> guard(context);
            QThreadPool::globalInstance()->start([script, listKey, columns, http, hasContext, guard, stream, callback] {
                auto reply = std::make_shared<ApiReply>();
                reply->script = script;
                reply->http = http;
                std::shared_ptr<const RecordTable> table;
                // When the request failed nothing is parsed: the table stays null and isJson keeps
                // its default.
                if (http.arrived()) {
                    std::optional<RecordTable::Split> streamed = stream->take(http.body);
                    RecordTable::Split split = streamed ? std::move(*streamed)
                                                        : RecordTable::split(http.utf8Body(), listKey, columns);
                    reply->isJson = split.isJson;
                    reply->json = std::move(split.rest);
                    table = std::move(split.table);
                }
                reply->http.body = {}; // the table keeps what it needs of it
                QCoreApplication *app = QCoreApplication::instance();
                if (!app)
                    return;
                QMetaObject::invokeMethod(
                    app,
                    [reply, table, hasContext, guard, callback] {
                        if (hasContext && guard.isNull())
                            return;
                        if (!reply->arrived())
                            DebugLog::error(reply->describeFailure());
                        if (callback)
                            callback(*reply, table);
                    },
                    Qt::QueuedConnection);
            });
        },
        stream->feed());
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
