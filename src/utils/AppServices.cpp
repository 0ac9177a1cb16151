/*
 * Keeps the one process-wide AppServices in a function-local static slot. install() replaces it
 * and also points the PictureCache at the new settings' size limit and address rule. instance()
 * asserts that something is installed. Each AppServices creates its own HttpClient and takes
 * ownership of the preferences it is given.
 */
#include "AppServices.h"

#include "DebugLog.h"
#include "HttpClient.h"
#include "PictureCache.h"
#include "Preferences.h"
#include "PrefKeys.h"
#include "StandardFolders.h"

#include <QtGlobal>

namespace {
std::unique_ptr<AppServices> &slot()
{
    // The slot is function-local, so it exists on first use whatever the order of static
    // initialisation.
    static std::unique_ptr<AppServices> s;
    return s;
}
} // namespace

AppServices::AppServices(AppSettings settings, std::unique_ptr<Preferences> preferences)
    : m_settings(std::move(settings)), m_http(std::make_unique<HttpClient>()), m_preferences(std::move(preferences))
{
    DebugLog::addSecret(m_settings.chatBotToken);
    DebugLog::addSecret(m_settings.versionPasskey);
    // The stored token is registered only when the preferences hold one.
    if (auto token = m_preferences->getString(PrefKeys::token))
        DebugLog::addSecret(*token);
}

AppServices::~AppServices() = default;

AppServices &AppServices::instance()
{
    Q_ASSERT(slot());
    return *slot();
}

bool AppServices::isInstalled()
{
    return slot() != nullptr;
}

void AppServices::install(std::unique_ptr<AppServices> services)
{
    slot() = std::move(services);
    PictureCache &pictures = PictureCache::instance();
    if (slot()) {
        pictures.setSizeLimit(slot()->settings().pictureLimitBytes);
        // The check looks the services up on each call instead of capturing this instance, so it
        // follows later installs and answers false once none is installed.
        pictures.setAddressCheck([](const QUrl &url) { return isInstalled() && instance().settings().isPictureAddress(url); });
    } else {
        // Installing null clears the address check; the size limit keeps its last value.
        pictures.setAddressCheck({});
    }
}

std::unique_ptr<AppServices> AppServices::forProgram()
{
    auto prefs = std::make_unique<Preferences>(StandardFolders::config() + QStringLiteral("/preferences.json"));
    return std::make_unique<AppServices>(AppSettings::fromBuild(), std::move(prefs));
}
