/*
 * Keeps one process-wide log sink behind a mutex. Each line goes to that sink, or to stderr with a
 * newline when no sink is set.
 */
#include "util/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace vessa {
namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& sinkSlot() {
  static LogSink sink;
  return sink;
}

}  // namespace

void setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  sinkSlot() = std::move(sink);
}

void log(std::string_view line) {
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // The sink is copied under the lock and called outside it, so it may itself call log or
    // setLogSink.
    sink = sinkSlot();
  }
  if (sink) {
    sink(line);
    return;
  }
  std::string text(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace vessa
