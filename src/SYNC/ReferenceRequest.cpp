/*
 * Sends the reference post through a fixed sequence: open the main box, post, judge the status,
 * take, then finish. A 200 body is parsed on a pool worker, and the result is queued back to the
 * application object's thread for judging and storing. The application is the context of every
 * step, so only `done` depends on the caller, through a QPointer.
 */
#include "ReferenceRequest.h"

#include "functions/BoxAccess.h"
#include "functions/clearStorge.h"
#include "DebugLog.h"
#include "ParallelJson.h"
#include "box_json.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <memory>

FormFields ReferenceRequest::fields(const QString &accNum, const QString &userNum, const QString &token)
{
    return {{QStringLiteral("userNum"), userNum}, {QStringLiteral("accNum"), accNum},
            {QStringLiteral("token"), token},     {QStringLiteral("action"), QStringLiteral("1")},
            {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("type"), QStringLiteral("0")}};
}

std::optional<ReferenceRequest::Verdict> ReferenceRequest::judge(const ApiReply &reply)
{
    // Failed when nothing arrived, or when a 200 reply is not JSON or its status is not a boolean.
    // A reply that arrived but is not 200 is left to the next test.
    if (!reply.arrived() || (reply.isHttp200() && (!reply.isJson || !reply.json.value(QStringLiteral("status")).isBool())))
        return Verdict{SyncOutcome::Failed, reply.describeFailure()};
    if (!reply.succeeded())
        return Verdict{SyncOutcome::Refused, reply.describeFailure()};
    return std::nullopt;
}

void ReferenceRequest::run(const QString &script, const QString &accNum, const QString &userNum, const QString &token,
                           const QObject *context, Taker take, Done done)
{
    QPointer<const QObject> caller(context);
    // Failed details go to the error log and Discarded ones to the plain log. `done` always gets
    // true, and is skipped once the context is destroyed.
    auto finish = [done, caller](SyncOutcome outcome, const QString &detail) {
        if (outcome == SyncOutcome::Failed)
            DebugLog::error(detail);
        else if (outcome == SyncOutcome::Discarded)
            DebugLog::write(detail);
        if (caller && done)
            done(true, outcome);
    };
    const FormFields form = fields(accNum, userNum, token);
    // The counter is taken at send time. A different value when the reply is taken means the
    // account was left.
    const quint64 epoch = clearStorge::accountsLeft();
    // Whatever the screen does meanwhile, the reply is read and stored.
    QObject *app = QCoreApplication::instance();
    // Nothing is posted until the box is open. An open error ends as Failed, prefixed with the
    // script name.
    BoxAccess::open(
        mainBox, app,
        [script, form, app, epoch, take, finish] {
            ApiClient::postRaw(script, form, app, [script, app, epoch, take, finish](const HttpResult &http) {
                // Only the status decides the verdict, so the reply is judged
                // on a head holding it alone.
                ApiReply head;
                head.script = script;
                head.http = http;
                // Only the status matters to judge(), so the head gets isJson and the status
                // copied from the parsed map. A null document is judged as non-JSON.
                auto judgeAndTake = [head, epoch, take, finish](const vessa::BoxMap *document) mutable {
                    head.isJson = document != nullptr;
                    if (const vessa::BoxValue *status = document ? document->find("status") : nullptr)
                        head.json.insert(QStringLiteral("status"), vessax::toJson(*status));
                    if (const auto verdict = judge(head)) {
                        finish(verdict->outcome, verdict->detail);
                        return;
                    }
                    // Checked after the verdict, so a refused or failed reply is still reported as
                    // such when the account was left.
                    if (epoch != clearStorge::accountsLeft()) {
                        finish(SyncOutcome::Discarded,
                               head.script + QStringLiteral(": the account was left before the reply came; nothing stored"));
                        return;
                    }
                    const Verdict taken = take(*document);
                    finish(taken.outcome, taken.detail);
                };
                if (!head.isHttp200()) {
                    judgeAndTake(nullptr);
                    return;
                }
                // Checked as UTF-8 and read whole on a worker: the window
                // keeps painting, and no turn of its loop is spent on the megabytes.
                // The taker stays the window thread's: the worker only passes it back.
                auto taker = std::make_shared<decltype(judgeAndTake)>(std::move(judgeAndTake));
                QThreadPool::globalInstance()->start([http, app, taker]() mutable {
                    // The result stays empty when parsing throws a FormatException, and the taker
                    // then gets null.
                    auto document = std::make_shared<std::optional<vessa::BoxValue>>();
                    try {
                        // The load waits for the whole parse: its long lists are
                        // read by a few threads at once.
                        *document = ParallelJson::read(http.utf8Body(), qBound(1, QThread::idealThreadCount() / 2, 4));
                    } catch (const vessa::FormatException &) {
                    }
                    // Queued to the application object's thread. A result that is not a map is
                    // passed as null, and for this 200 reply that ends as Failed.
                    QMetaObject::invokeMethod(
                        app,
                        [document = std::move(document), taker = std::move(taker)] {
                            (*taker)(*document && (*document)->isMap() ? &(*document)->asMap() : nullptr);
                        },
                        Qt::QueuedConnection);
                });
            }, ApiClient::Timeout::Data, ApiClient::ReplySize::Big);
        },
        [script, finish](const QString &error) { finish(SyncOutcome::Failed, script + QStringLiteral(": ") + error); });
}
