/*
 * Frames the bytes of one connection ahead of the HTTP server, peeking at them while the server
 * reads inside a transaction, so oversized heads and bodies are refused before they are buffered.
 * follow() walks the states head, counted body, chunked body and refused; readHead() picks the
 * next state. Each request's body bytes are taken from the shared BodyBudget into m_taken and
 * given back by requestHandled(), by a refusal, or when the guard goes with its socket.
 */
#include "RequestSizeGuard.h"

RequestSizeGuard::RequestSizeGuard(QTcpSocket *socket, qint64 maxBodyBytes, std::shared_ptr<BodyBudget> budget)
    : QObject(socket), m_socket(socket), m_maxBody(maxBodyBytes), m_budget(std::move(budget))
{
    // Connected before the HTTP server's own reader, so it sees each piece first.
    connect(socket, &QIODevice::readyRead, this, &RequestSizeGuard::onReadyRead);
    m_giveUp.setSingleShot(true);
    // A refused client that stops sending is aborted once the timer that drop() starts runs out.
    connect(&m_giveUp, &QTimer::timeout, socket, &QAbstractSocket::abort);
}

RequestSizeGuard::~RequestSizeGuard()
{
    releaseAll();
    // Passes the size of the last handled body to the budget as the connection goes.
    m_budget->connectionGone(m_lastBody);
}

void RequestSizeGuard::requestHandled(QTcpSocket *socket)
{
    auto *guard = socket->findChild<RequestSizeGuard *>(QString(), Qt::FindDirectChildrenOnly);
    if (!guard)
        return;
    // A chunked body has no length, so its end is only known here, and the next bytes start a new
    // head.
    if (guard->m_state == State::Chunked) {
        guard->m_state = State::Head;
        guard->m_chunked = 0;
    }
    if (!guard->m_taken.isEmpty()) {
        // The oldest unhandled request is the one just handled; its share becomes m_lastBody and
        // goes back to the budget.
        guard->m_lastBody = guard->m_taken.takeFirst();
        guard->m_budget->release(guard->m_lastBody);
    }
}

bool RequestSizeGuard::take(qint64 bytes)
{
    if (!m_budget->take(bytes)) {
        refuse(503, "Service Unavailable", "the server holds too many request bodies; try again",
               "Retry-After: 1\r\n");
        return false;
    }
    m_taken.last() += bytes;
    return true;
}

void RequestSizeGuard::releaseAll()
{
    for (const qint64 bytes : std::as_const(m_taken))
        m_budget->release(bytes);
    m_taken.clear();
}

void RequestSizeGuard::onReadyRead()
{
    if (m_state == State::Refused) {
        drop();
        return;
    }
    // The server reads inside a transaction: peek past what it has read.
    const QByteArray data = m_socket->peek(m_socket->bytesAvailable());
    if (!follow(data))
        return;
}

bool RequestSizeGuard::follow(const QByteArray &data)
{
    qsizetype at = 0;
    while (at < data.size()) {
        switch (m_state) {
        case State::Head: {
            // At most maxHeadBytes + 4 bytes are kept, which is enough to find a terminator at the
            // limit: a 65536-byte head followed by CRLFCRLF still fits.
            const qsizetype take = qMin(data.size() - at, maxHeadBytes + 4 - m_head.size());
            const qsizetype before = m_head.size();
            m_head.append(data.constData() + at, take);
            const qsizetype end = m_head.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_head.size() > maxHeadBytes) {
                    refuse(431, "Request Header Fields Too Large", "the request head is too large");
                    return false;
                }
                at += take;
                break;
            }
            // Only the bytes up to the terminator are used. For example, with 10 bytes already
            // held and the terminator found at 12, at moves on 12+4-10 = 6 bytes.
            at += end + 4 - before;
            m_head.truncate(end + 4);
            if (!readHead())
                return false;
            m_head.clear();
            break;
        }
        case State::Body: {
            const qint64 take = qMin<qint64>(data.size() - at, m_bodyLeft);
            m_bodyLeft -= take;
            at += take;
            if (m_bodyLeft == 0)
                m_state = State::Head;
            break;
        }
        case State::Chunked: {
            const qint64 more = data.size() - at;
            m_chunked += more;
            at = data.size();
            // The limit is checked on the running total before anything is taken from the budget.
            if (m_chunked > m_maxBody) {
                refuse(413, "Payload Too Large", "the request body is too large");
                return false;
            }
            if (!take(more))
                return false;
            break;
        }
        case State::Refused:
            return false;
        }
    }
    return true;
}

bool RequestSizeGuard::readHead()
{
    qint64 length = 0;
    bool chunked = false;
    for (const QByteArray &line : m_head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            // A negative or non-numeric length is refused. When the header repeats, the last value
            // stands.
            if (!ok || length < 0) {
                refuse(400, "Bad Request", "the Content-Length is not a number");
                return false;
            }
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        }
    }
    // m_bodyLeft is set before refusing, so drop() knows how much of the body to wait for before
    // it closes the connection.
    if (length > m_maxBody) {
        m_bodyLeft = length;
        refuse(413, "Payload Too Large", "the request body is too large");
        return false;
    }
    // Every accepted request gets its own slot, even one with no body, so requestHandled() can
    // release the slots in order.
    m_taken.append(0);
    m_bodyLeft = chunked ? 0 : length;
    if (!chunked && !take(length))
        return false;
    m_state = chunked ? State::Chunked : length > 0 ? State::Body : State::Head;
    return true;
}

void RequestSizeGuard::refuse(int status, const QByteArray &reason, const QByteArray &message,
                              const QByteArray &headers)
{
    m_state = State::Refused;
    // The server reads nothing more of this connection: what it holds is done
    // with, and the rest goes through a small buffer, never whole.
    releaseAll();
    m_socket->setReadBufferSize(64 * 1024);
    // The server must not read on: its reader goes, this one drops the rest.
    disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
    connect(m_socket, &QIODevice::readyRead, this, &RequestSizeGuard::drop);
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();
    const QByteArray body = R"({"status":false,"message":")" + message + "\"}";
    m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                    + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
    m_socket->flush();
    drop();
}

void RequestSizeGuard::drop()
{
    const QByteArray gone = m_socket->read(m_socket->bytesAvailable());
    // Counting down the declared body tells when the refused request has fully arrived.
    m_bodyLeft -= gone.size();
    m_budget->dropped(gone.size());

    // Closed once the declared body is in (or a client that stops sending
    // has had its time), so the client reads the refusal, not a reset.
    if (m_bodyLeft <= 0)
        m_socket->disconnectFromHost();
    else
        m_giveUp.start(10000);
}
