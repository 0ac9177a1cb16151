#pragma once

#include <QTcpServer>

// The stand-in's listening socket: each connection gets a RequestSizeGuard
// before the HTTP server sees it.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    GuardedTcpServer(qint64 maxBodyBytes, QObject *parent = nullptr)
        : QTcpServer(parent), m_maxBodyBytes(maxBodyBytes)
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    qint64 m_maxBodyBytes;
};
