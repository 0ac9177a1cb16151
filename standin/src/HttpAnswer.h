#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One HTTP answer as it goes on the wire.
struct HttpAnswer
{
    HttpAnswer(int status = 200, QByteArray contentType = "application/json", QByteArray body = {})
        : status(status), contentType(std::move(contentType)), body(std::move(body))
    {
    }

    int status;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // beyond Content-Type and Content-Length
};
