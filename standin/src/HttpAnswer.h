#pragma once

#include <QByteArray>

// One HTTP answer as it goes on the wire.
struct HttpAnswer
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
};
