#pragma once

#include "AppSettings.h"

#include <memory>

class HttpClient;
class Preferences;

// The services every screen reaches: settings, the HTTP client and the
// preferences. The program installs one at start; each test installs its own
// (its stand-in's address, a preference file of its own).
class AppServices
{
public:
    AppServices(AppSettings settings, std::unique_ptr<Preferences> preferences);
    ~AppServices();

    const AppSettings &settings() const { return m_settings; }
    AppSettings &settings() { return m_settings; }
    HttpClient &http() const { return *m_http; }
    Preferences &preferences() const { return *m_preferences; }

    static AppServices &instance();
    static bool isInstalled();
    static void install(std::unique_ptr<AppServices> services);

    // The program's own: build settings, preferences in the user's config folder.
    static std::unique_ptr<AppServices> forProgram();

private:
    AppSettings m_settings;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<Preferences> m_preferences;
};

inline AppServices &services()
{
    return AppServices::instance();
}
