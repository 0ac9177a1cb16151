#include "AppServices.h"
#include "DebugLog.h"
#include "KeychainSecretStore.h"
#include "MyApp.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "StandardFolders.h"
#include "Theme.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

namespace {
// The sign-in token goes to the system's credential store where one runs;
// without one it stays in the owner-only preference file.
void keepSecretsInCredentialStore()
{
    const QStringList secretKeys{PrefKeys::token};
    auto opened = KeychainSecretStore::open(QStringLiteral("Dovrelant"), secretKeys);
    if (opened.store)
        services().preferences().useSecretStore(std::move(opened.store), secretKeys);
    if (auto token = services().preferences().getString(PrefKeys::token))
        DebugLog::addSecret(*token);
}

// SEAM(box store): until VessaX::initVestra() is merged in, start-up only
// makes sure the documents folder (the store's home) exists. Replace the body
// with waiting for VessaX::initVestra() and keep its failure stopping start-up.
bool readyBoxStore()
{
    return !StandardFolders::documents().isEmpty();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrelant"));
    QApplication::setOrganizationName(QStringLiteral("Dovrelant"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Theme::apply(app);
    AppServices::install(AppServices::forProgram());
    keepSecretsInCredentialStore();

    if (!readyBoxStore()) {
        std::fprintf(stderr, "Dovrelant: the local store cannot start (no documents folder).\n");
        return 1;
    }

    int rc = 0;
    {
        MyApp window;
        window.show();
        rc = app.exec();
    }
    // While the application still exists: pending credential writes finish here.
    AppServices::install(nullptr);
    return rc;
}
