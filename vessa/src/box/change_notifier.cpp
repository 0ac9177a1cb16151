/*
 * Keeps listeners under ids counted up from 1 and calls a copy of that list, on the calling
 * thread, for each published event until close() drops them all.
 */
#include "box/change_notifier.h"

namespace vessa {

std::size_t ChangeNotifier::listen(Listener listener) {
  if (closed_ || !listener) return 0;
  std::size_t id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

// An id that is not found, such as the 0 that a refused listen returns, is ignored.
void ChangeNotifier::cancel(std::size_t id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->first == id) {
      listeners_.erase(it);
      return;
    }
  }
}

void ChangeNotifier::publish(const BoxKey& key, const BoxValue& value, bool deleted) {
  if (closed_) return;
  BoxEvent event{key, value, deleted};
  auto snapshot = listeners_;  // listeners may cancel while being called
  for (auto& [id, l] : snapshot) l(event);
}

}  // namespace vessa
