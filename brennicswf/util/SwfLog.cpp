// Default sink of the SWF player's reports: the engine's logger (lines to the debug log,
// warnings and fatal errors also as message boxes).
#include "brennicswf/util/SwfLog.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "util/core/ProcessHooks.h"
#include "util/diagnostics/Logger.h"

namespace brennic::swf {

namespace {

// Routes the player's reports through one replaceable function pointer, with the engine logger as
// the initial target. The log functions load the pointer anew for each report, so a sink set by
// set_log_sink applies from the next one.
void default_sink(LogLevel level, std::string_view channel, std::string_view message) {
    const std::string text(message);
    const std::string chan(channel);
    switch (level) {
    case LogLevel::Info:
        Logger::log(text, chan);
        break;
    case LogLevel::Warning:
        Logger::warning(text, chan);
        break;
    case LogLevel::Fatal:
        Logger::raise_error(text, chan);
    }
}

// A function-local static, so it is ready even for reports made during static initialisation.
std::atomic<LogSink>& swf_log_sink_slot() {
    static ProcessHook<std::atomic<LogSink>> hook("swf log sink", &default_sink);
    return hook.get();
}

} // namespace

LogSink set_log_sink(LogSink sink) {
    // Null is swapped for the default here because the callers invoke the pointer without a check.
    return swf_log_sink_slot().exchange(sink != nullptr ? sink : &default_sink);
}

void log_info(std::string_view channel, std::string_view message) {
    swf_log_sink_slot().load()(LogLevel::Info, channel, message);
}

void log_warning(std::string_view channel, std::string_view message) {
    swf_log_sink_slot().load()(LogLevel::Warning, channel, message);
}

void raise_fatal(std::string_view channel, std::string_view message) {
    swf_log_sink_slot().load()(LogLevel::Fatal, channel, message);
    // Keeps the noreturn promise when a sink returns.
    std::abort();
}

} // namespace brennic::swf
