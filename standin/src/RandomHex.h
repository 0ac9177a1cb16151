#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// Secrets of the server's own making (sign-in tokens, the control secret):
// `bytes` bytes from the system's generator, as lower-case hex.
namespace RandomHex {
inline QByteArray make(int bytes = 32)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}
}
