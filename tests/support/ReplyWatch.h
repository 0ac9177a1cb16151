#pragma once

// When the first byte of a reply reached the client: the moment its status
// line and headers were read, for a request to a script, as the program's
// own network manager sees it. A bench times from there what the user waits
// for beyond the server's own work.

#include "AppServices.h"
#include "HttpClient.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace BenchWindow {
class ReplyWatch : public QObject
{
public:
    // Watches the replies the client's manager makes from now on.
    explicit ReplyWatch(QString script) : m_script(std::move(script))
    {
        m_manager = services().http().manager();
        m_manager->installEventFilter(this);
        m_clock.start();
    }
    ~ReplyWatch() override
    {
        if (m_manager)
            m_manager->removeEventFilter(this);
    }
    bool arrived() const { return m_at >= 0; }
    // Milliseconds from the reply's first byte to now.
    double sinceFirstByte() const { return (m_clock.nsecsElapsed() - m_at) / 1e6; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_manager && event->type() == QEvent::ChildAdded) {
            // The reply is still being made: looked at once it is whole.
            QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
            QTimer::singleShot(0, this, [this, child] {
                auto *reply = qobject_cast<QNetworkReply *>(child.data());
                if (!reply || !reply->url().path().endsWith(m_script) || m_at >= 0)
                    return;
                connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
                    if (m_at < 0)
                        m_at = m_clock.nsecsElapsed();
                });
            });
        }
        return false;
    }

private:
    QString m_script;
    QPointer<QNetworkAccessManager> m_manager;
    QElapsedTimer m_clock;
    qint64 m_at = -1;
};
} // namespace BenchWindow
