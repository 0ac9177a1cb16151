#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

// A minimal HTTP/1.1 server for the request-layer tests: records each request
// as it came and answers as told, or not at all.
class TinyHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "application/json; charset=utf-8";
        QByteArray body = R"({"status":true})";
        bool hang = false;
    };

    explicit TinyHttpServer(QObject *parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    QString root() const;

    Answer answer;
    QList<Request> requests;

private:
    void onConnection();

    QTcpServer m_server;
};
