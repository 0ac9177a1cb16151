// The store's diagnostic lines ("Recovering corrupted box.", "Restoring
// compacted file.", "Unhandled error: ..." of a result nobody observed) go
// through one replaceable sink, so that the client can route them into its
// debug log.
#pragma once

#include <functional>
#include <string_view>

namespace vessa {

using LogSink = std::function<void(std::string_view)>;
// Replaces the sink; an empty function restores the default (one line on stderr).
void setLogSink(LogSink sink);

}  // namespace vessa
