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
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>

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

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    using Responder = std::unique_ptr<QHttpServerResponder>;

    ScriptReply runScript(const QString &script, const FormFields &fields);
    // The tile server and the geocoder: GETs, faultable and recorded as scripts are.
    void answerMapService(const class ScriptPath &route, const QUrl &url, Responder responder, QTcpSocket *socket);
    // Keeps a request unanswered (a "hang" fault).
    void hold(Responder responder, QTcpSocket *socket);
    // Runs `work` unless the fault says not to, applies the fault's key
    // edits and overrides, and sends the answer.
    template<typename Work>
    void answerFaultable(const QString &key, const FormFields &fields, Work work, Responder responder,
                         QTcpSocket *socket);
    static HttpAnswer spoil(ScriptReply reply, const std::optional<Fault> &fault);
    void send(Responder responder, QTcpSocket *socket, const HttpAnswer &answer, int delayMs = 0);
    static void write(QHttpServerResponder &responder, const HttpAnswer &answer);

    StandinState &m_state;
    FaultTable m_faults;
    RequestLog m_log;
    ChatService m_chat;
    PictureFolder m_pictures;
    ControlRoutes m_control;

    // Requests a test told to hang: kept open until the client goes away or
    // the server stops.
    struct Hanging
    {
        Responder responder;
        QPointer<QTcpSocket> socket;
    };
    std::list<Hanging> m_hanging;
};
