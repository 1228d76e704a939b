// Default sink of the SWF player's reports: standard error, and abort for fatal faults.
#include "brennicswf/util/SwfLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace brennic::swf {

namespace {

void default_sink(LogLevel level, std::string_view channel, std::string_view message) {
    const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "WARNING " : "ERROR ";
    std::fprintf(stderr, "[%.*s] %s%.*s\n", static_cast<int>(channel.size()), channel.data(), prefix,
                 static_cast<int>(message.size()), message.data());
}

std::atomic<LogSink> g_sink{&default_sink};

} // namespace

LogSink set_log_sink(LogSink sink) {
    return g_sink.exchange(sink != nullptr ? sink : &default_sink);
}

void log_info(std::string_view channel, std::string_view message) {
    g_sink.load()(LogLevel::Info, channel, message);
}

void log_warning(std::string_view channel, std::string_view message) {
    g_sink.load()(LogLevel::Warning, channel, message);
}

void raise_fatal(std::string_view channel, std::string_view message) {
    g_sink.load()(LogLevel::Fatal, channel, message);
    std::abort();
}

} // namespace brennic::swf
