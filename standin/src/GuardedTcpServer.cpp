/*
 * Wraps each accepted socket in a RequestSizeGuard before queuing it for the HTTP server. The
 * server keeps weak pointers to the sockets so hasUnreadBesides can poll them, together with the
 * listening descriptor, without reading anything.
 */
#include "GuardedTcpServer.h"

#include "RequestSizeGuard.h"

#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <poll.h>

#include <vector>
#endif

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    new RequestSizeGuard(socket, m_maxBodyBytes, m_budget);
    // Destroyed sockets leave null QPointers behind; pruning them here keeps the list from growing
    // with every connection.
    m_sockets.removeAll(nullptr);
    m_sockets.append(socket);
    addPendingConnection(socket);
}

bool GuardedTcpServer::hasUnreadBesides(const QTcpSocket *except) const
{
#ifdef Q_OS_UNIX
    std::vector<pollfd> fds{{int(socketDescriptor()), POLLIN, 0}};
    for (const QPointer<QTcpSocket> &s : m_sockets)
        if (s && s != except && s->state() == QAbstractSocket::ConnectedState && s->socketDescriptor() >= 0)
            fds.push_back({int(s->socketDescriptor()), POLLIN, 0});
    // A zero timeout makes poll only look, never wait; an error or no ready descriptor counts as
    // nothing unread.
    if (::poll(fds.data(), nfds_t(fds.size()), 0) <= 0)
        return false;
    for (const pollfd &f : fds)
        if (f.revents & (POLLIN | POLLHUP | POLLERR))
            return true;
    return false;
#else
    Q_UNUSED(except);
    return false;
#endif
}
