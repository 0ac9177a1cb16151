// Pending results of the store (put, add, delete, clear, compact, close,
// openBox). A Pending<T> completes once, with a value or with an error.
//
// - then(f): f(value) runs when the result completes successfully; at once
//   when it already has.
// - onError(f): f(std::exception_ptr) runs when it fails; at once when it
//   already has.
// - onSettled(f): f() runs when it completes either way.
// - isDone(): completed (successfully or not); hasError(): failed;
//   value(): the value, or the error rethrown.
//
// Completion is safe when nobody listens: an error that nobody observed (no
// onError, no value()/error()) is printed to the store's log sink when the
// last reference to the result goes away, as "Unhandled error: ...".
// Callbacks run on the thread that completes the result (the executor's); an
// exception escaping a callback is caught and logged, never passed on.
// Pending results are not thread-safe: use them on the executor's thread.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vessa {

namespace detail {

void logUnhandledError(const std::exception_ptr& error) noexcept;
void logCallbackError(const std::exception_ptr& error) noexcept;
[[noreturn]] void throwNotDone();
[[noreturn]] void throwCompletedTwice();

class PendingStateBase {
 public:
  enum class Status : unsigned char { Waiting, Done, Failed };
  // Waiters get the state they wait on, so that they need not hold it (no
  // reference cycle when a result never completes).
  using Waiter = std::function<void(PendingStateBase&)>;

  PendingStateBase() = default;
  PendingStateBase(const PendingStateBase&) = delete;
  PendingStateBase& operator=(const PendingStateBase&) = delete;
  ~PendingStateBase() {
    if (status == Status::Failed && !errorObserved) logUnhandledError(error);
  }

  void addWaiter(Waiter waiter) {
    if (status != Status::Waiting) {
      runGuarded(waiter);
    } else {
      waiters.push_back(std::move(waiter));
    }
  }

  void settle() {
    // Waiters added while settling run at once (status is no longer Waiting).
    std::vector<Waiter> run;
    run.swap(waiters);
    for (auto& w : run) runGuarded(w);
  }

  void runGuarded(const Waiter& f) noexcept {
    try {
      f(*this);
    } catch (...) {
      logCallbackError(std::current_exception());
    }
  }

  Status status = Status::Waiting;
  bool errorObserved = false;
  std::exception_ptr error;
  std::vector<Waiter> waiters;
};

template <class T>
class PendingState : public PendingStateBase {
 public:
  std::optional<T> value;
};

template <>
class PendingState<void> : public PendingStateBase {};

}  // namespace detail

template <class T>
class Completer;

template <class T>
class Pending {
 public:
  using value_type = T;

  // An empty Pending; completes never. Pending results of the store are never
  // empty.
  Pending() = default;

  static Pending completed(T value) {
    Completer<T> c;
    c.complete(std::move(value));
    return c.pending();
  }
  static Pending failed(std::exception_ptr error) {
    Completer<T> c;
    c.fail(std::move(error));
    return c.pending();
  }

  bool valid() const noexcept { return state_ != nullptr; }
  bool isDone() const noexcept {
    return state_ && state_->status != detail::PendingStateBase::Status::Waiting;
  }
  bool hasError() const noexcept {
    return state_ && state_->status == detail::PendingStateBase::Status::Failed;
  }

  // The value; rethrows the error of a failed result; throws a VessaError
  // while the result is still waiting.
  const T& value() const {
    if (!isDone()) detail::throwNotDone();
    if (hasError()) {
      state_->errorObserved = true;
      std::rethrow_exception(state_->error);
    }
    return *state_->value;
  }

  // The error of a failed result, or null.
  std::exception_ptr error() const noexcept {
    if (!hasError()) return nullptr;
    state_->errorObserved = true;
    return state_->error;
  }

  template <class F>
  const Pending& then(F&& f) const {
    state_->addWaiter([fn = std::forward<F>(f)](detail::PendingStateBase& base) mutable {
      auto& state = static_cast<detail::PendingState<T>&>(base);
      if (state.status == detail::PendingStateBase::Status::Done) fn(*state.value);
    });
    return *this;
  }

  template <class F>
  const Pending& onError(F&& f) const {
    state_->errorObserved = true;
    state_->addWaiter([fn = std::forward<F>(f)](detail::PendingStateBase& state) mutable {
      if (state.status == detail::PendingStateBase::Status::Failed) fn(state.error);
    });
    return *this;
  }

  // f() when the result completes either way. It does not count as observing
  // an error.
  template <class F>
  const Pending& onSettled(F&& f) const {
    state_->addWaiter([fn = std::forward<F>(f)](detail::PendingStateBase&) mutable { fn(); });
    return *this;
  }

 private:
  friend class Completer<T>;
  explicit Pending(std::shared_ptr<detail::PendingState<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::PendingState<T>> state_;
};

template <>
class Pending<void> {
 public:
  using value_type = void;

