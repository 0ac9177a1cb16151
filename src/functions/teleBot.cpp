#include "functions/teleBot.h"

#include "ApiClient.h"
#include "AppServices.h"
#include "DebugLog.h"

void teleBot::sendOtpToTelegram(const QString &chatId, const QString &text) const
{
    const AppSettings &settings = services().settings();
    // The address carries the bot token: it is handed to the request layer
    // only, and the label below is what any failure line names.
    const QString url = settings.chatApiBase + QStringLiteral("bot") + settings.chatBotToken +
                        QStringLiteral("/sendMessage");
    const FormFields fields = {{QStringLiteral("chat_id"), chatId}, {QStringLiteral("text"), text}};
    ApiClient::postTo(url, QStringLiteral("sendMessage"), fields, &services().http(),
                      [](const ApiReply &reply) {
                          if (!reply.arrived())
                              return; // the request layer has logged why
                          if (reply.isHttp200())
                              DebugLog::write(QStringLiteral("OTP sent successfully"));
                          else
                              DebugLog::write(QStringLiteral("Failed to send OTP: ") + reply.http.text());
                      },
                      ApiClient::Timeout::None);
}
