#include "HttpClient.h"

#include "DebugLog.h"
#include "OneShotBody.h"
#include "Utf8.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Code points of windows-1252 for 0x80..0x9F; the rest matches Latin-1.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray &body)
{
    QString out;
    out.reserve(body.size());
    for (const char c : body) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(cp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

QByteArray charsetOf(const QByteArray &contentType)
{
    const auto parts = contentType.split(';');
    for (auto part : parts) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray cs = part.mid(8).trimmed();
            if (cs.size() >= 2 && (cs.startsWith('"') || cs.startsWith('\'')))
                cs = cs.mid(1, cs.size() - 2);
            return cs.toLower();
        }
    }
    return {};
}

bool isUtf8(const QByteArray &charset)
{
    return charset.isEmpty() || charset == "utf-8" || charset == "utf8";
}

QString networkErrorName(QNetworkReply::NetworkError error)
{
    // Qt's own word for a post it would have had to send a second time.
    if (error == QNetworkReply::ContentReSendError)
        return QStringLiteral("the connection closed before the reply; the request is not sent again");
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QStringLiteral("NetworkError %1").arg(int(error));
}

// The connection failed after the status line: what came is only part of
// the reply. (Errors for an HTTP status, such as 404 or 500, are not these.)
bool cutShort(QNetworkReply::NetworkError error)
{
    return error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

// Qt's network thread reads ahead of us by at most this much, so a reply
// over its limit is stopped without much more of it in memory.
constexpr qint64 readAheadBytes = 1 << 20;

// What one turn of the window's loop copies of a reply: the rest waits for
// the next turn, so a reply of megabytes that came at once holds no turn long.
constexpr qint64 readPerTurn = 2 << 20;

// Appends what the reply has (at most up to one byte past the limit, to see
// it passed, and at most readPerTurn) straight into the body's own storage,
// which the feed holds.
void readInto(QNetworkReply &reply, BodyFeed &body, qint64 limit)
{
    const qint64 room = limit + 1 - body.size();
    const qint64 want = qMin(qMin(reply.bytesAvailable(), room), readPerTurn);
    if (want <= 0)
        return;
    body.append(want, [&reply](char *to, qsizetype n) { return reply.read(to, n); });
}

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    refuseRedirects(*m_manager);
}

void HttpClient::refuseRedirects(QNetworkAccessManager &manager)
{
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QByteArray HttpClient::encodeForm(const FormFields &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(key.toUtf8().toPercentEncoding());
        body.append('=');
        body.append(value.toUtf8().toPercentEncoding());
    }
    return body;
}

QString HttpClient::decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray cs = charsetOf(contentType);
    if (isUtf8(cs))
        return QString::fromUtf8(body); // bad bytes become U+FFFD
    if (cs == "windows-1252" || cs == "cp1252")
        return decodeCp1252(body);
    if (cs == "iso-8859-1" || cs == "latin1" || cs == "us-ascii" || cs == "ascii")
        return QString::fromLatin1(body);
    QStringDecoder decoder(cs.constData());
    if (decoder.isValid())
        return decoder.decode(body);
    DebugLog::write(QStringLiteral("unknown charset \"%1\", reading the reply as UTF-8").arg(QString::fromLatin1(cs)));
    return QString::fromUtf8(body);
}

void HttpClient::postForm(const QString &url, const FormFields &fields, std::optional<int> timeoutMs,
                          qint64 maxReplyBytes, const QObject *context, Callback callback,
                          std::shared_ptr<BodyFeed> feed)
{
    QNetworkRequest request{QUrl(url)};
    const QByteArray body = encodeForm(fields);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Handed over unbuffered and unrewindable: see OneShotBody.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OneShotBody(body);
    QNetworkReply *reply = m_manager->post(request, device);
    device->setParent(reply);
    track(reply, timeoutMs, maxReplyBytes, context, std::move(callback), std::move(feed));
}

