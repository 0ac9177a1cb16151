// Where a box's file operations run. The embedding program supplies the
// executor: the client's runs each operation in a later turn of the Qt event
// loop on the window's thread (vessax::QtEventLoopExecutor); tests use the
// ManualExecutor, which runs queued operations only when told.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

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

// A queued operation: a move-only callable kept inside the object when it
// fits, so that queueing a write allocates nothing (std::function would box
// each one on the heap). Larger callables go to the heap.
class Task {
 public:
  static constexpr std::size_t kInlineBytes = 96;

  Task() noexcept = default;
  template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, Task> && std::is_invocable_v<D&>)
  Task(F&& f) {  // NOLINT(google-explicit-constructor)
    construct<D>(std::forward<F>(f));
  }
  // Replaces what the task holds by `f`, made in place.
  template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, Task> && std::is_invocable_v<D&>)
  void emplace(F&& f) {
    reset();
    construct<D>(std::forward<F>(f));
  }
  Task(Task&& o) noexcept : ops_(o.ops_) {
    if (ops_) ops_->move(o.store_, store_);
    o.ops_ = nullptr;
  }
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      ops_ = o.ops_;
      if (ops_) ops_->move(o.store_, store_);
      o.ops_ = nullptr;
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  void operator()() { ops_->call(store_); }
  void reset() noexcept {
    if (ops_) {
      ops_->destroy(store_);
      ops_ = nullptr;
    }
  }

 private:
  template <class D, class F>
  void construct(F&& f) {
    if constexpr (sizeof(D) <= kInlineBytes && alignof(D) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<D>) {
      ::new (static_cast<void*>(store_)) D(std::forward<F>(f));
      ops_ = &inlineOps<D>;
    } else {
      *reinterpret_cast<D**>(store_) = new D(std::forward<F>(f));
      ops_ = &heapOps<D>;
    }
  }

  struct Ops {
    void (*call)(void*);
    void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
    void (*destroy)(void*) noexcept;
  };
  template <class D>
  static constexpr Ops inlineOps = {
      [](void* p) { (*static_cast<D*>(p))(); },
      [](void* from, void* to) noexcept {
        ::new (to) D(std::move(*static_cast<D*>(from)));
        static_cast<D*>(from)->~D();
      },
      [](void* p) noexcept { static_cast<D*>(p)->~D(); }};
  template <class D>
  static constexpr Ops heapOps = {
      [](void* p) { (**static_cast<D**>(p))(); },
      [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
      [](void* p) noexcept { delete *static_cast<D**>(p); }};

  alignas(std::max_align_t) unsigned char store_[kInlineBytes];
  const Ops* ops_ = nullptr;
};

// Runs a task, logging any exception that escapes it.
void runTask(Task& task) noexcept;
// Logs an exception that escaped a task.
void logTaskError(const std::exception_ptr& error) noexcept;

}  // namespace vessa
