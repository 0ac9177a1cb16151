#pragma once

#include "BodyBudget.h"

#include <QTcpServer>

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

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    qint64 m_maxBodyBytes;
    // Shared with the guards, which may outlive this server's members.
    std::shared_ptr<BodyBudget> m_budget;
};
