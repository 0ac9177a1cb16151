#pragma once

#include "ChatService.h"
#include "ControlRoutes.h"
#include "FaultTable.h"
#include "HttpAnswer.h"
#include "PictureFolder.h"
#include "RequestLog.h"
#include "ScriptReply.h"
#include "StandinState.h"

#include <QAbstractHttpServer>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <list>
#include <memory>
#include <optional>

// The HTTP front of the stand-in: routes each request by its path, runs the
// business script, the version check or the chat API, spoils the answer when
// a test set a fault, and answers now, later or never. The map tiles and
// the geocoder are served beside them under their own path prefixes.
class StandinServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit StandinServer(StandinState &state, QObject *parent = nullptr);
    ~StandinServer() override;

    // Listens on 127.0.0.1 through a GuardedTcpServer (request size limit);
    // the port, or 0 when it could not listen.
    quint16 listenLocal(quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    using Responder = std::unique_ptr<QHttpServerResponder>;

    ScriptReply runScript(const QString &script, const FormFields &fields);
    // The tile server and the geocoder: GETs, faultable and recorded as scripts are.
    void answerMapService(const class ScriptPath &route, const QUrl &url, Responder responder, QTcpSocket *socket);
    using Work = std::function<HttpAnswer(const std::optional<Fault> &)>;
    // Records the request, runs `work` unless the fault says not to, spoils
    // the answer and delivers it (now, later, by hand, or never).
    void answerFaultable(const QString &key, std::optional<Fault> fault, const FormFields &fields,
                         const Work &work, Responder responder, QTcpSocket *socket);
    // A script's reply with the fault's key edits.
    static HttpAnswer edited(ScriptReply reply, const std::optional<Fault> &fault);
    static void applyOverrides(HttpAnswer &answer, const Fault &fault);
    void deliver(Responder responder, QTcpSocket *socket, const HttpAnswer &answer, const Fault &fault);
    void send(Responder responder, QTcpSocket *socket, const HttpAnswer &answer, int delayMs = 0);
    static void write(QHttpServerResponder &responder, const HttpAnswer &answer);
    // Answers every hanging request (503) and stops every drip.
    void releaseHeld();
    // The control reset, once what other connections had sent before it is
    // taken in (or the deadline passed).
    void resetAfterEarlierRequests(Responder responder, QPointer<QTcpSocket> socket, QDeadlineTimer deadline);
    // How long a reset waits for connections that keep sending.
    static constexpr int resetWaitMs = 2000;

    StandinState &m_state;
    FaultTable m_faults;
    RequestLog m_log;
    ChatService m_chat;
    PictureFolder m_pictures;
    ControlRoutes m_control;
    quint16 m_port = 0;
    class GuardedTcpServer *m_tcp = nullptr;

    // Requests a test told to hang: kept open until the client goes away or
    // the server stops.
    struct Hanging
    {
        Responder responder;
        QPointer<QTcpSocket> socket;
        QMetaObject::Connection gone;
    };
    std::list<Hanging> m_hanging;
    QList<QPointer<class HandWrittenAnswer>> m_dripping;
};
