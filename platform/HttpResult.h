#pragma once

#include <QByteArray>
#include <QString>

// What came back from one HTTP exchange. A reply with any HTTP status is not a
// failure here; `failure` names the cases where no usable reply arrived (no
// connection, a connection closed before the reply, a reply over its size
// limit, the time-out).
struct HttpResult
{
    enum class Failure { None, Transport, Timeout };

    Failure failure = Failure::None;
    int status = 0;        // HTTP status; 0 when none arrived
    QByteArray body;
    QByteArray contentType;
    QString errorText;     // safe to log: never holds the address

    bool arrived() const { return failure == Failure::None; }
    // The body decoded by the charset of its Content-Type, bad bytes replaced,
    // on demand: most replies are only ever parsed from their bytes.
    QString text() const;
    // text().left(count) and text().size(), without decoding the whole body:
    // a log keeps the head of a reply of megabytes.
    QString textHead(qsizetype count) const;
    qsizetype textLength() const;
    // The body as well-formed UTF-8: as it came when it is that already, else
    // decoded by its charset (bad bytes replaced) and encoded again.
    QByteArray utf8Body() const;
};
