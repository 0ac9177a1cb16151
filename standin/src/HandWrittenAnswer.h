#pragma once

#include "HttpAnswer.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

// An answer written onto the connection by hand, for the faults the HTTP
// server's responder cannot express: a body dripped a few bytes at a time, or
// a body too big to hold, padded as it goes out and never built whole. The
// connection stays usable afterwards. It deletes itself when done or when
// the connection goes.
class HandWrittenAnswer : public QObject
{
    Q_OBJECT

public:
    // `padTo` above the body's size pads it to that many bytes (JSON stays
    // JSON: a "padding" member); `dripBytes` > 0 writes that many bytes
    // every `dripMs`, else as fast as the client reads.
    static HandWrittenAnswer *start(QTcpSocket *socket, const HttpAnswer &answer, qint64 padTo, int dripBytes,
                                    int dripMs, QObject *parent);
    // Closes the connection with a TCP reset: the client sees no answer.
    static void resetConnection(QTcpSocket *socket);

    // Stops mid-answer and closes the connection.
    void cancel();

private:
    HandWrittenAnswer(QTcpSocket *socket, QObject *parent) : QObject(parent), m_socket(socket) {}
    void writeSome(qint64 budget);
    void topUp();
    qint64 total() const { return m_head.size() + m_fill + m_tail.size(); }

    QPointer<QTcpSocket> m_socket;
    QByteArray m_head;      // status line, headers and the body's start
    qint64 m_fill = 0;      // padding bytes after the head
    char m_fillChar = ' ';
    QByteArray m_tail;
    qint64 m_written = 0;
    int m_dripBytes = 0;
    QTimer m_drip;
};
