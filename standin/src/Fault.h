#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How the next answers of one script are spoiled, as a test asked through
// /__control/fault.
struct Fault
{
    std::optional<int> status;            // HTTP status to answer
    std::optional<QByteArray> body;       // raw body instead of the reply
    std::optional<QByteArray> contentType;
    QString removeKey;                    // top-level reply key to drop
    QString setKey;                       // top-level reply key to set ...
    QByteArray setValue;                  // ... to this JSON text
    int delayMs = 0;
    bool hang = false;
    bool once = false;

    // The script is not run when the answer is a failure anyway: a replaced
    // body, a status outside 2xx, or no answer at all.
    bool skipsScript() const { return hang || body.has_value() || (status && (*status < 200 || *status > 299)); }
};
