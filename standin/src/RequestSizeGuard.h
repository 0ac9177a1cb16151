#pragma once

#include "BodyBudget.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// Watches the requests of one connection before the HTTP server reads them,
// which would keep a whole body in memory, twice. A request whose body (or
// head) is over the limit is answered 413 (431) at once and the rest of it
// is read and dropped as it arrives: nothing of it is kept, and the server
// never sees it. A body that would take the bodies held by every
// connection past the budget is refused (503) the same way. It is a child
// of the socket.
class RequestSizeGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxHeadBytes = 64 * 1024;

    RequestSizeGuard(QTcpSocket *socket, qint64 maxBodyBytes, std::shared_ptr<BodyBudget> budget);
    ~RequestSizeGuard() override;

    // The server finished reading one request of this connection (a chunked
    // body has no length to count down, so it ends here).
    static void requestHandled(QTcpSocket *socket);

private:
    enum class State { Head, Body, Chunked, Refused };

    void onReadyRead();
    // Takes `data` (new bytes, not yet read by the server) through the
    // request framing; false when the request has gone over a limit.
    bool follow(const QByteArray &data);
    bool readHead();
    void refuse(int status, const QByteArray &reason, const QByteArray &message, const QByteArray &headers = {});
    void drop();
    // Takes `bytes` more for the newest request's body; refuses when the budget is spent.
    bool take(qint64 bytes);
    void releaseAll();

    QTcpSocket *m_socket;
    qint64 m_maxBody;
    State m_state = State::Head;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;   // Content-Length still to come
    qint64 m_chunked = 0;    // bytes of a chunked body so far
    std::shared_ptr<BodyBudget> m_budget;
    // What each request seen and not yet handled holds of the budget, oldest first.
    QList<qint64> m_taken;
    // The newest handled request's body: the HTTP server keeps that request
    // until the next one on this connection, or until the connection goes.
    qint64 m_lastBody = 0;
    QTimer m_giveUp;
};
