/*
 * Writes an HTTP answer straight to a socket in slices and makes the padding as it goes, so a
 * padded body is never held whole. start builds the head (status line, headers and the body's own
 * bytes). The answer is then streamed as three parts in a row: head, fill bytes, tail. Either a
 * timer drips a fixed slice per tick, or bytesWritten keeps the socket's queue topped up to a
 * bound. writeSome tracks the offset into the whole answer and deletes the object once all is
 * queued or the socket is gone.
 */
#include "HandWrittenAnswer.h"

#include <sys/socket.h>

namespace {

// Kept small so a slow client never makes the server hold much.
constexpr qint64 chunkBytes = 64 * 1024;
constexpr qint64 queuedBytes = 256 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

HandWrittenAnswer *HandWrittenAnswer::start(QTcpSocket *socket, const HttpAnswer &answer, qint64 padTo, int dripBytes,
                                            int dripMs, QObject *parent)
{
    auto *a = new HandWrittenAnswer(socket, parent);
    QByteArray bodyHead = answer.body;
    const QByteArray jsonPadding = R"("padding":")";
    const bool json = bodyHead.startsWith('{') && bodyHead.endsWith('}');
    const qint64 overhead = json ? jsonPadding.size() + 3 : 0;
    // Padding happens only when padTo leaves room past the added member. Example: body {"a":1} (7
    // bytes) padded to 100 becomes {"a":1,"padding":" (18 bytes), then 80 'x', then "} for 100
    // bytes in all.
    if (padTo > answer.body.size() + overhead) {
        if (json) {
            bodyHead.chop(1);
            // For "{}" there is no earlier member, so no comma goes before the padding.
            if (bodyHead.size() > 1)
                bodyHead.append(',');
            bodyHead.append(jsonPadding);
            a->m_fillChar = 'x';
            a->m_tail = "\"}";
        }
        // For a body that is not JSON, the tail stays empty and the fill is spaces after the body.
        a->m_fill = padTo - bodyHead.size() - a->m_tail.size();
    }
    const qint64 bodySize = bodyHead.size() + a->m_fill + a->m_tail.size();
    a->m_head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    a->m_head += "Content-Type: " + answer.contentType + "\r\n";
    a->m_head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    for (const auto &[key, value] : answer.headers)
        a->m_head += key + ": " + value + "\r\n";
    a->m_head += "\r\n" + bodyHead;

    connect(socket, &QObject::destroyed, a, &QObject::deleteLater);
    connect(socket, &QAbstractSocket::disconnected, a, &QObject::deleteLater);
    a->m_dripBytes = dripBytes;
    if (dripBytes > 0) {
        // Drip mode writes the first slice at once, then one slice per timer tick, however fast
        // the client reads.
        connect(&a->m_drip, &QTimer::timeout, a, [a] { a->writeSome(a->m_dripBytes); });
        a->m_drip.start(dripMs);
        a->writeSome(dripBytes);
    } else {
        connect(socket, &QIODevice::bytesWritten, a, &HandWrittenAnswer::topUp);
        a->topUp();
    }
    return a;
}

void HandWrittenAnswer::topUp()
{
    // Refills in 64 KiB slices until 256 KiB wait unsent in the socket, so a slow reader bounds
    // memory; each bytesWritten signal comes back here.
    while (m_socket && m_written < total() && m_socket->bytesToWrite() < queuedBytes)
        writeSome(chunkBytes);
}

void HandWrittenAnswer::writeSome(qint64 budget)
{
    // A socket that is gone or no longer connected ends the answer, since there is nothing left to
    // write to.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        deleteLater();
        return;
    }
    QByteArray out;
    // Each part of the answer at its place in the whole: head, padding, tail.
    auto take = [&](qint64 from, qint64 size, const auto &append) {
        // start is where the next byte falls inside this part, counting bytes already written plus
        // those gathered in out this call. Example: head 100 bytes, m_written 90, budget 20: the
        // head gives 10, then the fill starts at 0 and gives up to 10.
        const qint64 start = m_written + out.size() - from;
        if (start < 0 || start >= size)
            return;
        const qint64 n = qMin(size - start, budget - out.size());
        if (n > 0)
            append(start, n);
    };
    take(0, m_head.size(), [&](qint64 s, qint64 n) { out.append(m_head.constData() + s, n); });
    take(m_head.size(), m_fill, [&](qint64, qint64 n) { out.append(QByteArray(n, m_fillChar)); });
    take(m_head.size() + m_fill, m_tail.size(), [&](qint64 s, qint64 n) { out.append(m_tail.constData() + s, n); });
    m_written += out.size();
    m_socket->write(out);
    if (m_written >= total()) {
        m_drip.stop();
        // Disconnecting keeps topUp from running again while deletion is pending.
        disconnect(m_socket, &QIODevice::bytesWritten, this, nullptr);
        deleteLater();
    }
}

void HandWrittenAnswer::cancel()
{
    m_drip.stop();
    if (m_socket)
        m_socket->abort();
    deleteLater();
}

void HandWrittenAnswer::resetConnection(QTcpSocket *socket)
{
    // A zero linger makes close() send RST instead of FIN.
    const qintptr fd = socket->socketDescriptor();
    if (fd >= 0) {
        const linger hard{1, 0};
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    socket->abort();
}
