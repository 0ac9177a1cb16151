/*
 * Routes each HTTP request by the kind ScriptPath finds in its path: business scripts, the version
 * check, chat, pictures, static pages, map services or control routes. Faultable routes go through
 * answerFaultable. It records the request when --control is on and applies any fault taken for
 * that key: it parks the request, replaces the answer, or edits and overrides it. deliver, send
 * and write then put the answer out at once, after a delay, by hand, or never. A control reset
 * first waits for other connections' unread requests; the control routes' reset then answers
 * parked requests and stops drips.
 */
#include "StandinServer.h"

#include "ControlGate.h"
#include "GuardedTcpServer.h"
#include "HandWrittenAnswer.h"
#include "MapServices.h"
#include "ScriptPath.h"
#include "ScriptRegistry.h"
#include "RequestSizeGuard.h"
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
    // Methods not listed become "OTHER", which no route accepts as GET or POST. A PATCH to a
    // script therefore gets 405, and a PATCH to a picture gets 404.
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

HttpAnswer injectedFailure(const Fault &fault)
{
    // Without an explicit status, a redirect fault gives 307, one with a body gives 200, and any
    // other gives 500. For example, a fault with only `redirect` set yields 307, and
    // applyOverrides then adds its Location header.
    const int status = fault.status.value_or(!fault.redirect.isEmpty() ? 307 : fault.body ? 200 : 500);
    return jsonAnswer(status, {{QStringLiteral("status"), false}, {QStringLiteral("message"), QStringLiteral("injected fault")}});
}

} // namespace

StandinServer::StandinServer(StandinState &state, QObject *parent)
    : QAbstractHttpServer(parent), m_state(state),
      m_log([&state](const QString &value) { return state.sessions.isToken(value); }),
      m_chat(state.db, state.options.botToken),
      m_pictures(state.pictureRoot), m_control(state, m_faults, m_log, m_chat)
{
    // Registers releaseHeld to run when the control routes perform a reset.
    m_control.onReset([this] { releaseHeld(); });
}

quint16 StandinServer::listenLocal(quint16 port)
{
    // The guard gets both the per-body limit and the total held across connections, which is four
    // times that limit, capped at the qint64 maximum.
    auto *tcp = new GuardedTcpServer(m_state.options.maxBodyBytes, m_state.options.maxHeldBodyBytes(), this);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return 0;
    }
    bind(tcp);
    m_tcp = tcp;
    // With port 0 the system picks a free port, so the real one is read back and kept for
    // ControlGate.
    m_port = tcp->serverPort();
    return m_port;
}

StandinServer::~StandinServer() = default;

void StandinServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    write(*std::make_unique<QHttpServerResponder>(makeResponder(request, socket)), notFound());
}

