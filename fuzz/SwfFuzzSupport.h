// Shared set-up of the fuzz targets that read SWF data: the player's log lines are dropped,
// since fuzzed files make many of them and only crashes and sanitizer reports count.
#pragma once

#include <string_view>

#include "brennicswf/util/SwfLog.h"

namespace fuzz_swf {

inline void quiet_log() {
    brennic::swf::set_log_sink([](brennic::swf::LogLevel, std::string_view, std::string_view) {});
}

}  // namespace fuzz_swf
