#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

// A minimal HTTP/1.1 server for the request-layer tests: records each request
// as it came and answers as told (the next of `queue`, else `answer`): a
// reply, nothing at all, or a connection reset without a reply.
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
        QList<QPair<QByteArray, QByteArray>> headers; // besides type and length
        bool hang = false;
        bool reset = false;     // read the request, then reset the connection
        bool keepAlive = false; // leave the connection open after the reply
        bool noLength = false;  // no Content-Length: the body ends when the connection does
        int cutAfter = -1;      // the whole length announced, this many body bytes sent, then closed
        bool cutWithReset = false; // ... closed with a reset instead
    };

    explicit TinyHttpServer(QObject *parent = nullptr);
    // A small PNG picture to answer picture requests with.
    static QByteArray png(int side = 4);
    quint16 port() const { return m_server.serverPort(); }
    QString root() const;

    Answer answer;
    QList<Answer> queue;
    QList<Request> requests;

private:
    void onConnection();

    QTcpServer m_server;
};
