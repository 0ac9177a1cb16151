/*
 * Readies a store on a folder with a Qt event-loop executor and registers it for quitting.
 * Quitting the application, or destroying it when its loop never ran, finishes background puts,
 * runs queued operations and closes the boxes of every registered store that is still alive. Each
 * store is kept as a weak lifetime plus a raw pointer. Expired entries are skipped, then dropped
 * at the next registration.
 */
#include "vessax.h"

#include "background_put.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace vessax {
namespace {

struct HookedStore {
  std::weak_ptr<const void> alive;
  vessa::VessaInterface* store;
};

std::vector<HookedStore>& hookedStores() {
  static std::vector<HookedStore> stores;
  return stores;
}

// A QPointer turns null when its application is destroyed, so a later application gets hooked
// again.
QPointer<QCoreApplication>& hookedApplication() {
  static QPointer<QCoreApplication> app;
  return app;
}

// Once per application: quitting, or the application's end when its event
// loop never ran, writes and closes everything.
void hookQuit(QCoreApplication* app, vessa::VessaInterface& store) {
  auto& stores = hookedStores();
  // Registering the same store again replaces its entry rather than adding a second one.
  std::erase_if(stores, [&](const HookedStore& h) { return h.alive.expired() || h.store == &store; });
  stores.push_back({store.lifetime(), &store});
  // The signal and post routine are connected once per application instance; later stores only
  // join the list.
  if (hookedApplication() == app) return;
  hookedApplication() = app;
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { VessaX::flushAndCloseAll(); });
  qAddPostRoutine([] { VessaX::flushAndCloseAll(); });
}

}  // namespace

void VessaX::flushAndCloseAll() {
  // Background puts finish first, then queued executor tasks run, then the live stores close their
  // boxes, and a second runPending runs anything queued during that.
  BackgroundPut::finishAll();
  QtEventLoopExecutor::runPending();
  for (const HookedStore& h : hookedStores())
    if (!h.alive.expired()) h.store->closeAll();
  QtEventLoopExecutor::runPending();
}

vessa::Pending<void> VessaX::initVestraAt(const QString& folder, vessa::VessaInterface& store) {
  // Every failure, whether thrown here or by the store, comes back as a failed Pending instead of
  // an exception. A throw before setExecutor leaves the store untouched.
  try {
    if (!QCoreApplication::instance())
      throw vessa::VessaError("VessaX.initVestra needs a QCoreApplication.");
    if (folder.isEmpty()) throw vessa::VessaError("The platform gives no documents folder.");
    if (!QDir().mkpath(folder))
      throw vessa::VessaError("Cannot create the documents folder " + folder.toStdString() + ".");
    store.setExecutor(std::make_shared<QtEventLoopExecutor>());
    store.init(QDir::toNativeSeparators(QDir::cleanPath(folder)).toStdString());
    // The store is hooked only after init returns, so a store whose init throws is never
    // registered.
    hookQuit(QCoreApplication::instance(), store);
    return vessa::Pending<void>::completed();
  } catch (...) {
    return vessa::Pending<void>::failed(std::current_exception());
  }
}

vessa::Pending<void> VessaX::initVestra() {
  return initVestraAt(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), vessa::Vessa());
}

}  // namespace vessax
