// Hands the store's diagnostic lines to the sink set with setLogSink.
#pragma once

#include <string_view>

#include "vessa/log.h"

namespace vessa {

// One line (without a trailing newline) to the current sink.
void log(std::string_view line);

}  // namespace vessa
