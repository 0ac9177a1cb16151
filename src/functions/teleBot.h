#pragma once

#include <QString>

// Posts a text to a chat through the chat bot API. Fire and forget: the
// outcome goes to the debug log only. A caller makes one for each message.
class teleBot
{
public:
    void sendOtpToTelegram(const QString &chatId, const QString &text) const;
};
