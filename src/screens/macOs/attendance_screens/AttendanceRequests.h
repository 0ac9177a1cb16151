#pragma once

#include "AccountContext.h"
#include "HttpClient.h"

#include <QJsonObject>
#include <QList>
#include <optional>

struct ApiReply;

// The fields of the attendance requests, in the order the server reads them.
namespace AttendanceRequests {
// A list read: userNum, accNum, token, action "1", udid, status.
FormFields listFields(const AccountContext &ctx, const QString &status);
// An enable or disable: userNum, accNum, token, the record's id, udid, status.
FormFields statusFields(const AccountContext &ctx, const QString &idKey, const QString &id, const QString &status);
// The rows of a successful list reply; nothing when it failed or `accData` is no list.
std::optional<QList<QJsonObject>> rowsOf(const ApiReply &reply);
// True when an HTTP 200 reply is broken (a body that is not JSON, a `status`
// that is no boolean; for a list, an `accData` that is no list): worth a line
// in the debug log, where a plain refusal or another HTTP status is not.
// A reply that never came is logged by ApiClient itself.
bool brokeDown(const ApiReply &reply, bool isList);
// The debug-log text of a broken reply.
QString faultOf(const ApiReply &reply);
}