bool StandinServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RequestSizeGuard::requestHandled(socket);
    // The responder is held by pointer so it can be moved into the hanging list or into a delay
    // timer instead of being written at once.
    auto responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    const QByteArray method = methodName(request.method());
    const QUrl url = request.url();
    const ScriptPath route = ScriptPath::parse(url.path());
    const QUrlQuery query(url);

    switch (route.kind) {
    case ScriptPath::Kind::Business:
    case ScriptPath::Kind::Version:
    case ScriptPath::Kind::Chat: {
        // Business, version and chat calls read their fields from a form body, so any method other
        // than POST gets 405 with a JSON refusal.
        if (method != "POST") {
            send(std::move(responder), socket,
                 jsonAnswer(405, {{QStringLiteral("status"), false},
                                  {QStringLiteral("message"), QStringLiteral("use POST with form fields")}}));
            return true;
        }
        const FormFields fields = FormFields::decode(request.body());
        if (route.kind == ScriptPath::Kind::Business) {
            const QString script = route.name;
            // Each route has its own fault key: the script's name, or the fixed keys "version" and
            // "chat". Because the chat key is fixed, a chat fault hits whichever token comes next.
            answerFaultable(script, m_faults.take(script), fields,
                            [this, script, fields](const auto &fault) { return edited(runScript(script, fields), fault); },
                            std::move(responder), socket);
        } else if (route.kind == ScriptPath::Kind::Version) {
            answerFaultable(QStringLiteral("version"), m_faults.take(QStringLiteral("version")), fields,
                            [this, fields](const auto &fault) {
                                return edited(VersionCheck::answer(m_state.options, fields), fault);
                            },
                            std::move(responder), socket);
        } else {
            const QString token = route.name;
            answerFaultable(QStringLiteral("chat"), m_faults.take(QStringLiteral("chat")), fields,
                            [this, token, fields](const auto &fault) {
                                return edited(m_chat.sendMessage(token, fields), fault);
                            },
                            std::move(responder), socket);
        }
        return true;
    }
    case ScriptPath::Kind::Picture: {
        if (method != "GET") {
            send(std::move(responder), socket, notFound());
            return true;
        }
        // Pictures are keyed as "IMGDATA/<name>" and look up their fault with takeNearest rather
        // than take. The empty FormFields mean their record entries carry no fields.
        const QString key = QStringLiteral("IMGDATA/") + route.name;
        const QString name = route.name;
        answerFaultable(key, m_faults.takeNearest(key), FormFields(),
                        [this, name](const auto &) { return m_pictures.serve(name); }, std::move(responder), socket);
        return true;
    }
    case ScriptPath::Kind::Page:
        // Static pages are neither faultable nor recorded, and only GET is served.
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
        // Without --control, the control paths fall through to the 404 at the end, as any unknown
        // path does.
        if (m_state.options.control) {
            // ControlGate decides from the headers, the listening port and the secret. A non-empty
            // text is the reason for refusal and goes back with 403.
            const QString refused = ControlGate::refusal(request.headers(), m_port, m_state.options.controlSecret);
            if (!refused.isEmpty()) {
                send(std::move(responder), socket,
                     jsonAnswer(403, {{QStringLiteral("status"), false}, {QStringLiteral("message"), refused}}));
                return true;
            }
            if (method == "POST" && route.name == QLatin1String("reset")) {
                // A POST to reset is not answered here. It waits, for up to resetWaitMs, until
                // other connections' pending requests are taken in.
                resetAfterEarlierRequests(std::move(responder), socket, QDeadlineTimer(resetWaitMs));
                return true;
            }
            // Other control requests get form fields only from a POST body; every other method
            // passes an empty set.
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
    // An unknown script name gets 404 with "no such script: <name>" before any context is built.
    if (!handler)
        return {404, QJsonObject{{QStringLiteral("status"), false},
                                 {QStringLiteral("message"), QStringLiteral("no such script: ") + script}}};
    ScriptContext ctx(m_state, fields);
    // Any std::exception from the handler, SqlError included, is logged to stderr with the script
    // name and becomes a 500 with a fixed message. The exception text reaches only the log.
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
    // For a tile, the record gets one field, path=<name>. For the geocoder, a query such as
    // q=abc&format=json is decoded into the fields q and format.
    const FormFields fields = tile ? FormFields({{QStringLiteral("path"), route.name}})
                                   : FormFields::decode(url.query(QUrl::FullyEncoded).toUtf8());
    const QString name = route.name;
    answerFaultable(key, m_faults.take(key), fields,
                    [this, tile, name, fields](const std::optional<Fault> &fault) {
                        // Only the geocoder receives the fault's removeKey, because its answer is
                        // not a ScriptReply that edited() could change. Tiles ignore the fault
                        // here, and overrides still apply to them later.
                        return tile ? MapServices::tile(name)
                                    : MapServices::geocode(m_state.db, name, fields, fault ? fault->removeKey : QString());
                    },
                    std::move(responder), socket);
}

void StandinServer::answerFaultable(const QString &key, std::optional<Fault> fault, const FormFields &fields,
                                    const Work &work, Responder responder, QTcpSocket *socket)
{
    // Only a test reads the record; without --control nothing is kept.
    if (m_state.options.control)
        m_log.add(key, fields);
    // A hanging fault writes nothing. The work never runs, and the responder is parked in
    // m_hanging until the socket is destroyed or a reset releases it.
    if (fault && fault->hang) {
        // A std::list is used so the iterator captured below stays valid while other entries are
        // added or erased.
        m_hanging.push_back({std::move(responder), QPointer<QTcpSocket>(socket), {}});
        auto it = std::prev(m_hanging.end());
        // The responder goes with its connection; it never writes to it.
        it->gone = connect(socket, &QObject::destroyed, this, [this, it] { m_hanging.erase(it); });
        return;
    }
    // A fault that skips the script gets the fixed injected-failure JSON. Otherwise the work runs
    // with the fault so it can apply its key edits.
    HttpAnswer answer = fault && fault->skipsScript() ? injectedFailure(*fault) : work(fault);
    // Without a fault, the answer goes out at once with no overrides and no delay.
    if (!fault) {
        send(std::move(responder), socket, answer);
        return;
    }
    applyOverrides(answer, *fault);
    deliver(std::move(responder), socket, answer, *fault);
}

HttpAnswer StandinServer::edited(ScriptReply reply, const std::optional<Fault> &fault)
{
    if (fault) {
        if (!fault->removeKey.isEmpty())
            reply.remove(fault->removeKey);
        // The value is wrapped in brackets so any JSON value text parses as a one-element array:
        // setValue "42" becomes [42], and the number 42 is inserted. Text that does not parse
        // gives an empty array, whose at(0) is Undefined. QJsonObject::insert treats Undefined as
        // removing the key.
        if (!fault->setKey.isEmpty())
            reply.insert(fault->setKey, QJsonDocument::fromJson("[" + fault->setValue + "]").array().at(0));
    }
    return {reply.httpStatus, "application/json", reply.body()};
}

void StandinServer::applyOverrides(HttpAnswer &answer, const Fault &fault)
{
    // Overrides run in this order, so a fault body replaces whatever the work or the injected
    // failure produced, and insertBytes then patches that body.
    if (fault.status)
        answer.status = *fault.status;
    if (fault.body)
        answer.body = *fault.body;
    if (fault.contentType)
        answer.contentType = *fault.contentType;
    if (!fault.redirect.isEmpty())
        answer.headers.append({QByteArrayLiteral("Location"), fault.redirect});
    if (!fault.insertBytes.isEmpty()) {
        // The bytes go right after the first occurrence of insertAfter, and the body is left
        // unchanged when it is absent. An empty insertAfter is found at 0, so insertAfter "{" with
        // insertBytes "x" turns {"a":1} into {x"a":1}.
        const qsizetype at = answer.body.indexOf(fault.insertAfter);
        if (at >= 0)
            answer.body.insert(at + fault.insertAfter.size(), fault.insertBytes);
    }
}

void StandinServer::deliver(Responder responder, QTcpSocket *socket, const HttpAnswer &answer, const Fault &fault)
{
    // Faults that need no hand-written bytes go through send, which adds only the delay.
    if (!fault.writtenByHand()) {
        send(std::move(responder), socket, answer, fault.delayMs);
        return;
    }
    // The responder is dropped unused: it writes nothing when it goes.
    QPointer<QTcpSocket> guard(socket);
    // The answer and the fault are copied into the timer, because the caller's copies are gone by
    // the time it fires.
    QTimer::singleShot(fault.delayMs, this, [this, guard, answer, fault] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        if (fault.reset) {
            HandWrittenAnswer::resetConnection(guard);
            return;
        }
        // QPointer turns entries whose HandWrittenAnswer was already destroyed into null. They are
        // pruned before a new one is added, so the list does not grow with finished drips.
        m_dripping.removeAll(nullptr);
        m_dripping.append(HandWrittenAnswer::start(guard, answer, fault.oversizeBytes, fault.dripBytes,
                                                   fault.dripMs, this));
    });
}

