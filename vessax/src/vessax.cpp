#include "vessax.h"

#include "background_put.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace vessax {
namespace {

// The tasks wait here rather than inside Qt's event queue, which drops what
// it still holds when the application goes away; each queued call runs the
// oldest task, so the order and the one-task-per-turn pace stay as posted.
struct TaskQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  int held = 0;
  std::size_t skipped = 0;  // turns that found the queue held
};

TaskQueue& taskQueue() {
  static TaskQueue* queue = new TaskQueue;  // never destroyed: late posts stay safe
  return *queue;
}

bool runOldestTask(bool inItsTurn) {
  std::function<void()> task;
  {
    TaskQueue& q = taskQueue();
    std::lock_guard<std::mutex> hold(q.mutex);
    if (q.held > 0) {
      if (inItsTurn) ++q.skipped;
      return false;
    }
    if (q.tasks.empty()) return false;
    task = std::move(q.tasks.front());
    q.tasks.pop_front();
  }
  vessa::runTask(task);
  return true;
}

struct HookedStore {
  std::weak_ptr<const void> alive;
  vessa::VessaInterface* store;
};

std::vector<HookedStore>& hookedStores() {
  static std::vector<HookedStore> stores;
  return stores;
}

QPointer<QCoreApplication>& hookedApplication() {
  static QPointer<QCoreApplication> app;
  return app;
}

// Once per application: quitting, or the application's end when its event
// loop never ran, writes and closes everything.
void hookQuit(QCoreApplication* app, vessa::VessaInterface& store) {
  auto& stores = hookedStores();
  std::erase_if(stores, [&](const HookedStore& h) { return h.alive.expired() || h.store == &store; });
  stores.push_back({store.lifetime(), &store});
  if (hookedApplication() == app) return;
  hookedApplication() = app;
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { VessaX::flushAndCloseAll(); });
  qAddPostRoutine([] { VessaX::flushAndCloseAll(); });
}

}  // namespace

void QtEventLoopExecutor::post(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    vessa::runTask(task);
    return;
  }
  {
    TaskQueue& q = taskQueue();
    std::lock_guard<std::mutex> hold(q.mutex);
    q.tasks.push_back(std::move(task));
  }
  QMetaObject::invokeMethod(app, [] { runOldestTask(true); }, Qt::QueuedConnection);
}

void QtEventLoopExecutor::hold() {
  TaskQueue& q = taskQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  ++q.held;
}

void QtEventLoopExecutor::release() {
  std::size_t turns = 0;
  {
    TaskQueue& q = taskQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.held == 0 || --q.held > 0) return;
    turns = std::exchange(q.skipped, 0);
  }
  QCoreApplication* app = QCoreApplication::instance();
  for (std::size_t i = 0; i < turns; ++i) {
    if (app)
      QMetaObject::invokeMethod(app, [] { runOldestTask(true); }, Qt::QueuedConnection);
    else
      runOldestTask(false);
  }
}

std::size_t QtEventLoopExecutor::runPending() {
  std::size_t n = 0;
  while (runOldestTask(false)) ++n;
  return n;
}

void VessaX::flushAndCloseAll() {
  BackgroundPut::finishAll();
  QtEventLoopExecutor::runPending();
  for (const HookedStore& h : hookedStores())
    if (!h.alive.expired()) h.store->closeAll();
  QtEventLoopExecutor::runPending();
}

vessa::Pending<void> VessaX::initVestraAt(const QString& folder, vessa::VessaInterface& store) {
  try {
    if (!QCoreApplication::instance())
      throw vessa::VessaError("VessaX.initVestra needs a QCoreApplication.");
    if (folder.isEmpty()) throw vessa::VessaError("The platform gives no documents folder.");
    if (!QDir().mkpath(folder))
      throw vessa::VessaError("Cannot create the documents folder " + folder.toStdString() + ".");
    store.setExecutor(std::make_shared<QtEventLoopExecutor>());
    store.init(QDir::toNativeSeparators(QDir::cleanPath(folder)).toStdString());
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
