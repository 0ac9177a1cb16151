/*
 * Runs a box's puts on a worker thread while the application's thread keeps a Busy record per box
 * name in busyBoxes. That record holds a view of the values to come and a queue of operations that
 * wait. launch builds the record, holds the QtEventLoopExecutor and starts the thread. The thread
 * runs putAll and then posts finishWorker back to the application's thread. finishWorker joins the
 * thread, releases the executor and drains the queue in order; a waiting write starts the next
 * worker, which takes the rest of the queue with it. Failures and completion are posted to the
 * receiver object, so they are heard on the application's thread.
 */
#include "background_put.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>

#include "event_loop_executor.h"

namespace vessax {
namespace {

using Failed = BackgroundPut::Failed;
using Entries = BackgroundPut::Entries;
using Written = BackgroundPut::Written;

// One operation held back while the box is busy; which fields it uses depends on `kind`, and
// `failed` is used by every kind.
struct Waiting {
  enum class Kind { Put, Clear, Write } kind;
  std::string key;        // Put
  vessa::BoxValue value;  // Put
  Entries entries;        // Write
  Failed failed;
  Written written;        // Write
};

// State of one box while a worker runs. `id` tells one worker apart from the next under the same
// name, so a finish posted by an earlier worker is ignored. The destructor joins so that a running
// thread is never destroyed.
struct Busy {
  std::shared_ptr<vessa::Box> box;
  std::uint64_t id = 0;
  std::unordered_map<std::string, vessa::BoxValue> view;
  std::deque<Waiting> waiting;
  std::thread worker;
  ~Busy() {
    if (worker.joinable()) worker.join();
  }
};

std::map<std::string, std::unique_ptr<Busy>, std::less<>>& busyBoxes() {
  static std::map<std::string, std::unique_ptr<Busy>, std::less<>> boxes;
  return boxes;
}

// Lives on the application's thread and is never destroyed: a worker that
// ends while the application goes away still has somewhere to post to.
QObject* receiver() {
  static QObject* object = new QObject;
  return object;
}

// Lower-cases ASCII letters only; "Cart_2" becomes "cart_2" and other bytes stay as they are.
std::string folded(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Gives the message of a std::exception; a null pointer or any other thrown type gives "unknown
// error".
std::string errorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

// Failures are heard on the application's thread, wherever the put ran.
void report(const Failed& failed, const std::string& error) {
  // Without a QCoreApplication the callback runs at once on the current thread.
  if (!failed) return;
  if (QCoreApplication::instance())
    QMetaObject::invokeMethod(receiver(), [failed, error] { failed(error); }, Qt::QueuedConnection);
  else
    failed(error);
}

// Counts the puts of one write down to the last one in the file.
struct Countdown {
  // The number of puts still open, plus one guard held by putAll.
  std::atomic<std::size_t> left;
  Written written;
  void one() {
    if (--left == 0 && written) {
      if (QCoreApplication::instance())
        QMetaObject::invokeMethod(receiver(), written, Qt::QueuedConnection);
      else
        written();
    }
  }
};

// Every path, including a throw from put itself, counts the put down exactly once.
void putOne(vessa::Box& box, std::string key, vessa::BoxValue value, const Failed& failed,
            const std::shared_ptr<Countdown>& count = {}) {
  try {
    box.put(vessa::BoxKey(std::move(key)), std::move(value))
        .onError([failed, count](const std::exception_ptr& e) {
          report(failed, errorText(e));
          if (count) count->one();
        })
        .then([count] {
          if (count) count->one();
        });
  } catch (...) {
    report(failed, errorText(std::current_exception()));
    if (count) count->one();
  }
}

void putAll(vessa::Box& box, Entries& entries, const Failed& failed, const Written& written) {
  auto count = std::make_shared<Countdown>();
  // The extra one keeps `written` from firing while puts are still being started. With 3 entries,
  // left starts at 4 and the puts bring it to 1; the last one() brings it to 0 and fires
  // `written`. With no entries, `written` fires at once.
  count->left = entries.size() + 1;
  count->written = written;
  for (auto& [key, value] : entries) putOne(box, std::move(key), std::move(value), failed, count);
  entries.clear();  // the box holds the values now
  count->one();
}

void finishWorker(const std::string& name, std::uint64_t id, bool synchronous);

void launch(const std::shared_ptr<vessa::Box>& box, Entries entries, Failed failed, Written written,
            std::deque<Waiting> waiting) {
  static std::uint64_t ids = 0;
  auto state = std::make_unique<Busy>();
  state->box = box;
  state->id = ++ids;
  // New entries go in first, then waiting puts and writes in queue order, so the latest value for
  // a key wins. A waiting clear leaves the view as it is.
  for (const auto& [key, value] : entries) state->view[key] = value;
  for (const Waiting& w : waiting) {
    if (w.kind == Waiting::Kind::Put) state->view[w.key] = w.value;
    if (w.kind == Waiting::Kind::Write)
      for (const auto& [key, value] : w.entries) state->view[key] = value;
  }
  state->waiting = std::move(waiting);
  const std::string name = box->name();
  const std::uint64_t id = state->id;
  // Keeps the store's queued file operations off the box while the worker uses it; finishWorker
  // releases the hold.
  QtEventLoopExecutor::hold();
  state->worker = std::thread([box, entries = std::move(entries), failed = std::move(failed),
                               written = std::move(written), name, id]() mutable {
    putAll(*box, entries, failed, written);
    // Posted, so the join and drain happen on the application's thread, never on the worker
    // itself.
    QMetaObject::invokeMethod(receiver(), [name, id] { finishWorker(name, id, false); }, Qt::QueuedConnection);
  });
  busyBoxes()[name] = std::move(state);
}

// Makes what waited, in order. A waiting background put starts its own
// worker (the rest waits for that one), unless everything must be done now.
void drain(const std::shared_ptr<vessa::Box>& box, std::deque<Waiting> waiting, bool synchronous) {
  while (!waiting.empty()) {
    Waiting w = std::move(waiting.front());
    waiting.pop_front();
    switch (w.kind) {
      case Waiting::Kind::Put: putOne(*box, std::move(w.key), std::move(w.value), w.failed); break;
      case Waiting::Kind::Clear:
        try {
          box->clear().onError([failed = w.failed](const std::exception_ptr& e) { report(failed, errorText(e)); });
        } catch (...) {
          report(w.failed, errorText(std::current_exception()));
        }
        break;
      case Waiting::Kind::Write:
        // When `synchronous` is set the write is made inline. Otherwise a new worker takes the
        // write and everything still waiting behind it.
        if (synchronous) {
          putAll(*box, w.entries, w.failed, w.written);
        } else {
          launch(box, std::move(w.entries), std::move(w.failed), std::move(w.written), std::move(waiting));
          return;
        }
        break;
    }
  }
}

void finishWorker(const std::string& name, std::uint64_t id, bool synchronous) {
  auto& boxes = busyBoxes();
  auto it = boxes.find(name);
  // Returns on a stale or repeated call, such as a queued finish arriving after finish() has
  // already handled that worker.
  if (it == boxes.end() || it->second->id != id) return;  // finished already
  // The record is taken out before draining, because drain may launch a new worker under the same
  // name.
  std::unique_ptr<Busy> state = std::move(it->second);
  boxes.erase(it);
  // The thread is joined before release and drain, so the worker no longer touches the box when
  // the queue is drained.
  state->worker.join();
  QtEventLoopExecutor::release();
  drain(state->box, std::move(state->waiting), synchronous);
}

Busy* busyState(std::string_view box) {
  auto& boxes = busyBoxes();
  auto it = boxes.find(folded(box));
  return it == boxes.end() ? nullptr : it->second.get();
}

}  // namespace

void BackgroundPut::start(vessa::Box& box, Entries entries, Failed failed, Written written) {
  if (!QCoreApplication::instance()) {
    putAll(box, entries, failed, written);
    return;
  }
  // While a worker runs, the write waits in the queue, but its values show in the view at once.
  if (Busy* busy = busyState(box.name())) {
    for (const auto& [key, value] : entries) busy->view[key] = value;
    busy->waiting.push_back({Waiting::Kind::Write, {}, {}, std::move(entries), std::move(failed), std::move(written)});
    return;
  }
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    receiver();  // made here, on the application's thread
    // Programs that never hand the store to VessaX still finish the writes.
    qAddPostRoutine([] { BackgroundPut::finishAll(); });
  }
  // The shared pointer keeps the box alive for the worker thread and its finish.
  launch(std::static_pointer_cast<vessa::Box>(box.shared_from_this()), std::move(entries), std::move(failed),
         std::move(written), {});
}

bool BackgroundPut::busy(std::string_view box) { return busyState(box) != nullptr; }

const vessa::BoxValue* BackgroundPut::peek(std::string_view box, std::string_view key) {
  Busy* busy = busyState(box);
  if (!busy) return nullptr;
  auto it = busy->view.find(std::string(key));
  return it == busy->view.end() ? nullptr : &it->second;
}

void BackgroundPut::putLater(std::string_view box, std::string key, vessa::BoxValue value, Failed failed) {
  Busy* busy = busyState(box);
  if (!busy) return;
  busy->view[key] = value;
  busy->waiting.push_back({Waiting::Kind::Put, std::move(key), std::move(value), {}, std::move(failed), {}});
}

void BackgroundPut::clearLater(std::string_view box, Failed failed) {
  if (Busy* busy = busyState(box)) busy->waiting.push_back({Waiting::Kind::Clear, {}, {}, {}, std::move(failed), {}});
}

void BackgroundPut::finish(std::string_view box) {
  const std::string name = folded(box);
  while (Busy* busy = busyState(name)) finishWorker(name, busy->id, true);
}

// Each finish removes that box's record, so the loop ends once no worker is left.
void BackgroundPut::finishAll() {
  while (!busyBoxes().empty()) finish(busyBoxes().begin()->first);
}

}  // namespace vessax
