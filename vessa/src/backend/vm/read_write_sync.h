// ReadWriteSync: puts the file operations of one box in order.
// syncWrite runs an operation after the previous write; syncReadWrite (clear,
// compact, close) after every earlier operation, and every later operation
// waits for it. A box has no read-only file operations (every read is
// answered from memory), so both come down to one queue: each operation
// starts when the one before it has ended, successfully or not. Each
// operation runs as one task of the executor, posted when its turn comes.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "vessa/executor.h"
#include "vessa/pending.h"

namespace vessa {

class ReadWriteSync {
 public:
  explicit ReadWriteSync(std::shared_ptr<Executor> executor)
      : executor_(std::move(executor)), runsInline_(executor_ && executor_->runsInline()) {}

  // Queues an operation, which must not throw. `owner()` gives what owns
  // the queue; it is kept alive while a task of this queue is posted, and
  // only asked for when no task holds it yet.
  template <class F, class Owner>
    requires std::is_invocable_v<Owner&>
  void enqueue(F&& operation, Owner&& owner) {
    if (!scheduled_ && runsInline_) {
      // What the InlineExecutor would do with the posted task, without
      // boxing the operation: run it now; operations queued meanwhile wait
      // behind it and run when it has ended. The operation keeps the owner
      // alive while it runs; the owner is taken only when one is queued.
      scheduled_ = true;
      try {
        operation();
      } catch (...) {
        logTaskError(std::current_exception());
      }
      next();
      return;
    }
    slot().run.emplace(std::forward<F>(operation));
    ++count_;
    if (!owner_) owner_ = owner();
    if (!scheduled_) schedule();
  }
  void enqueue(Task operation, std::shared_ptr<void> owner) {
    push(std::move(operation), nullptr);
    if (!owner_) owner_ = std::move(owner);
    if (!scheduled_) schedule();
  }

  // Queues an operation that spans several tasks: it is handed a callback
  // that it calls once when it has ended, and the next operation waits for
  // that call.
  using Done = std::function<void()>;
  void enqueueSpanning(std::function<void(Done)> operation, std::shared_ptr<void> owner) {
    push(Task(), std::move(operation));
    if (!owner_) owner_ = std::move(owner);
    if (!scheduled_) schedule();
  }

  template <class T>
  Pending<T> syncWrite(std::function<T()> operation, std::shared_ptr<void> owner) {
    Completer<T> result;
    enqueue([op = std::move(operation), result]() mutable { run(op, result); }, std::move(owner));
    return result.pending();
  }

  template <class T>
  Pending<T> syncReadWrite(std::function<T()> operation, std::shared_ptr<void> owner) {
    return syncWrite<T>(std::move(operation), std::move(owner));
  }

  // Whether an operation queued now would run at once, inside enqueue()
  // (an executor that runs tasks inline, and no operation running or queued).
  bool runsAtOnce() const noexcept { return !scheduled_ && runsInline_; }

  // Whether every operation asked for so far has ended.
  bool idle() const noexcept { return count_ == 0 && !scheduled_; }

 private:
  struct Op {
    Task run;
    std::function<void(Done)> spanning;
  };

  // The queue is a ring that only grows, so that in the steady state
  // queueing an operation allocates nothing. The free slot behind the
  // queue, the ring grown first when it is full:
  Op& slot() {
    if (count_ == ring_.size()) {
      std::vector<Op> bigger(ring_.empty() ? 8 : ring_.size() * 2);
      for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
      ring_.swap(bigger);
      head_ = 0;
    }
    return ring_[(head_ + count_) % ring_.size()];
  }
  void push(Task run, std::function<void(Done)> spanning) {
    Op& s = slot();
    s.run = std::move(run);
    s.spanning = std::move(spanning);
    ++count_;
  }
  Op pop() {
    Op op = std::move(ring_[head_]);
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return op;
  }

  void schedule() {
    scheduled_ = true;
    post();
  }
  // Captures `this` alone, which std::function keeps without allocating;
  // owner_ keeps the queue alive meanwhile.
  void post() {
    executor_->post([this] { runNext(); });
  }

  void runNext() {
    Op op = pop();
    if (op.spanning) {
      // Nothing may touch the queue after this: with an executor that runs
      // tasks at once, the rest of the queue may already have run.
      op.spanning([this] { next(); });
      return;
    }
    runTask(op.run);
    op.run.reset();
    next();
  }

  void next() {
    if (count_ == 0) {
      scheduled_ = false;
      // Letting go of the owner may end this queue: nothing touches it after.
      std::shared_ptr<void> last = std::move(owner_);
    } else {
      post();
    }
  }

  template <class T>
  static void run(std::function<T()>& op, const Completer<T>& result) {
    try {
      if constexpr (std::is_void_v<T>) {
        op();
        result.complete();
      } else {
        T value = op();
        result.complete(std::move(value));
      }
    } catch (...) {
      if (!result.isCompleted()) result.fail(std::current_exception());
    }
  }

  std::shared_ptr<Executor> executor_;
  bool runsInline_;
  std::vector<Op> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::shared_ptr<void> owner_;
  bool scheduled_ = false;
};

}  // namespace vessa
