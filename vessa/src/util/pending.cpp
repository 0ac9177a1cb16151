/*
 * Turns a pending result's stored exceptions into log lines, and throws the VessaErrors for
 * reading an unfinished result or completing one twice.
 */
#include "vessa/pending.h"

#include <string>

#include "util/log.h"
#include "vessa/error.h"

namespace vessa::detail {
namespace {

std::string describe(const std::exception_ptr& error) {
  // A null exception_ptr and an exception not derived from std::exception both read as unknown
  // error.
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

void logUnhandledError(const std::exception_ptr& error) noexcept {
  // The try keeps these noexcept functions from terminating when logging throws.
  try {
    log("Unhandled error: " + describe(error));
  } catch (...) {
  }
}

void logCallbackError(const std::exception_ptr& error) noexcept {
  try {
    log("Error in a callback of a pending result: " + describe(error));
  } catch (...) {
  }
}

void throwNotDone() { throw VessaError("The pending result has not completed yet."); }

void throwCompletedTwice() { throw VessaError("A pending result was completed twice."); }

}  // namespace vessa::detail
