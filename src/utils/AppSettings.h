#pragma once

#include <QString>

// The build settings in one object. The program uses fromBuild(); tests make
// one for their own stand-in server with forHost().
struct AppSettings
{
    QString apiBase;          // ends in "API/VESTRA/KORBE/API/"
    QString imageBase;        // the host's "IMGDATA/" folder
    QString apiHostRoot;      // the host's root, for invoice photos
    QString versionEndpoint;
    QString versionPasskey;
    QString appVersion;
    QString reportsUrl;
    QString reportsHelpUrl;
    QString invoiceViewUrl;
    QString chatApiBase;      // followed by "bot" + token + "/sendMessage"
    QString chatBotToken;
    QString tileUrlTemplate;
    QString geocoderBase;
    int dataTimeoutMs = 344000;

    static AppSettings fromBuild();
    // Every address on one host root such as "http://127.0.0.1:8765/".
    static AppSettings forHost(const QString &hostRoot);
};
