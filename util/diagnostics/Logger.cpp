// Logger, assertions and the start of the debug system.
#include "util/diagnostics/Logger.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_set>

#include "util/core/AppServices.h"
#include "util/core/ProcessHooks.h"
#include "util/diagnostics/CrashReport.h"
#include "util/memory/FlatHashMap.h"
#include "util/diagnostics/LogThreads.h"
#include "util/files/RukFileContext.h"
#include "util/ruk/RukError.h"

namespace brennic {

namespace {

// These numbers are passed to and compared with the application services' screen mode, so they
// must agree with the numbering used there.
constexpr int kScreenModeWindowed = 0;
constexpr int kScreenModeBorderless = 2;

// How long a fatal error waits for its line to reach the disk before the process ends.
constexpr int kFatalFlushWaitMs = 2000;

// Unset, empty and exactly "0" mean off. Any other text turns it on, so "false" or "00" counts as
// on.
bool unattended_from_environment() {
    const char* value = std::getenv("QUILL_UNATTENDED");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// State shared by the functions below, which may run on any thread. Single flags are atomics read
// without a lock; the callback, the channel map and the crash hooks each have a mutex of their
// own.
struct LoggerState {
    std::mutex callback_mutex;
    ProcessHook<Logger::DebugDisplayCallback> debug_display{"debug display lines"};

    // Channel switches change rarely (a profiler overlay, the automatic battle player) while
    // every line reads them, so readers share the lock and skip it until a switch exists.
    std::shared_mutex channels_mutex;
    FlatHashMap<std::string, bool> channels;
    std::atomic<bool> any_channel_switch{false};

    // Two separate switches one letter apart: this one silences the boxes of fatal errors and
    // exit_with_message, the next one the boxes of warnings.
    std::atomic<bool> suppress_errors{false};
    std::atomic<bool> supress_errors{false};
    std::atomic<bool> unattended{unattended_from_environment()};
    // Starts as the id of no thread, so on_main_thread() is false everywhere until
    // set_main_thread() has run.
    std::atomic<std::thread::id> main_thread{};
    ProcessHook<std::atomic<Logger::FatalHandler>> fatal_handler{"fatal error handler", nullptr};

    std::mutex hooks_mutex;
    ProcessHook<CrashReporterHooks> crash_hooks{"crash reporter", {&start_crash_reporter, &set_crash_text}};
};

// Built on first use, so a line logged during static initialisation still finds it ready; the
// language makes that first call thread-safe.
LoggerState& state() {
    static LoggerState instance;
    return instance;
}

std::string resolve_channel(const std::string& channel, const SourceLocation& location) {
    if (channel == "auto")
        return derive_log_channel(location.function_name());
    return channel;
}

// Queues the line of one message when its channel is on; returns the flush ticket (0: dropped).
uint64_t write_line(const std::string& message, const std::string& channel,
                    const SourceLocation& location, bool flush) {
    // The channel is checked first, so a line on a switched-off channel costs no formatting and
    // never reaches the log threads.
    if (!Logger::channel_enabled(channel))
        return 0;
    LogThreads& threads = log_threads();
    if (message.empty() || !threads.file_open())
        return 0;
    std::string line;
    const char* file = location.file_name();
    // The fixed pieces take 7 + 8 + 3 + 1 = 19 characters and a 32-bit line number at most 10
    // digits, so 32 extra bytes hold the whole line in one allocation.
    line.reserve(message.size() + 32 + std::char_traits<char>::length(file));
    line += "[file: ";
    line += file;
    line += "; line: ";
    line += std::to_string(location.line());
    line += ";] ";
    line += message;
    line += '\n';
    return threads.queue_file_line(std::move(line), flush);
}

bool on_main_thread() { return state().main_thread.load() == std::this_thread::get_id(); }

// Hands out a copy, so the hooks run after the lock is released and may take as long as they need.
CrashReporterHooks crash_hooks() {
    std::lock_guard<std::mutex> lock(state().hooks_mutex);
    return state().crash_hooks.get();
}

// Shows a box; a borderless window would cover it, so on the main thread the window is made
// windowed for the box's lifetime. Other threads leave the window alone.
void show_box(MessageBoxKind kind, const char* title, const std::string& message, bool restore) {
    AppServices& app = app_services();
    // The thread test comes first, so the screen mode is not even read from another thread.
    bool leave_borderless = on_main_thread() && app.screen_mode() == kScreenModeBorderless;
    if (leave_borderless) {
        app.set_screen_mode(kScreenModeWindowed);
        app.refresh_window();
    }
    app.show_message_box(kind, title, message);
    if (leave_borderless && restore) {
        app.set_screen_mode(kScreenModeBorderless);
        app.refresh_window();
    }
}

}  // namespace

// Takes the text between the last two "::" before the parameter list. In "void
// brennic::Logger::log(int)" the list opens after "log", the nearest "::" stands before "log" and
// the one before it precedes "Logger", which gives "Logger".
std::string derive_log_channel(std::string_view s) {
    constexpr auto npos = std::string_view::npos;
    // The parameter list's opening parenthesis, matched from the end.
    size_t paren = npos;
    // Counting from the end steps over parentheses nested in the parameters: in
    // "A::run(std::function<void(int)>)" the depth goes 1, 2, 1, 0 and stops at the one after
    // "run". Text behind the list, such as " const", is passed over.
    int depth = 0;
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == ')') {
            ++depth;
        } else if (s[i] == '(') {
            --depth;
            if (depth == 0) {
                paren = i;
                break;
            }
        }
    }
    size_t last = npos;
    if (paren == npos)
        last = s.rfind("::");
    else if (paren >= 1)
        last = s.rfind("::", paren - 1);
    std::string name;
    if (last != npos) {
        // A "::" at position 0 has nothing before it, and last - 1 would wrap around; the name
        // then comes out empty and falls back to "general".
        size_t before = last == 0 ? npos : s.rfind("::", last - 1);
        if (before != npos)
            name = std::string(s.substr(before + 2, last - before - 2));
        else
            name = std::string(s.substr(0, last));
    }
    if (name.empty())
        name = "general";
    return name;
}

