// Where a box's file operations run. The embedding program supplies the
// executor: the client's runs each operation in a later turn of the Qt event
// loop on the window's thread (vessax::QtEventLoopExecutor); tests use the
// ManualExecutor, which runs queued operations only when told.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace vessa {

class Executor {
 public:
  virtual ~Executor() = default;
  // Runs `task` later (or, for the InlineExecutor, now). Tasks are run in the
  // order in which they were posted.
  virtual void post(std::function<void()> task) = 0;
};

// Runs every task at once, inside post(): nothing is ever pending.
class InlineExecutor final : public Executor {
 public:
  void post(std::function<void()> task) override;
};

// Queues tasks and runs them only when told.
class ManualExecutor final : public Executor {
 public:
  void post(std::function<void()> task) override;
  // Runs the oldest queued task; false when the queue was empty.
  bool runOne();
  // Runs tasks, including those posted meanwhile, until none is queued;
  // returns how many ran.
  std::size_t runAll();
  std::size_t pending() const noexcept { return queue_.size(); }

 private:
  std::deque<std::function<void()>> queue_;
};

// Runs a task, logging any exception that escapes it.
void runTask(const std::function<void()>& task) noexcept;

}  // namespace vessa
