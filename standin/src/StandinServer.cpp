#include "StandinServer.h"

#include "MapServices.h"
#include "ScriptPath.h"
#include "ScriptRegistry.h"
#include "StaticPages.h"
#include "VersionCheck.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <exception>

namespace {

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    default: return "OTHER";
    }
}

HttpAnswer jsonAnswer(int status, const QJsonObject &o)
{
    return {status, "application/json", QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

HttpAnswer notFound()
{
    return {404, "text/plain", "Not found"};
}

} // namespace

StandinServer::StandinServer(StandinState &state, QObject *parent)
    : QAbstractHttpServer(parent), m_state(state), m_chat(state.db, state.options.botToken),
      m_pictures(state.pictureRoot), m_control(state, m_faults, m_log, m_chat)
{
}

StandinServer::~StandinServer() = default;

void StandinServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    write(*std::make_unique<QHttpServerResponder>(makeResponder(request, socket)), notFound());
}

bool StandinServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    const QByteArray method = methodName(request.method());
    const QUrl url = request.url();
    const ScriptPath route = ScriptPath::parse(url.path());
    const QUrlQuery query(url);

    switch (route.kind) {
    case ScriptPath::Kind::Business:
    case ScriptPath::Kind::Version:
    case ScriptPath::Kind::Chat: {
        if (method != "POST") {
            send(std::move(responder), socket,
                 jsonAnswer(405, {{QStringLiteral("status"), false},
                                  {QStringLiteral("message"), QStringLiteral("use POST with form fields")}}));
            return true;
        }
        const FormFields fields = FormFields::decode(request.body());
        if (route.kind == ScriptPath::Kind::Business) {
            const QString script = route.name;
            answerFaultable(script, fields, [this, script, fields] { return runScript(script, fields); },
                            std::move(responder), socket);
        } else if (route.kind == ScriptPath::Kind::Version) {
            answerFaultable(QStringLiteral("version"), fields,
                            [this, fields] { return VersionCheck::answer(m_state.options, fields); },
                            std::move(responder), socket);
        } else {
            const QString token = route.name;
            answerFaultable(QStringLiteral("chat"), fields,
                            [this, token, fields] { return m_chat.sendMessage(token, fields); },
                            std::move(responder), socket);
        }
        return true;
    }
    case ScriptPath::Kind::Picture:
        send(std::move(responder), socket, method == "GET" ? m_pictures.serve(route.name) : notFound());
        return true;
    case ScriptPath::Kind::Page:
        send(std::move(responder), socket, method == "GET" ? StaticPages::answer(m_state.db, route.name, query)
                                                           : notFound());
        return true;
    case ScriptPath::Kind::Tile:
    case ScriptPath::Kind::Geocoder:
        if (method != "GET") {
            send(std::move(responder), socket, notFound());
            return true;
        }
        answerMapService(route, url, std::move(responder), socket);
        return true;
    case ScriptPath::Kind::Control:
        if (m_state.options.control) {
            const FormFields fields = method == "POST" ? FormFields::decode(request.body()) : FormFields();
            send(std::move(responder), socket, m_control.handle(method, route.name, query, fields));
            return true;
        }
        break;
    case ScriptPath::Kind::None:
        break;
    }
    send(std::move(responder), socket, notFound());
    return true;
}

ScriptReply StandinServer::runScript(const QString &script, const FormFields &fields)
{
    const ScriptRegistry::Handler handler = ScriptRegistry::instance().find(script);
    if (!handler)
        return {404, QJsonObject{{QStringLiteral("status"), false},
                                 {QStringLiteral("message"), QStringLiteral("no such script: ") + script}}};
    ScriptContext ctx(m_state, fields);
    try {
        return handler(ctx);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dovrelant-standin: %s failed: %s\n", qPrintable(script), e.what());
        return {500, QJsonObject{{QStringLiteral("status"), false},
                                 {QStringLiteral("message"), QStringLiteral("internal error")}}};
    }
}