void Logger::log(const std::string& message, const std::string& channel, SourceLocation location) {
    write_line(message, resolve_channel(channel, location), location, false);
}

void Logger::log(const char* message, const std::string& channel, SourceLocation location) {
    // A null pointer becomes an empty message, which write_line drops.
    log(std::string(message ? message : ""), channel, location);
}

void Logger::warning(const std::string& message, const std::string& channel, SourceLocation location) {
    // The line is queued before any box opens, so it is logged even while the box waits or when
    // boxes are suppressed.
    write_line(message, resolve_channel(channel, location), location, true);
    // Tested before the suppression flag, so an unattended run prints the warning on stderr even
    // with warnings suppressed.
    if (state().unattended.load()) {
        std::fprintf(stderr, "WARNING: %s\n", message.c_str());
        return;
    }
    if (state().supress_errors.load())
        return;
    show_box(MessageBoxKind::Warning, "WARNING", message, true);
}

void Logger::warning_once(const std::string& message, const std::string& channel, SourceLocation location) {
    static std::mutex mutex;
    static std::unordered_set<std::string> said;
    {
        // The text alone is the key: the same message from another place or channel counts as
        // said. The lock ends before warning() is called, since its box could otherwise hold up
        // other threads.
        std::lock_guard lock(mutex);
        if (!said.insert(message).second) return;
    }
    warning(message, channel, location);
}

void Logger::raise_error(const std::string& message, const std::string& channel, SourceLocation location) {
    std::string resolved = resolve_channel(channel, location);
    // The crash text is set before anything is queued or shown, so a report written from here on
    // already carries the error.
    CrashReporterHooks hooks = crash_hooks();
    if (hooks.set_crash_text)
        hooks.set_crash_text("version: " + app_services().version_text() + "\nerror: " + message);
    uint64_t ticket = write_line(message, resolved, location, true);
    // The process ends next: give the file thread the chance to put the line on disk.
    log_threads().wait_flushed(ticket, kFatalFlushWaitMs);
    // Whoever started the program from a terminal or a script sees why it ended.
    std::fprintf(stderr, "ERROR: %s\n", message.c_str());
    std::fflush(stderr);
    // A suppressed box changes nothing else: the process still ends below.
    if (!state().suppress_errors.load() && !state().unattended.load())
        show_box(MessageBoxKind::Error, "ERROR", message, false);
    // Without a handler, or when the handler returns, control falls through to abort, which keeps
    // the [[noreturn]] promise.
    if (FatalHandler handler = state().fatal_handler.get().load())
        handler();
    std::abort();
}

