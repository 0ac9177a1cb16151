#include "GuardedTcpServer.h"

#include "RequestSizeGuard.h"

#include <QTcpSocket>

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    new RequestSizeGuard(socket, m_maxBodyBytes, m_budget);
    addPendingConnection(socket);
}
