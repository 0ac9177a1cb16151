#pragma once

#include <QString>
#include <QUrl>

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
    // Reply size limits: a reply past its limit is aborted and fails like a
    // lost connection. The big one is for the lists that grow with the
    // business (reference data, product lists, open orders).
    qint64 replyLimitBytes = 16LL * 1024 * 1024;
    qint64 bigReplyLimitBytes = 256LL * 1024 * 1024;
    qint64 pictureLimitBytes = 32LL * 1024 * 1024;

    // Whether a picture address is on one of the configured servers (the API
    // host, its picture folders, the map tiles): nothing is fetched elsewhere.
    bool isPictureAddress(const QUrl &url) const;

    static AppSettings fromBuild();
    // Every address on one host root such as "http://127.0.0.1:8765/".
    static AppSettings forHost(const QString &hostRoot);
};
