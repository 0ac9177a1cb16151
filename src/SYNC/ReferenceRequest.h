#pragma once

#include "ApiClient.h"
#include "SyncOutcome.h"

#include "vessa/value.h"

#include <functional>

// The request both reference-data downloads send, and the first sorting of
// their replies. The main box is opened before anything is posted; the reply,
// many megabytes on a big catalogue, is parsed on a worker thread straight
// into box values. The work belongs to the
// application, not to the screen that asked: a reply that arrives after its
// screen has gone is still stored, unless the account was left since it was
// sent. Only the caller's callback goes with the caller.
namespace ReferenceRequest {
inline const QString mainBox = QStringLiteral("DovrelantBox");

// userNum, accNum, token, action "1", udid, type "0".
FormFields fields(const QString &accNum, const QString &userNum, const QString &token);

// Refused or Failed for a reply that cannot be taken, with its description;
// nullopt when the reply is HTTP 200 with status true.
struct Verdict
{
    SyncOutcome outcome;
    QString detail;
};
std::optional<Verdict> judge(const ApiReply &reply);

using Taker = std::function<Verdict(const vessa::BoxMap &reply)>;
using Done = std::function<void(bool completed, SyncOutcome outcome)>;
// Opens the main box, posts the script and hands an accepted reply to `take`;
// logs a failure (a refusal writes nothing) and always completes with true,
// while `context` lives.
void run(const QString &script, const QString &accNum, const QString &userNum, const QString &token,
         const QObject *context, Taker take, Done done);
}
