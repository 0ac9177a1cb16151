#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of a form post, readable once from the start and never again.
// Qt's network layer sends a request a second time when a connection closes
// before the reply (a kept-alive one that the server dropped, a reset); it
// can only do that by rewinding the body, so a body that refuses to rewind
// makes such a request fail instead of reaching the server twice.
class OneShotBody : public QIODevice
{
    Q_OBJECT
public:
    OneShotBody(QByteArray bytes, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};