void Logger::exit_with_message(const std::string& message, int code) {
    std::fprintf(stderr, "ERROR: %s\n", message.c_str());
    std::fflush(stderr);
    if (!state().suppress_errors.load() && !state().unattended.load())
        app_services().show_message_box(MessageBoxKind::Error, "ERROR", message);
    // Unlike raise_error's abort, this is a normal exit: static objects are destroyed and the
    // caller's code is returned to the shell.
    std::exit(code);
}

void Logger::debug_display(const std::string& label, const std::string& value) {
    DebugDisplayCallback callback;
    {
        std::lock_guard<std::mutex> lock(state().callback_mutex);
        // Copied under the lock and called outside it, so a callback may replace itself through
        // set_debug_display_callback without deadlocking.
        callback = state().debug_display.get();
    }
    if (callback)
        callback(label + ": " + value);
}

void Logger::set_debug_display_callback(DebugDisplayCallback callback) {
    std::lock_guard<std::mutex> lock(state().callback_mutex);
    state().debug_display.get() = std::move(callback);
}

void Logger::set_channel_enabled(const std::string& channel, bool enabled) {
    std::unique_lock<std::shared_mutex> lock(state().channels_mutex);
    // The entry is stored before the flag is raised. A reader that sees the flag then waits for
    // the lock and finds the entry; one that still sees it down treats the channel as enabled.
    state().channels[channel] = enabled;
    state().any_channel_switch.store(true);
}

bool Logger::channel_enabled(const std::string& channel) {
    if (!state().any_channel_switch.load())
        return true;
    std::shared_lock<std::shared_mutex> lock(state().channels_mutex);
    auto it = state().channels.find(channel);
    return it == state().channels.end() || it->second;
}

void Logger::set_error_suppression(bool suppress_errors, bool supress_errors) {
    state().suppress_errors.store(suppress_errors);
    state().supress_errors.store(supress_errors);
}

void Logger::set_unattended(bool unattended) { state().unattended.store(unattended); }

void Logger::set_main_thread() { state().main_thread.store(std::this_thread::get_id()); }

void Logger::set_fatal_handler(FatalHandler handler) { state().fatal_handler.get().store(handler); }

// Hands the condition back so the caller can branch on it. A failure is an ordinary log line: no
// box, no flush, and the program goes on.
bool log_assert(bool condition, const std::string& text, const std::string& channel, SourceLocation location) {
    if (condition)
        return true;
    Logger::log("Assert Failed: " + text, channel, location);
    return false;
}

// Hooks are looked up at each use, but start_debug_system calls `start` when it runs, so a
// replacement installed later affects only the crash text.
void set_crash_reporter_hooks(const CrashReporterHooks& hooks) {
    std::lock_guard<std::mutex> lock(state().hooks_mutex);
    state().crash_hooks.get() = hooks;
}

void start_debug_system() {
    // Recorded before the rest so that a box shown during start-up already knows the window's
    // thread.
    Logger::set_main_thread();
    AppServices& app = app_services();
    std::string user_folder = app.user_folder();
    CrashReporterHooks hooks = crash_hooks();
    // The folder name is appended without a separator, so the user folder must end in one.
    if (hooks.start)
        hooks.start(user_folder + "logs", &on_write_crashlog);
    if (hooks.set_crash_text)
        hooks.set_crash_text("version: " + app.version_text());
    log_threads().start(user_folder);
    ruk_error_callback() = &RukErrCallback;
    ruk_fatal_callback() = [](const std::string& message) { Logger::raise_error(message); };
}

void on_write_crashlog(const std::string& path) {
    // Queued before stop(), which lets the file thread write it while finishing; after the stop
    // the log is closed.
    Logger::log("wrote crash log @ " + path, "errors");
    log_threads().stop();
}

// The location defaults to this function, so the logged file and line point here; the ruk file
// named in the message is what leads to the faulty text.
void RukErrCallback(const std::string& message) {
    const std::string& file = current_ruk_file();
    if (!file.empty())
        Logger::raise_error(message + " (in file: " + file + ")", "RukObject");
    else
        Logger::raise_error(message, "RukObject");
}

}  // namespace brennic