  Pending() = default;

  // A completed result holds no shared state (nothing can wait on it), so
  // a write that has ended when it returns allocates none.
  static Pending completed() noexcept {
    Pending p;
    p.ok_ = true;
    return p;
  }
  static Pending failed(std::exception_ptr error);

  bool valid() const noexcept { return ok_ || state_ != nullptr; }
  bool isDone() const noexcept {
    return ok_ || (state_ && state_->status != detail::PendingStateBase::Status::Waiting);
  }
  bool hasError() const noexcept {
    return state_ && state_->status == detail::PendingStateBase::Status::Failed;
  }
  // Returns when completed successfully; rethrows the error of a failed result.
  void value() const {
    if (ok_) return;
    if (!isDone()) detail::throwNotDone();
    if (hasError()) {
      state_->errorObserved = true;
      std::rethrow_exception(state_->error);
    }
  }
  std::exception_ptr error() const noexcept {
    if (!hasError()) return nullptr;
    state_->errorObserved = true;
    return state_->error;
  }

  template <class F>
  const Pending& then(F&& f) const {
    if (ok_) {
      runNow(f);
      return *this;
    }
    state_->addWaiter([fn = std::forward<F>(f)](detail::PendingStateBase& state) mutable {
      if (state.status == detail::PendingStateBase::Status::Done) fn();
    });
    return *this;
  }

  template <class F>
  const Pending& onError(F&& f) const {
    if (ok_) return *this;
    state_->errorObserved = true;
    state_->addWaiter([fn = std::forward<F>(f)](detail::PendingStateBase& state) mutable {
      if (state.status == detail::PendingStateBase::Status::Failed) fn(state.error);
    });
    return *this;
  }

  // f() when the result completes either way. It does not count as observing
  // an error.
  template <class F>
  const Pending& onSettled(F&& f) const {
    if (ok_) {
      runNow(f);
      return *this;
    }
    state_->addWaiter([fn = std::forward<F>(f)](detail::PendingStateBase&) mutable { fn(); });
    return *this;
  }

 private:
  friend class Completer<void>;
  explicit Pending(std::shared_ptr<detail::PendingState<void>> s) : state_(std::move(s)) {}
  // As a settled state runs a waiter: at once, an escaping exception logged.
  template <class F>
  static void runNow(F& f) noexcept {
    try {
      f();
    } catch (...) {
      detail::logCallbackError(std::current_exception());
    }
  }
  std::shared_ptr<detail::PendingState<void>> state_;
  bool ok_ = false;
};

// The producing side of a Pending result.
template <class T>
class Completer {
 public:
  Completer() : state_(std::make_shared<detail::PendingState<T>>()) {}

  Pending<T> pending() const { return Pending<T>(state_); }
  bool isCompleted() const noexcept {
    return state_->status != detail::PendingStateBase::Status::Waiting;
  }

  void complete(T value) const {
    if (isCompleted()) detail::throwCompletedTwice();
    state_->value.emplace(std::move(value));
    state_->status = detail::PendingStateBase::Status::Done;
    state_->settle();
  }

  void fail(std::exception_ptr error) const {
    if (isCompleted()) detail::throwCompletedTwice();
    state_->error = std::move(error);
    state_->status = detail::PendingStateBase::Status::Failed;
    state_->settle();
  }

 private:
  std::shared_ptr<detail::PendingState<T>> state_;
};

template <>
class Completer<void> {
 public:
  Completer() : state_(std::make_shared<detail::PendingState<void>>()) {}

  Pending<void> pending() const { return Pending<void>(state_); }
  bool isCompleted() const noexcept {
    return state_->status != detail::PendingStateBase::Status::Waiting;
  }

  void complete() const {
    if (isCompleted()) detail::throwCompletedTwice();
    state_->status = detail::PendingStateBase::Status::Done;
    state_->settle();
  }

  void fail(std::exception_ptr error) const {
    if (isCompleted()) detail::throwCompletedTwice();
    state_->error = std::move(error);
    state_->status = detail::PendingStateBase::Status::Failed;
    state_->settle();
  }

 private:
  std::shared_ptr<detail::PendingState<void>> state_;
};

inline Pending<void> Pending<void>::failed(std::exception_ptr error) {
  Completer<void> c;
  c.fail(std::move(error));
  return c.pending();
}

// Completes `target` like `source` (value or error); marks the source's error
// as observed, since it is handed on.
template <class T>
void forward(const Pending<T>& source, const Completer<T>& target) {
  source.onError([target](std::exception_ptr e) { target.fail(std::move(e)); });
  if constexpr (std::is_void_v<T>) {
    source.then([target] { target.complete(); });
  } else {
    source.then([target](const T& v) { target.complete(v); });
  }
}

}  // namespace vessa
