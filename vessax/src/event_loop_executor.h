// QtEventLoopExecutor: runs each of the store's operations in a later turn of
// the Qt event loop, on the application's (the window's) thread.
#pragma once

#include <cstddef>
#include <functional>

#include "vessa/vessa.h"

namespace vessax {

class QtEventLoopExecutor final : public vessa::Executor {
 public:
  // Runs the task in a later turn of the event loop of the application's
  // thread; without a QCoreApplication the task runs at once.
  void post(std::function<void()> task) override;
  // Runs every queued task now, including those posted meanwhile, on the
  // calling (the application's) thread; returns how many ran.
  static std::size_t runPending();
  // While held (calls nest), no queued task runs, not even by runPending;
  // the tasks keep their order and run, one per turn, once released. For a
  // worker that writes into a box meanwhile (BackgroundPut).
  static void hold();
  static void release();
};

}  // namespace vessax
