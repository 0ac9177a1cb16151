// ReadWriteSync (Part 1.103): puts the file operations of one box in order.
// syncWrite runs an operation after the previous write; syncReadWrite (clear,
// compact, close) after every earlier operation, and every later operation
// waits for it. Each operation is posted to the executor once its turn has
// come, and a failed operation does not hold up those behind it.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "util/executor.h"
#include "util/pending.h"

namespace vessa {

class ReadWriteSync {
 public:
  explicit ReadWriteSync(std::shared_ptr<Executor> executor)
      : executor_(std::move(executor)), readTail_(Pending<void>::completed()), writeTail_(Pending<void>::completed()) {}

  template <class T>
  Pending<T> syncWrite(std::function<T()> operation) {
    Completer<void> marker;
    Pending<void> previous = writeTail_;
    writeTail_ = marker.pending();
    Completer<T> result;
    auto exec = executor_;
    previous.onSettled([exec, op = std::move(operation), result, marker]() mutable {
      exec->post([op = std::move(op), result, marker]() mutable { run(op, result, marker); });
    });
    return result.pending();
  }

  template <class T>
  Pending<T> syncReadWrite(std::function<T()> operation) {
    Completer<void> marker;
    Pending<void> previousRead = readTail_;
    Pending<void> previousWrite = writeTail_;
    readTail_ = marker.pending();
    writeTail_ = marker.pending();
    Completer<T> result;
    auto exec = executor_;
    previousRead.onSettled([previousWrite, exec, op = std::move(operation), result, marker]() mutable {
      previousWrite.onSettled([exec, op = std::move(op), result, marker]() mutable {
        exec->post([op = std::move(op), result, marker]() mutable { run(op, result, marker); });
      });
    });
    return result.pending();
  }

  // Whether every operation asked for so far has ended.
  bool idle() const noexcept { return readTail_.isDone() && writeTail_.isDone(); }

 private:
  // The caller's result comes first (so that a write's transaction is settled
  // before anything behind it can start), then the marker.
  template <class T>
  static void run(std::function<T()>& op, const Completer<T>& result, const Completer<void>& marker) {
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
    op = nullptr;
    marker.complete();
  }

  std::shared_ptr<Executor> executor_;
  Pending<void> readTail_;
  Pending<void> writeTail_;
};

}  // namespace vessa
