#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// How the next answers of one script (or picture) are spoiled, as a test
// asked through /__control/fault.
struct Fault
{
    std::optional<int> status;            // HTTP status to answer
    std::optional<QByteArray> body;       // raw body instead of the reply (bodyBase64 carries any bytes)
    std::optional<QByteArray> contentType;
    QString removeKey;                    // top-level reply key to drop
    QString setKey;                       // top-level reply key to set ...
    QByteArray setValue;                  // ... to this JSON text
    QByteArray insertBytes;               // raw bytes put into the answer ...
    QByteArray insertAfter;               // ... right after the first occurrence of this text
    QByteArray redirect;                  // Location of a redirect (status 307 unless a 3xx is given)
    qint64 oversizeBytes = 0;             // the answer padded to this many bytes of body
    int dripBytes = 0;                    // the answer written this many bytes ...
    int dripMs = 0;                       // ... every so many milliseconds
    int delayMs = 0;
    bool hang = false;
    bool reset = false;                   // the connection is reset instead of answered
    bool once = false;

    // The script is not run when the answer is a failure anyway: a replaced
    // body, a redirect, a status outside 2xx, or no answer at all. A reset
    // runs it: the server did the work and the answer got lost.
    bool skipsScript() const
    {
        return hang || body.has_value() || !redirect.isEmpty() || (status && (*status < 200 || *status > 299));
    }
    // Answers the HTTP server's responder cannot write: they go onto the
    // connection by hand.
    bool writtenByHand() const { return reset || dripBytes > 0 || oversizeBytes > 0; }
};
