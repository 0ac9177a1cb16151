// ChangeNotifier: a broadcast of BoxEvents. An event reaches
// only the listeners present when it is published (delivered at once, on the
// publishing thread) and is not kept. Nothing in the system listens.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "vessa/box.h"
#include "vessa/key.h"
#include "vessa/value.h"
#include "binary/frame.h"

namespace vessa {

class ChangeNotifier {
 public:
  using Listener = BoxListener;

  // Returns an id for cancel(); a closed notifier takes no listeners (0).
  std::size_t listen(Listener listener);
  void cancel(std::size_t id);
  void notify(const Frame& frame) {
    if (!listeners_.empty()) publish(frame.key, frame.deleted ? BoxValue() : frame.readValue(), frame.deleted);
  }
  void notifyDeleted(const BoxKey& key) {
    if (!listeners_.empty()) publish(key, BoxValue(), true);
  }
  void close() {
    closed_ = true;
    listeners_.clear();
  }
  bool isClosed() const noexcept { return closed_; }
  bool hasListeners() const noexcept { return !listeners_.empty(); }

 private:
  void publish(const BoxKey& key, const BoxValue& value, bool deleted);
  std::vector<std::pair<std::size_t, Listener>> listeners_;
  std::size_t nextId_ = 1;
  bool closed_ = false;
};

}  // namespace vessa
