// ReadWriteSync: puts the file operations of one box in order.
// syncWrite runs an operation after the previous write; syncReadWrite (clear,
// compact, close) after every earlier operation, and every later operation
// waits for it. A box has no read-only file operations (every read is
// answered from memory), so both come down to one queue: each operation
// starts when the one before it has ended, successfully or not. Each
// operation runs as one task of the executor, posted when its turn comes.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "util/executor.h"
#include "util/pending.h"

namespace vessa {

class ReadWriteSync {
 public:
  explicit ReadWriteSync(std::shared_ptr<Executor> executor) : executor_(std::move(executor)) {}

  // Queues an operation, which must not throw. `owner` is kept alive while
  // a task of this queue is posted (it owns the queue).
  void enqueue(std::function<void()> operation, std::shared_ptr<void> owner) {
    ops_.push_back(Op{std::move(operation), nullptr});
    if (!scheduled_) schedule(std::move(owner));
  }

  // Queues an operation that spans several tasks: it is handed a callback
  // that it calls once when it has ended, and the next operation waits for
  // that call.
  using Done = std::function<void()>;
  void enqueueSpanning(std::function<void(Done)> operation, std::shared_ptr<void> owner) {
    ops_.push_back(Op{nullptr, std::move(operation)});
    if (!scheduled_) schedule(std::move(owner));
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

  // Whether every operation asked for so far has ended.
  bool idle() const noexcept { return ops_.empty() && !scheduled_; }

 private:
  void schedule(std::shared_ptr<void> owner) {
    scheduled_ = true;
    executor_->post([this, owner = std::move(owner)] { runNext(owner); });
  }

  struct Op {
    std::function<void()> run;
    std::function<void(Done)> spanning;
  };

  void runNext(const std::shared_ptr<void>& owner) {
    Op op = std::move(ops_.front());
    ops_.pop_front();
    if (op.spanning) {
      // Nothing may touch the queue after this: with an executor that runs
      // tasks at once, the rest of the queue may already have run.
      op.spanning([this, owner] { next(owner); });
      return;
    }
    runTask(op.run);
    next(owner);
  }

  void next(const std::shared_ptr<void>& owner) {
    if (ops_.empty()) {
      scheduled_ = false;
    } else {
      schedule(owner);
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
  std::deque<Op> ops_;
  bool scheduled_ = false;
};

}  // namespace vessa
