/*
 * Stands in for a chat bot's send-message call. A matching bot token lets the message be recorded
 * in chat_messages, marked delivered only when its chat_id is listed in chat_known. The reply is
 * either an ok result carrying the new message id, time, chat and text, or a 400 for an unknown
 * chat. `messages` returns what was recorded, in the order it was stored, and `clear` empties it.
 */
#include "ChatService.h"

#include "Sql.h"

#include <QDateTime>

ScriptReply ChatService::sendMessage(const QString &token, const FormFields &fields)
{
    // A wrong token stores nothing and returns 401.
    if (token != m_botToken)
        return {401, QJsonObject{{QStringLiteral("ok"), false},
                                 {QStringLiteral("error_code"), 401},
                                 {QStringLiteral("description"), QStringLiteral("Unauthorized")}}};
    const QString chatId = fields.value(QStringLiteral("chat_id"));
    const QString text = fields.value(QStringLiteral("text"));
    // An empty chat_id counts as unknown without a query.
    const bool known =
        !chatId.isEmpty() && Sql::scalar(m_db, QStringLiteral("SELECT 1 FROM chat_known WHERE chat_id = ?"), {chatId}).isValid();
    const qint64 at = QDateTime::currentSecsSinceEpoch();
    // Messages to unknown chats are still stored, with delivered 0, so `messages` lists failed
    // sends too.
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("INSERT INTO chat_messages (chat_id, text, delivered, at) VALUES (?, ?, ?, ?)"),
                            {chatId, text, known ? 1 : 0, QString::number(at)});
    const qint64 messageId = q.lastInsertId().toLongLong();
    if (!known)
        return {400, QJsonObject{{QStringLiteral("ok"), false},
                                 {QStringLiteral("error_code"), 400},
                                 {QStringLiteral("description"), QStringLiteral("Bad Request: chat not found")}}};
    bool numeric = false;
    // A numeric chat id goes back as a JSON number, e.g. "-100123" becomes -100123. Any other id
    // goes back as the text given.
    const qint64 numericId = chatId.toLongLong(&numeric);
    const QJsonObject chat{{QStringLiteral("id"), numeric ? QJsonValue(double(numericId)) : QJsonValue(chatId)},
                           {QStringLiteral("type"), QStringLiteral("supergroup")}};
    return {200, QJsonObject{{QStringLiteral("ok"), true},
                             {QStringLiteral("result"), QJsonObject{{QStringLiteral("message_id"), double(messageId)},
                                                                    {QStringLiteral("date"), double(at)},
                                                                    {QStringLiteral("chat"), chat},
                                                                    {QStringLiteral("text"), text}}}}};
}

QJsonArray ChatService::messages() const
{
    QJsonArray out;
    QSqlQuery q = Sql::exec(m_db, QStringLiteral("SELECT chat_id, text FROM chat_messages ORDER BY messageID"));
    while (q.next())
        out.append(QJsonObject{{QStringLiteral("chat_id"), q.value(0).toString()},
                               {QStringLiteral("text"), q.value(1).toString()}});
    return out;
}

void ChatService::clear()
{
    Sql::exec(m_db, QStringLiteral("DELETE FROM chat_messages"));
}
