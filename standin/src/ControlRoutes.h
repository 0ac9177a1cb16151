#pragma once

#include "ChatService.h"
#include "FaultTable.h"
#include "FormFields.h"
#include "HttpAnswer.h"
#include "RequestLog.h"
#include "StandinState.h"

#include <QUrlQuery>

#include <functional>

// The tests' control protocol under /__control/ (only with --control).
class ControlRoutes
{
public:
    ControlRoutes(StandinState &state, FaultTable &faults, RequestLog &log, ChatService &chat)
        : m_state(state), m_faults(faults), m_log(log), m_chat(chat)
    {
    }

    HttpAnswer handle(const QByteArray &method, const QString &route, const QUrlQuery &query,
                      const FormFields &fields);

    // Reads the form fields of /__control/fault; nothing (and `error` set)
    // when one of them is malformed.
    static std::optional<Fault> parseFault(const FormFields &fields, QString *error);

    // Run by /__control/reset after the tables are cleared: the server lets
    // go of the answers it holds back (hanging, dripping).
    void onReset(std::function<void()> release) { m_onReset = std::move(release); }

private:
    StandinState &m_state;
    FaultTable &m_faults;
    RequestLog &m_log;
    ChatService &m_chat;
    std::function<void()> m_onReset;
};
