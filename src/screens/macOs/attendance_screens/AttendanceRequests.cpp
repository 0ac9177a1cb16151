/*
 * Builds the form fields for attendance list reads and status changes, and interprets list
 * replies. rowsOf gives rows only for a successful reply whose accData is an array. brokeDown
 * decides which HTTP 200 replies are malformed enough to log, and faultOf gives the log text,
 * falling back to an accData message when the reply describes no failure of its own.
 */
#include "AttendanceRequests.h"

#include "ApiClient.h"

#include "JsonText.h"

#include <QJsonArray>
#include <optional>

// Every list read sends action "1"; only the status field changes between the active ("0") and
// disabled ("1") reads.
FormFields AttendanceRequests::listFields(const AccountContext &ctx, const QString &status)
{
    return {{QStringLiteral("userNum"), ctx.userNum}, {QStringLiteral("accNum"), ctx.accNum},
            {QStringLiteral("token"), ctx.token},     {QStringLiteral("action"), QStringLiteral("1")},
            {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("status"), status}};
}

// The record's id goes under whatever key the caller names, in the fourth position, where a list
// read puts action.
FormFields AttendanceRequests::statusFields(const AccountContext &ctx, const QString &idKey, const QString &id,
                                            const QString &status)
{
    return {{QStringLiteral("userNum"), ctx.userNum}, {QStringLiteral("accNum"), ctx.accNum},
            {QStringLiteral("token"), ctx.token},     {idKey, id},
            {QStringLiteral("udid"), ApiClient::udid()}, {QStringLiteral("status"), status}};
}

std::optional<QList<QJsonObject>> AttendanceRequests::rowsOf(const ApiReply &reply)
{
    const QJsonValue list = reply.json.value(QStringLiteral("accData"));
    // Both tests are needed: a refused reply yields nothing even if it carries an accData array,
    // and a successful one yields nothing if accData is missing or not an array.
    if (!reply.succeeded() || !list.isArray())
        return std::nullopt;
    return JsonText::objectRows(list.toArray(), reply.script);
}

QString AttendanceRequests::faultOf(const ApiReply &reply)
{
    const QString failure = reply.describeFailure();
    // An empty failure description means the reply passed its own checks, so the text names the
    // reply's script followed by the accData complaint.
    return failure.isEmpty() ? reply.script + QStringLiteral(": accData is not a list") : failure;
}

bool AttendanceRequests::brokeDown(const ApiReply &reply, bool isList)
{
    // A reply with any other HTTP status is never counted as broken here, whatever its body.
    if (!reply.isHttp200())
        return false;
    // For lists and status changes alike, a 200 body that is not JSON, or lacks a boolean status,
    // counts as broken.
    if (!reply.isJson || !reply.hasBool(QStringLiteral("status")))
        return true;
    // A list counts as broken only when the server said yes but gave no accData array; a plain
    // refusal (status false) is not logged.
    return isList && reply.succeeded() && !reply.json.value(QStringLiteral("accData")).isArray();
}
