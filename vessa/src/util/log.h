// Diagnostic lines of the store ("Recovering corrupted box.", "Restoring
// compacted file.", unhandled errors of pending results) go through one
// replaceable sink, so that the client can route them into its debug log.
#pragma once

#include <functional>
#include <string_view>

namespace vessa {

using LogSink = std::function<void(std::string_view)>;

// Replaces the sink; an empty function restores the default (one line on stderr).
void setLogSink(LogSink sink);

// Hands one line (without a trailing newline) to the current sink.
void log(std::string_view line);

}  // namespace vessa