void StandinServer::resetAfterEarlierRequests(Responder responder, QPointer<QTcpSocket> socket,
                                              QDeadlineTimer deadline)
{
    // Each connection is read in its own turn, so requests a client sent
    // just before the reset (one that went away at the end of a test, say)
    // can still wait unread on connections of their own when it comes. They
    // are taken in first: the record the reset begins holds none of them.
    if (!deadline.hasExpired() && m_tcp && m_tcp->hasUnreadBesides(socket)) {
        // The responder is released into a raw pointer so the retry can carry it, and the next
        // call wraps it in a Responder again.
        auto *held = responder.release();
        // Each retry runs 1 ms later with the same deadline, so the wait ends within resetWaitMs
        // even if other connections keep sending.
        QTimer::singleShot(1, this, [this, held, socket, deadline] {
            resetAfterEarlierRequests(Responder(held), socket, deadline);
        });
        return;
    }
    const HttpAnswer answer = m_control.handle("POST", QStringLiteral("reset"), QUrlQuery(), FormFields());
    // A client that gave up meanwhile has closed the connection: nothing to write to.
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        write(*responder, answer);
}

void StandinServer::releaseHeld()
{
    std::list<Hanging> hanging;
    // Swapping empties m_hanging before any write, so releasing one request cannot disturb the
    // entries being walked.
    hanging.swap(m_hanging);
    for (Hanging &h : hanging) {
        // The destroyed connection is cut because its iterator now points into the local list,
        // which it must not erase from m_hanging.
        disconnect(h.gone);
        if (h.socket && h.socket->state() == QAbstractSocket::ConnectedState)
            write(*h.responder, jsonAnswer(503, {{QStringLiteral("status"), false},
                                                 {QStringLiteral("message"), QStringLiteral("released by reset")}}));
    }
    // std::exchange empties m_dripping first, and cancel is then called on each entry still alive.
    const auto dripping = std::exchange(m_dripping, {});
    for (const QPointer<HandWrittenAnswer> &d : dripping)
        if (d)
            d->cancel();
}

void StandinServer::send(Responder responder, QTcpSocket *socket, const HttpAnswer &answer, int delayMs)
{
    if (delayMs <= 0) {
        write(*responder, answer);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    // The timer lambda owns the raw responder and deletes it after firing, whether or not the
    // socket was still connected to write to.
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
    // With no extra headers, a single write call is enough. Otherwise the response is built piece
    // by piece so that Content-Length and extra headers, such as a fault's Location, all go out.
    if (answer.headers.isEmpty()) {
        responder.write(answer.body, {{QByteArrayLiteral("Content-Type"), answer.contentType}},
                        static_cast<QHttpServerResponder::StatusCode>(answer.status));
        return;
    }
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), answer.contentType);
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(answer.body.size()));
    for (const auto &[key, value] : answer.headers)
        responder.writeHeader(key, value);
    responder.writeBody(answer.body);
}
