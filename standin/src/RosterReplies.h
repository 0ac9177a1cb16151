#pragma once

#include "ScriptContext.h"

#include <optional>

// How every "roster/" script answers: a refusal is HTTP 200, `status` false
// and a readable `result`; a change taken is `status` true with a short
// `result`.
namespace RosterReplies {
ScriptReply refused(const QString &why);
ScriptReply accepted(const QString &what);
// The signed-in member of `accNum`; else the refusal "Invalid session" (no
// such session) or "No access to this account".
std::optional<Caller> caller(const ScriptContext &ctx, ScriptReply *refusal);
}
