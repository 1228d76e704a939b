// The program's one logger: informational lines, warnings, fatal errors and assertions, each
// tagged with a channel and the caller's source location. Lines go to "logs/debug.log" in the
// user folder through the log threads; warnings and fatal errors may also show a message box.
// Game code never throws for its own errors: it logs and goes on, or raises a fatal error.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "util/diagnostics/SourceLocation.h"

namespace brennic {

class Logger {
public:
    using DebugDisplayCallback = std::function<void(const std::string&)>;
    using FatalHandler = void (*)();

    // channel "auto" derives the channel from the calling function's name (derive_log_channel).
    static void log(const std::string& message, const std::string& channel = "auto",
                    SourceLocation location = SourceLocation::current());
    static void log(const char* message, const std::string& channel = "auto",
                    SourceLocation location = SourceLocation::current());
    static void warning(const std::string& message, const std::string& channel = "auto",
                        SourceLocation location = SourceLocation::current());
    // A warning said the first time its text comes, for faults met at every use of what holds
    // them (a file read each time a song starts, a formula read by every character of a kind).
    static void warning_once(const std::string& message, const std::string& channel = "auto",
                             SourceLocation location = SourceLocation::current());
    [[noreturn]] static void raise_error(const std::string& message, const std::string& channel = "auto",
                                         SourceLocation location = SourceLocation::current());

    static void debug_display(const std::string& label, const std::string& value);
    static void set_debug_display_callback(DebugDisplayCallback callback);

    // Absent channels are enabled.
    static void set_channel_enabled(const std::string& channel, bool enabled);
    static bool channel_enabled(const std::string& channel);

    // The settings "suppress_errors" (fatal errors) and "supress_errors" (warnings, spelled so),
    // mirrored here by the application shell whenever the settings load or change: warnings and
    // errors may come from any thread and must not read the settings store unlocked.
    static void set_error_suppression(bool suppress_errors, bool supress_errors);

    // Nobody is at the screen (a script, a test machine): warnings and fatal errors print on
    // stderr and never wait in a message box. On when the environment variable
    // QUILL_UNATTENDED is set to anything but "" or "0", as tools/run-game.sh does.
    static void set_unattended(bool unattended);

    // For start-up failures that happen before there is a log or a crash report to write, such
    // as a user folder that cannot be written: prints the message on stderr, shows it in an
    // error box unless nobody is at the screen or errors are suppressed, and exits with `code`.
    [[noreturn]] static void exit_with_message(const std::string& message, int code);

    // The thread that owns the window; only it switches the screen mode around a message box.
    // start_debug_system records the calling thread.
    static void set_main_thread();

    // What ends the process after a fatal error has been logged and shown. The default raises
    // the abort signal, whose handler writes the crash report. Returning from it still aborts.
    static void set_fatal_handler(FatalHandler handler);
};

bool log_assert(bool condition, const std::string& text, const std::string& channel = "auto",
                SourceLocation location = SourceLocation::current());

// The channel of a function: the name of the class (or namespace) that qualifies it, taken from
// the compiler's full signature text; "general" for an unqualified function.
std::string derive_log_channel(std::string_view function_name);

// How the logger reaches the crash reporter; the program's own reporter is installed from the
// start, and tests replace it. Any member may be empty.
struct CrashReporterHooks {
    // Starts the crash watch, installs the crash handlers, and takes the logs folder and the
    // callback to run once a report is written.
    void (*start)(const std::string& logs_folder, void (*on_report_written)(const std::string& path)) = nullptr;
    // Replaces the text that heads a crash report.
    void (*set_crash_text)(const std::string& text) = nullptr;
};
void set_crash_reporter_hooks(const CrashReporterHooks& hooks);

// Starts the crash watch, the log threads and the ruk error callback; once, on the main thread,
// after the user folder is known (from the application services).
void start_debug_system();

// Called once a crash report is written: logs where it went, then closes the log.
void on_write_crashlog(const std::string& path);

// Every error of the ruk notation: fatal, naming the ruk file being decoded on this thread.
void RukErrCallback(const std::string& message);

}  // namespace brennic

#define BR_LOG(message) ::brennic::Logger::log((message))
#define BR_LOG_ON(message, channel) ::brennic::Logger::log((message), (channel))
#define BR_WARNING(message) ::brennic::Logger::warning((message))
#define BR_RAISE_ERROR(message) ::brennic::Logger::raise_error((message))
#define BR_ASSERT(condition, text) ::brennic::log_assert(static_cast<bool>(condition), (text))
