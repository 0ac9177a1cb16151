#pragma once

#include <QByteArray>
#include <QString>

// What came back from one HTTP exchange. A reply with any HTTP status is not a
// failure here; `failure` names the cases where no usable reply arrived.
struct HttpResult
{
    enum class Failure { None, Transport, Timeout };

    Failure failure = Failure::None;
    int status = 0;        // HTTP status; 0 when none arrived
    QByteArray body;
    QString text;          // body decoded by the charset of its Content-Type
    QByteArray contentType;
    QString errorText;     // safe to log: never holds the address

    bool arrived() const { return failure == Failure::None; }
};
