#include "util/executor.h"

#include <exception>
#include <string>

#include "util/log.h"

namespace vessa {

void runTask(const std::function<void()>& task) noexcept {
  try {
    task();
  } catch (const std::exception& e) {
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

void InlineExecutor::post(std::function<void()> task) { runTask(task); }

void ManualExecutor::post(std::function<void()> task) { queue_.push_back(std::move(task)); }

bool ManualExecutor::runOne() {
  if (queue_.empty()) return false;
  auto task = std::move(queue_.front());
  queue_.pop_front();
  runTask(task);
  return true;
}

std::size_t ManualExecutor::runAll() {
  std::size_t n = 0;
  while (runOne()) ++n;
  return n;
}

}  // namespace vessa
