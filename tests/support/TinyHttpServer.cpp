/*
 * Serves the request-layer tests over a loopback socket. Each connection gathers bytes until a
 * whole request (headers plus a Content-Length body) is buffered, records it in `requests`, then
 * takes the next `queue` entry or else the default `answer` and acts it out. The Answer flags
 * choose a normal reply, silence, an abrupt reset, a reply with no length, or a reply cut short
 * after some body bytes. Tests set `answer` or fill `queue` before the client sends and read
 * `requests` afterwards. Queued answers are used in arrival order across all connections.
 */
#include "TinyHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

TinyHttpServer::TinyHttpServer(QObject *parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port, so several servers can run side by side in one
    // test; port() and root() read the chosen port back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &TinyHttpServer::onConnection);
}

QByteArray TinyHttpServer::png(int side)
{
    // Encodes a plain square image in memory, so picture requests get real PNG bytes without a
    // file.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString TinyHttpServer::root() const
{
    // Ends with a slash, so the client can append its paths straight onto it.
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void TinyHttpServer::onConnection()
{
    // Drains every pending connection. Each one gets its own buffer, shared with its readyRead
    // handler, so a request that arrives over several reads is put back together.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Nothing is parsed until the blank line that ends the headers has arrived.
            const int headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            Request req;
            // Splitting on '\n' and trimming each line also drops the '\r' of CRLF line ends.
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.path = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const int colon = line.indexOf(':');
                // colon > 0 skips lines with no name before the colon. Names are lower-cased, so a
                // lookup such as content-length works however the client spelled it.
                if (colon > 0)
                    req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            // Without Content-Length the body is taken as empty. With it, the whole request needs
            // headerEnd + 4 + length bytes: headers ending at 100 with length 9 need 113.
            const int length = req.headers.value("content-length", "0").toInt();
            if (buffer->size() < headerEnd + 4 + length)
                return;
            req.body = buffer->mid(headerEnd + 4, length);
            // Drops the consumed request, so a later request on a kept-alive connection starts at
            // the front of the buffer.
            buffer->remove(0, headerEnd + 4 + length);
            // Recorded before the answer is chosen, so hung and reset requests are counted too.
            requests.append(req);
            const Answer a = queue.isEmpty() ? answer : queue.takeFirst();
            // Writes nothing and leaves the socket open, so only the client's own timeout can end
            // the wait.
            if (a.hang)
                return;
            // The zero linger is set on Unix only; elsewhere abort() alone closes the socket.
            auto resetConnection = [socket] {
#ifdef Q_OS_UNIX
                const linger now{1, 0}; // close with RST, not FIN
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
#endif
                socket->abort();
            };
            if (a.reset) {
                resetConnection();
                return;
            }
            // The reason phrase is a fixed placeholder; only the number carries meaning.
            QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
            out += "Content-Type: " + a.contentType + "\r\n";
            if (!a.noLength)
                out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
            for (const auto &[name, value] : a.headers)
                out += name + ": " + value + "\r\n";
            out += a.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
            // The announced length stays that of the whole body, so the client gets fewer bytes
            // than promised. The reset variant waits 50 ms so the partial bytes can leave first.
            if (a.cutAfter >= 0) {
                socket->write(out + a.body.left(a.cutAfter));
                socket->flush();
                if (a.cutWithReset)
                    QTimer::singleShot(50, socket, resetConnection);
                else
                    socket->disconnectFromHost();
                return;
            }
            out += a.body;
            socket->write(out);
            // A kept-alive socket stays open, and its next request goes through the same readyRead
            // handler.
            if (!a.keepAlive)
                socket->disconnectFromHost();
        });
    }
}
