// BackgroundPut: puts values into an open box on a worker thread, for writes
// too big to encode in one turn of the window's loop (megabytes of reference
// data under a dozen keys).
//
// A box is not made to be shared between threads, so while the worker writes
// the box is busy and the application's thread keeps off it:
// - reads are answered from a view made at the start: the box's other values
//   with the new ones in their place (the values are shared, not copied);
// - puts and clears made meanwhile wait, in order, and are made on the box
//   once the worker is done; puts show in the view at once;
// - the store's queued file operations (QtEventLoopExecutor) wait as well,
//   every box's, and run in their order afterwards.
// A second background put into a busy box waits its turn the same way.
// Quitting (VessaX::flushAndCloseAll) waits for the worker first.
//
// Everything here but the worker's own puts runs on the application's
// thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vessa/vessa.h"

namespace vessax {

class BackgroundPut {
 public:
  using Entries = std::vector<std::pair<std::string, vessa::BoxValue>>;
  // Hears of each put that fails, on the application's thread.
  using Failed = std::function<void(const std::string& error)>;

  using Written = std::function<void()>;
  // Starts the puts, in order. The view holds them at once. Without a
  // QCoreApplication the puts are made at once on the calling thread.
  // `written` runs on the application's thread once every put has reached
  // the file or failed.
  static void start(vessa::Box& box, Entries entries, Failed failed, Written written = {});

  // Whether a background put into the box (by name, in any case) runs or waits.
  static bool busy(std::string_view box);
  // While busy: what the box will hold under the key once every put and
  // waiting write is made; nullptr when it will hold nothing there (or the box
  // is not busy).
  static const vessa::BoxValue* peek(std::string_view box, std::string_view key);
  // While busy: the put or clear is made on the box once it is free.
  static void putLater(std::string_view box, std::string key, vessa::BoxValue value, Failed failed);
  static void clearLater(std::string_view box, Failed failed);
  // Waits for the box's worker and makes everything that waited for it, at
  // once: the box is free afterwards (for a read of a key the view lacks).
  static void finish(std::string_view box);

  // Waits for every worker and makes what waited for it; what quitting does
  // first. On the application's thread.
  static void finishAll();
};

}  // namespace vessax
