#include "TestServices.h"

#include "Preferences.h"
#include "vessa/vessa.h"

TestServices::TestServices(const QString &hostRoot)
{
    auto prefs = std::make_unique<Preferences>(m_dir.path() + QStringLiteral("/preferences.json"));
    AppServices::install(std::make_unique<AppServices>(AppSettings::forHost(hostRoot), std::move(prefs)));
    // Screens open boxes as the program does; a test that does not choose a
    // home for the store gets one folder of its own for the whole run.
    if (!vessa::Vessa().homePath()) {
        static QTemporaryDir storeHome;
        vessa::Vessa().init(storeHome.path().toStdString());
    }
}

TestServices::~TestServices()
{
    AppServices::install(nullptr);
}