void HttpClient::get(const QUrl &url, qint64 maxReplyBytes, const QObject *context, Callback callback)
{
    QNetworkRequest request{url};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_manager->get(request);
    // A GET changes nothing on the server: once its asker is gone there is
    // no reason to keep a connection busy with it. Queued, because a widget
    // says it is destroyed while it can still be reached: the abort must
    // find it gone, so the callback is dropped.
    if (context)
        connect(context, &QObject::destroyed, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    track(reply, std::nullopt, maxReplyBytes, context, std::move(callback));
}

void HttpClient::track(QNetworkReply *reply, std::optional<int> timeoutMs, qint64 maxReplyBytes, const QObject *context,
                       Callback callback, std::shared_ptr<BodyFeed> feed)
{
    struct Watch
    {
        HttpResult::Failure stoppedAs = HttpResult::Failure::None;
        QString why;
        bool redirect = false;
        bool pumpQueued = false; // a read of what is left waits for the next turn
        bool finishing = false;
        bool answered = false;
        // Holds the body; its reader, if it has one, reads it as it comes.
        std::shared_ptr<BodyFeed> body;
        void dropBody() { body->abandon(); }
        ~Watch() { body->abandon(); }
    };
    auto watch = std::make_shared<Watch>();
    watch->body = feed ? std::move(feed) : std::make_shared<BodyFeed>();
    const qint64 limit = qMax<qint64>(0, maxReplyBytes);
    auto stop = [reply, watch](HttpResult::Failure as, const QString &why) {
        if (watch->stoppedAs != HttpResult::Failure::None || watch->redirect)
            return;
        watch->stoppedAs = as;
        watch->why = why;
        watch->dropBody();
        reply->abort();
    };
    auto tooLong = [stop, limit] {
        stop(HttpResult::Failure::Transport, QStringLiteral("the reply is longer than %1 bytes").arg(limit));
    };
    reply->setReadBufferSize(qMin(limit + 1, readAheadBytes));
    if (timeoutMs) {
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply,
                [stop] { stop(HttpResult::Failure::Timeout, QStringLiteral("request timed out")); });
        timer->start(*timeoutMs);
    }
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, watch, limit, tooLong] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400) {
            // Its body is not the server's answer, and where it points is not ours to follow.
            watch->redirect = true;
            watch->dropBody();
            reply->abort();
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) {
            tooLong();
            return;
        }
        // The body is read into one buffer of its announced size: growing it
        // by appends copies a big reply many times over.
        if (length.isValid() && length.toLongLong() > 0)
            watch->body->begin(qsizetype(length.toLongLong()),
                               isUtf8(charsetOf(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())));
    });
    // Reads a turn's share; says whether more is there already.
    auto readSome = [reply, watch, limit, tooLong] {
        if (watch->stoppedAs != HttpResult::Failure::None || watch->redirect)
            return false;
        readInto(*reply, *watch->body, limit);
        if (watch->body->size() > limit) {
            tooLong();
            return false;
        }
        return reply->bytesAvailable() > 0;
    };
    // Whatever is left after a turn's share is read on the next turn, once.
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [reply, watch, readSome, next = std::weak_ptr<std::function<void()>>(pump)] {
        watch->pumpQueued = false;
        if (watch->answered || watch->finishing || !readSome())
            return;
        watch->pumpQueued = true;
        QTimer::singleShot(0, reply, [next] {
            if (auto p = next.lock())
                (*p)();
        });
    };
    connect(reply, &QNetworkReply::readyRead, reply, [watch, pump] {
        if (!watch->pumpQueued)
            (*pump)();
    });
    const bool hasContext = context != nullptr;
    QPointer<const QObject> guard(context);
    auto finish = std::make_shared<std::function<void()>>();
    *finish = [reply, watch, readSome, hasContext, guard, callback = std::move(callback),
               again = std::weak_ptr<std::function<void()>>(finish)] {
        if (watch->answered)
            return;
        watch->finishing = true;
        if (readSome()) {
            // The rest of the body, a turn's share at a time, before the answer.
            QTimer::singleShot(0, reply, [again] {
                if (auto f = again.lock())
                    (*f)();
            });
            return;
        }
        watch->answered = true;
        reply->deleteLater();
        HttpResult result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (watch->stoppedAs != HttpResult::Failure::None) {
            result.failure = watch->stoppedAs;
            result.errorText = watch->why;
        } else if (watch->redirect) {
            result.errorText = QStringLiteral("HTTP %1: a redirect, not followed").arg(result.status);
        } else if (result.status == 0 || cutShort(reply->error())) {
            result.failure = HttpResult::Failure::Transport;
            result.errorText = networkErrorName(reply->error());
        } else {
            result.body = watch->body->end();
        }
        watch->dropBody(); // after a failure: not an answer, and the feed's reader stops now
        if (hasContext && guard.isNull())
            return; // the asker is gone
        if (callback)
            callback(result);
    };
    QObject::connect(reply, &QNetworkReply::finished, reply, [finish] { (*finish)(); });
}

QString HttpResult::text() const
{
    return HttpClient::decodeBody(body, contentType);
}

namespace {
bool decodesAsUtf8(const HttpResult &r)
{
    return isUtf8(charsetOf(r.contentType)) && Utf8::isValid(r.body.constData(), size_t(r.body.size()));
}

// Well-formed UTF-8 decodes to one UTF-16 unit per lead byte, two for the
// lead of a four-byte sequence.
qsizetype unitsOf(const char *bytes, qsizetype size)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    return units;
}

// QString::fromUtf8 drops a byte order mark at the start.
qsizetype bomUnits(const QByteArray &body)
{
    return body.startsWith("\xEF\xBB\xBF") ? 1 : 0;
}
} // namespace

QString HttpResult::textHead(qsizetype count) const
{
    if (count < 0 || !decodesAsUtf8(*this))
        return text().left(count);
    // Decoded up to the first lead byte at or past `count` units, so a
    // surrogate pair is decoded whole and then cut as QString::left cuts it.
    qsizetype units = -bomUnits(body);
    qsizetype end = 0;
    while (end < body.size() && units < count)
        units += unitsOf(body.constData() + end++, 1);
    while (end < body.size() && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80)
        ++end;
    return QString::fromUtf8(body.constData(), end).left(count);
}

qsizetype HttpResult::textLength() const
{
    if (!decodesAsUtf8(*this))
        return text().size();
    return unitsOf(body.constData(), body.size()) - bomUnits(body);
}

QByteArray HttpResult::utf8Body() const
{
    if (decodesAsUtf8(*this))
        return body;
    return text().toUtf8();
}