void StandinServer::answerMapService(const ScriptPath &route, const QUrl &url, Responder responder, QTcpSocket *socket)
{
    const bool tile = route.kind == ScriptPath::Kind::Tile;
    // The record and the faults file every tile under one key, each geocoder
    // service under its own; the geocoder's query is decoded as a form is.
    const QString key = tile ? QStringLiteral("tiles") : QStringLiteral("nominatim/") + route.name;
    const FormFields fields = tile ? FormFields({{QStringLiteral("path"), route.name}})
                                   : FormFields::decode(url.query(QUrl::FullyEncoded).toUtf8());
    m_log.add(key, fields);
    const std::optional<Fault> fault = m_faults.take(key);
    if (fault && fault->hang) {
        hold(std::move(responder), socket);
        return;
    }
    HttpAnswer answer;
    if (fault && fault->skipsScript())
        answer = jsonAnswer(fault->status.value_or(fault->body ? 200 : 500),
                            {{QStringLiteral("status"), false}, {QStringLiteral("message"), QStringLiteral("injected fault")}});
    else if (tile)
        answer = MapServices::tile(route.name);
    else
        answer = MapServices::geocode(m_state.db, route.name, fields, fault ? fault->removeKey : QString());
    if (fault) {
        if (fault->status)
            answer.status = *fault->status;
        if (fault->body)
            answer.body = *fault->body;
        if (fault->contentType)
            answer.contentType = *fault->contentType;
    }
    send(std::move(responder), socket, answer, fault ? fault->delayMs : 0);
}

void StandinServer::hold(Responder responder, QTcpSocket *socket)
{
    Hanging h{std::move(responder), QPointer<QTcpSocket>(socket)};
    m_hanging.push_back(std::move(h));
    auto it = std::prev(m_hanging.end());
    // The responder goes with its connection; it never writes to it.
    connect(socket, &QObject::destroyed, this, [this, it] { m_hanging.erase(it); });
}

template<typename Work>
void StandinServer::answerFaultable(const QString &key, const FormFields &fields, Work work, Responder responder,
                                    QTcpSocket *socket)
{
    m_log.add(key, fields);
    const std::optional<Fault> fault = m_faults.take(key);
    if (fault && fault->hang) {
        hold(std::move(responder), socket);
        return;
    }
    ScriptReply reply;
    if (fault && fault->skipsScript()) {
        reply = ScriptReply{fault->status.value_or(fault->body ? 200 : 500),
                            QJsonObject{{QStringLiteral("status"), false},
                                        {QStringLiteral("message"), QStringLiteral("injected fault")}}};
    } else {
        reply = work();
    }
    send(std::move(responder), socket, spoil(reply, fault), fault ? fault->delayMs : 0);
}

HttpAnswer StandinServer::spoil(ScriptReply reply, const std::optional<Fault> &fault)
{
    if (fault) {
        if (!fault->removeKey.isEmpty())
            reply.remove(fault->removeKey);
        if (!fault->setKey.isEmpty())
            reply.insert(fault->setKey, QJsonDocument::fromJson("[" + fault->setValue + "]").array().at(0));
    }
    HttpAnswer answer{reply.httpStatus, "application/json", reply.body()};
    if (fault) {
        if (fault->status)
            answer.status = *fault->status;
        if (fault->body)
            answer.body = *fault->body;
        if (fault->contentType)
            answer.contentType = *fault->contentType;
    }
    return answer;
}

void StandinServer::send(Responder responder, QTcpSocket *socket, const HttpAnswer &answer, int delayMs)
{
    if (delayMs <= 0) {
        write(*responder, answer);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    auto *late = responder.release();
    QTimer::singleShot(delayMs, this, [late, guard, answer] {
        // A client that gave up has closed the connection: nothing to write to.
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            write(*late, answer);
        delete late;
    });
}

void StandinServer::write(QHttpServerResponder &responder, const HttpAnswer &answer)
{
    responder.write(answer.body, {{QByteArrayLiteral("Content-Type"), answer.contentType}},
                    static_cast<QHttpServerResponder::StatusCode>(answer.status));
}
