#include "TestServices.h"

#include "Preferences.h"

TestServices::TestServices(const QString &hostRoot)
{
    auto prefs = std::make_unique<Preferences>(m_dir.path() + QStringLiteral("/preferences.json"));
    AppServices::install(std::make_unique<AppServices>(AppSettings::forHost(hostRoot), std::move(prefs)));
}

TestServices::~TestServices()
{
    AppServices::install(nullptr);
}
