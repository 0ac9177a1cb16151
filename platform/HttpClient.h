#pragma once

#include "BodyFeed.h"
#include "HttpResult.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

using FormFields = QList<QPair<QString, QString>>;

// Form posts and plain GETs. A callback is bound to a context object: when the
// context is gone by the time the reply arrives, the reply is dropped, so a
// screen that has been replaced never hears from its requests; a GET whose
// context is gone is abandoned on the spot.
//
// Every exchange is held to what was asked of it, whatever the network does:
// - no redirect is followed: a 3xx reply arrives as that status with no body,
//   and nothing goes to the address it names;
// - a form post reaches the server at most once: when the connection closes
//   before the reply, the post fails as a transport failure instead of being
//   sent again;
// - a reply longer than its limit is aborted and fails as a transport failure,
//   without the rest of it being kept;
// - a reply whose connection fails before its end fails as a transport
//   failure: part of a body is not an answer.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const HttpResult &)>;

    explicit HttpClient(QObject *parent = nullptr);

    // The whole exchange is abandoned after timeoutMs when one is given (Qt's
    // own transfer time-out only counts idle time). A feed holds the body as
    // it arrives; its reader reads it then when its length is announced and
    // it is UTF-8.
    void postForm(const QString &url, const FormFields &fields, std::optional<int> timeoutMs, qint64 maxReplyBytes,
                  const QObject *context, Callback callback, std::shared_ptr<BodyFeed> feed = {});
    void get(const QUrl &url, qint64 maxReplyBytes, const QObject *context, Callback callback);

    // Each key and value percent-encoded on its own, in the given order;
    // "+" becomes %2B so servers do not read it as a space.
    static QByteArray encodeForm(const FormFields &fields);
    static QString decodeBody(const QByteArray &body, const QByteArray &contentType);

    // What every manager of the program is set to: redirects are never followed.
    static void refuseRedirects(QNetworkAccessManager &manager);
    // Watches a reply to the end under the rules above (the picture cache's
    // fetches go through it too).
    static void track(QNetworkReply *reply, std::optional<int> timeoutMs, qint64 maxReplyBytes, const QObject *context,
                      Callback callback, std::shared_ptr<BodyFeed> feed = {});

    QNetworkAccessManager *manager() const { return m_manager; }

private:
    QNetworkAccessManager *m_manager;
};
