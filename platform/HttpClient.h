#pragma once

#include "HttpResult.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

using FormFields = QList<QPair<QString, QString>>;

// Form posts and plain GETs. A callback is bound to a context object: when the
// context is gone by the time the reply arrives, the reply is dropped, so a
// screen that has been replaced never hears from its requests; a GET whose
// context is gone is abandoned on the spot.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const HttpResult &)>;

    explicit HttpClient(QObject *parent = nullptr);

    // The whole exchange is abandoned after timeoutMs when one is given (Qt's
    // own transfer time-out only counts idle time).
    void postForm(const QString &url, const FormFields &fields, std::optional<int> timeoutMs,
                  const QObject *context, Callback callback);
    void get(const QUrl &url, const QObject *context, Callback callback);

    // Each key and value percent-encoded on its own, in the given order;
    // "+" becomes %2B so servers do not read it as a space.
    static QByteArray encodeForm(const FormFields &fields);
    static QString decodeBody(const QByteArray &body, const QByteArray &contentType);

    QNetworkAccessManager *manager() const { return m_manager; }

private:
    void track(class QNetworkReply *reply, std::optional<int> timeoutMs, const QObject *context, Callback callback);

    QNetworkAccessManager *m_manager;
};
