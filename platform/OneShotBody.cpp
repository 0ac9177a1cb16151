/*
 * A read-only, sequential device over a byte array, opened at construction; readData hands out
 * bytes from a cursor that only moves forward.
 */
#include "OneShotBody.h"

#include <cstring>

OneShotBody::OneShotBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
{
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::bytesAvailable() const
{
    // Adds what QIODevice has already read ahead into its own buffer.
    return m_bytes.size() - m_read + QIODevice::bytesAvailable();
}

bool OneShotBody::atEnd() const
{
    return m_read >= m_bytes.size() && QIODevice::bytesAvailable() == 0;
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    // E.g. 10 bytes with 8 read and maxSize 5 gives 2; once exhausted it returns 0 rather than −1.
    const qint64 n = qMax<qint64>(0, qMin(maxSize, m_bytes.size() - m_read));
    if (n > 0)
        std::memcpy(data, m_bytes.constData() + m_read, size_t(n));
    m_read += n;
    return n;
}
