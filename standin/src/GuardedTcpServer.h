#pragma once

#include "BodyBudget.h"

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// The stand-in's listening socket: each connection gets a RequestSizeGuard
// before the HTTP server sees it, every guard drawing on one budget of
// bodies held at once.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    GuardedTcpServer(qint64 maxBodyBytes, qint64 maxHeldBodyBytes, QObject *parent = nullptr)
        : QTcpServer(parent), m_maxBodyBytes(maxBodyBytes), m_budget(std::make_shared<BodyBudget>(maxHeldBodyBytes))
    {
    }

    // Whether a connection other than `except` has bytes the server has not
    // read yet, or a new one waits to be taken: requests that were sent and
    // are not seen yet. (Always false where that cannot be asked.)
    bool hasUnreadBesides(const QTcpSocket *except) const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    qint64 m_maxBodyBytes;
    // Shared with the guards, which may outlive this server's members.
    std::shared_ptr<BodyBudget> m_budget;
    QList<QPointer<QTcpSocket>> m_sockets;
};
