#include "AppFonts.h"
#include "AppServices.h"
#include "BodyFeed.h"
#include "DebugLog.h"
#include "HeapTuning.h"
#include "KeychainSecretStore.h"
#include "MyApp.h"
#include "PrefKeys.h"
#include "Preferences.h"
#include "StandardFolders.h"
#include "Theme.h"
#include "vessax.h"

#include <QApplication>
#include <QLocale>
#include <QThreadPool>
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

// The store's home is the documents folder; no window shows before it is set.
bool readyBoxStore()
{
    vessa::setLogSink([](std::string_view line) { DebugLog::write(QString::fromUtf8(line.data(), qsizetype(line.size()))); });
    auto ready = vessax::VessaX::initVestra();
    if (ready.hasError()) {
        try {
            std::rethrow_exception(ready.error());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "Dovrelant: the local store cannot start: %s\n", e.what());
        }
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    HeapTuning::preferHugePages();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrelant"));
    QApplication::setOrganizationName(QStringLiteral("Dovrelant"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Theme::apply(app);
    AppFonts::load();
    AppServices::install(AppServices::forProgram());
    keepSecretsInCredentialStore();

    if (!readyBoxStore()) {
        std::fprintf(stderr, "Dovrelant: start-up stopped.\n");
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
    // Workers end while the application and its fonts still exist: a
    // reply's reader is stopped, and the shared pool's tasks (parsing, the
    // pick sheet's painting, decoding) are waited for.
    BodyFeed::stopReaders();
    QThreadPool::globalInstance()->waitForDone();
    return rc;
}
