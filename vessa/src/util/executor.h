// Where a box's file operations run. The embedding program supplies the
// executor: the client's runs each operation in a later turn of the Qt event
// loop on the window's thread (vessax::QtEventLoopExecutor); tests use the
// ManualExecutor, which runs queued operations only when told.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace vessa {

class Executor {
 public:
  virtual ~Executor() = default;
  // Runs `task` later (or, for the InlineExecutor, now). Tasks are run in the
  // order in which they were posted.
  virtual void post(std::function<void()> task) = 0;
  // Whether post() runs the task at once on the posting thread; the store
  // then does all of its file work on the calling thread.
  virtual bool runsInline() const noexcept { return false; }
  // Long file work (a compaction) runs on a thread of the store's own, which
  // hands its end back through postFromWorker(), from that thread; before it
  // starts, the store calls expectWorkerPost() on the executor's thread.
  // post() must be safe to call from another thread for this.
  virtual void expectWorkerPost() {}
  virtual void postFromWorker(std::function<void()> task) { post(std::move(task)); }
};

// Runs every task at once, inside post(): nothing is ever pending.
class InlineExecutor final : public Executor {
 public:
  void post(std::function<void()> task) override;
  bool runsInline() const noexcept override { return true; }
};

// Queues tasks and runs them only when told. A task that a store's worker
// thread is due to post counts as queued: running waits for it.
class ManualExecutor final : public Executor {
 public:
  void post(std::function<void()> task) override;
  void expectWorkerPost() override;
  void postFromWorker(std::function<void()> task) override;
  // Runs the oldest queued task; false when the queue was empty.
  bool runOne();
  // Runs tasks, including those posted meanwhile, until none is queued;
  // returns how many ran.
  std::size_t runAll();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
  std::size_t expected_ = 0;
};

// Runs a task, logging any exception that escapes it.
void runTask(const std::function<void()>& task) noexcept;

}  // namespace vessa
