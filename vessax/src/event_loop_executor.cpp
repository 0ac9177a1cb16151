#include "event_loop_executor.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <deque>
#include <mutex>
#include <utility>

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

}  // namespace vessax
