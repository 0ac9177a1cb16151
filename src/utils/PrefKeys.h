/*
 * Names the texts under which settings are stored and read, plus two whole numbers used in the
 * login flow; every reader and writer of a key must use the same constant.
 */
#pragma once

#include <QString>

// Every key of the preference store.
namespace PrefKeys {
inline const QString login = QStringLiteral("login");
inline const QString userNum = QStringLiteral("pref_userNum");
inline const QString userName = QStringLiteral("pref_userName");
inline const QString userUDID = QStringLiteral("pref_userUDID");
inline const QString token = QStringLiteral("pref_token");
inline const QString enableAlerts = QStringLiteral("settings_Enable_Alerts");
inline const QString chatId = QStringLiteral("settings_teleGramChatID");

inline constexpr int loginEmailAccepted = 100;
inline constexpr int loginCodeVerified = 200;
}
