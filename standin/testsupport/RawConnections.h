#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTcpSocket>

#include <memory>
#include <vector>

// Requests written by hand on connections of their own, for what a client
// library would not send (many at once, a body cut short), and the memory
// of the server process that answers them.
struct RawConnections
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> answers;

    QTcpSocket *open(int port, const QByteArray &request)
    {
        sockets.push_back(std::make_unique<QTcpSocket>());
        answers.emplace_back();
        QTcpSocket *s = sockets.back().get();
        s->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        s->write(request);
        return s;
    }
    // The status code of connection i's answer once its head is in; 0 before.
    int status(size_t i)
    {
        answers[i] += sockets[i]->readAll();
        return answers[i].contains("\r\n\r\n") ? answers[i].mid(9, 3).toInt() : 0;
    }
    // Whether connection i's answer is in whole: its head and the body its
    // Content-Length gives.
    bool complete(size_t i)
    {
        status(i);
        const QByteArray &got = answers[i];
        const qsizetype head = got.indexOf("\r\n\r\n");
        if (head < 0)
            return false;
        const qsizetype at = got.left(head).toLower().indexOf("content-length:");
        const qint64 length = at < 0 ? 0 : got.mid(at + 15, got.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        return got.size() >= head + 4 + length;
    }

    // A login post whose head says `length` bytes of body, with the first
    // `sent` of them.
    static QByteArray loginPost(qint64 length, qint64 sent)
    {
        QByteArray body = "email=nobody%40x.test&x=";
        body += QByteArray(length - body.size(), 'a');
        return "POST /API/VESTRA/KORBE/API/login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
               + QByteArray::number(length) + "\r\n\r\n" + body.left(sent);
    }

    // Kilobytes of a process's memory: "VmRSS" now, "VmHWM" at its peak; -1
    // when it cannot be read.
    static qint64 memoryKb(qint64 pid, const QByteArray &what)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(what + ':'))
                return line.mid(what.size() + 1).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }
};
