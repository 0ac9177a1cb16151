/*
 * Runs executor tasks and turns any exception that escapes them into a log line. Also holds the
 * inline executor and a manual queue whose runOne waits for announced worker posts.
 */
#include "vessa/executor.h"

#include <exception>
#include <string>

#include "util/log.h"

namespace vessa {

namespace {

template <class F>
void runLogged(F&& task) noexcept {
  try {
    task();
  } catch (const std::exception& e) {
    // The log call is wrapped too, since building the message or the sink may throw inside this
    // noexcept function.
    try {
      log(std::string("Error in an executor task: ") + e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      log("Error in an executor task: unknown error");
    } catch (...) {
    }
  }
}

}  // namespace

void runTask(const std::function<void()>& task) noexcept { runLogged(task); }
void runTask(Task& task) noexcept { runLogged(task); }
void logTaskError(const std::exception_ptr& error) noexcept {
  // Rethrowing inside runLogged reuses its catch clauses to log the stored exception.
  runLogged([&error] { std::rethrow_exception(error); });
}

void InlineExecutor::post(std::function<void()> task) { runTask(task); }

void ManualExecutor::post(std::function<void()> task) {
  std::lock_guard<std::mutex> hold(mutex_);
  queue_.push_back(std::move(task));
}

void ManualExecutor::expectWorkerPost() {
  std::lock_guard<std::mutex> hold(mutex_);
  ++expected_;
}

void ManualExecutor::postFromWorker(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    queue_.push_back(std::move(task));
    // Each worker post settles one announced expectation. The notify wakes a runOne waiting for
    // it.
    if (expected_) --expected_;
  }
  posted_.notify_all();
}

std::size_t ManualExecutor::pending() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return queue_.size() + expected_;
}

bool ManualExecutor::runOne() {
  std::function<void()> task;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    // Waits while the queue is empty but a worker post is still expected. With expected_ at 0, an
    // empty queue returns false at once.
    posted_.wait(hold, [this] { return !queue_.empty() || expected_ == 0; });
    if (queue_.empty()) return false;
    task = std::move(queue_.front());
    queue_.pop_front();
  }
  // The task runs outside the lock, so it can post further tasks without deadlocking.
  runTask(task);
  return true;
}

std::size_t ManualExecutor::runAll() {
  std::size_t n = 0;
  while (runOne()) ++n;
  return n;
}

}  // namespace vessa
