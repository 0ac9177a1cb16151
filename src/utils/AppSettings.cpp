/*
 * Builds the server addresses and keys in one of two ways: from the compiled-in build values, or
 * from a host root that every server address is placed under. In the second case the remaining
 * build values are kept. isPictureAddress compares only a URL's scheme, host and port with those
 * of the image folder, the API host root and the tile template.
 */
#include "AppSettings.h"

#include "BuildSettingsValues.h"

AppSettings AppSettings::fromBuild()
{
    AppSettings s;
    s.apiBase = QString::fromUtf8(build_settings::apiBase);
    s.imageBase = QString::fromUtf8(build_settings::imageBase);
    s.apiHostRoot = QString::fromUtf8(build_settings::apiHostRoot);
    s.versionEndpoint = QString::fromUtf8(build_settings::versionEndpoint);
    s.versionPasskey = QString::fromUtf8(build_settings::versionPasskey);
    s.appVersion = QString::fromUtf8(build_settings::appVersion);
    s.reportsUrl = QString::fromUtf8(build_settings::reportsUrl);
    s.reportsHelpUrl = QString::fromUtf8(build_settings::reportsHelpUrl);
    s.invoiceViewUrl = QString::fromUtf8(build_settings::invoiceViewUrl);
    s.chatApiBase = QString::fromUtf8(build_settings::chatApiBase);
    s.chatBotToken = QString::fromUtf8(build_settings::chatBotToken);
    s.tileUrlTemplate = QString::fromUtf8(build_settings::tileUrlTemplate);
    s.geocoderBase = QString::fromUtf8(build_settings::geocoderBase);
    return s;
}

AppSettings AppSettings::forHost(const QString &hostRoot)
{
    QString root = hostRoot;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // Starting from the build values keeps versionPasskey, appVersion and chatBotToken, which
    // forHost does not replace.
    AppSettings s = fromBuild();
    s.apiBase = root + QStringLiteral("API/VESTRA/KORBE/API/");
    s.imageBase = root + QStringLiteral("IMGDATA/");
    s.apiHostRoot = root;
    s.versionEndpoint = root + QStringLiteral("API/dovrelant.php");
    s.reportsUrl = root + QStringLiteral("reports/index.html");
    s.reportsHelpUrl = root + QStringLiteral("reports-site/");
    s.invoiceViewUrl = root + QStringLiteral("reports-site/invoice/viewinvoice.php");
    s.chatApiBase = root;
    s.tileUrlTemplate = root + QStringLiteral("tiles/{z}/{x}/{y}.png");
    s.geocoderBase = root + QStringLiteral("nominatim/");
    return s;
}

namespace {
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}
} // namespace

bool AppSettings::isPictureAddress(const QUrl &url) const
{
    // Paths play no part: a picture anywhere on one of these three origins passes, whatever its
    // folder.
    for (const QString &own : {imageBase, apiHostRoot, tileUrlTemplate})
        if (sameOrigin(url, QUrl(own)))
            return true;
    return false;
}
