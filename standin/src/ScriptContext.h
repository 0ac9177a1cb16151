#pragma once

#include "FormFields.h"
#include "ScriptReply.h"
#include "StandinState.h"

#include <optional>

// The signed-in caller of a business script, after the session check.
struct Caller
{
    qint64 userNum = 0;
    qint64 accNum = 0;       // 0 when the script is not about one account
    QString accountLevel;
};

// Everything one business script call can use.
class ScriptContext
{
public:
    ScriptContext(StandinState &state, FormFields fields) : m_state(state), m_fields(std::move(fields)) {}

    const FormFields &fields() const { return m_fields; }
    QString field(const QString &key) const { return m_fields.value(key); }
    QSqlDatabase db() const { return m_state.db; }
    StandinState &state() { return m_state; }

    // Checks `token` against `userNum` and `udid`, and, when `needAccount`,
    // the user's membership of `accNum`. On failure `refusal` holds the
    // reply to send (status false) and nothing comes back.
    std::optional<Caller> signedIn(ScriptReply *refusal, bool needAccount = true) const;

    // A whole number made only of digits; nothing for any other text.
    static std::optional<qint64> parseId(const QString &text);

private:
    StandinState &m_state;
    FormFields m_fields;
};
