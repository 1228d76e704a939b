// Where the SWF player reports: informational lines, warnings and fatal data faults.
// The application points the sink at its logger; tests install one that records lines.
#pragma once

#include <string_view>

namespace brennic::swf {

enum class LogLevel { Info, Warning, Fatal };

// A sink may return for Fatal; the program then aborts.
using LogSink = void (*)(LogLevel level, std::string_view channel, std::string_view message);

// Returns the previous sink. Null restores the default, the engine logger.
LogSink set_log_sink(LogSink sink);

void log_info(std::string_view channel, std::string_view message);
void log_warning(std::string_view channel, std::string_view message);
[[noreturn]] void raise_fatal(std::string_view channel, std::string_view message);

} // namespace brennic::swf
