#pragma once

#include "FaultKind.h"

#include <QString>

// What a cart's "Confirm" tells the user when the upload did not go
// through: a refusal is an answer; any other fault leaves the outcome
// unknown, and the lines stay until the server confirms them.
inline QString cartFailureText(FaultKind kind)
{
    if (kind == FaultKind::StatusFalse)
        return QStringLiteral("The items could not be uploaded. They stay in the cart.");
    return QStringLiteral("No answer from the server: the items stay in the cart until it confirms them. "
                          "Confirm sends them again.");
}
