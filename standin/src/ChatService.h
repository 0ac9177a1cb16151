#pragma once

#include "FormFields.h"
#include "ScriptReply.h"

#include <QJsonArray>
#include <QSqlDatabase>

// The chat bot API's sendMessage: the right bot token and a known chat id
// deliver; every message that came with the right token is recorded.
class ChatService
{
public:
    ChatService(QSqlDatabase db, QString botToken) : m_db(std::move(db)), m_botToken(std::move(botToken)) {}

    ScriptReply sendMessage(const QString &token, const FormFields &fields);
    QJsonArray messages() const;
    void clear();

private:
    QSqlDatabase m_db;
    QString m_botToken;
};
