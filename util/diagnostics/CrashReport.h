// Crash reports. When the program crashes (a fatal signal: segmentation fault, bus error,
// arithmetic fault, illegal instruction or abort; std::terminate; a fatal error, which aborts), the
// crashing thread captures its stack and waits while the crash watch thread writes a report named
// after the local time into the logs folder, then calls the crash-log callback. At most one report
// per process. Signal handlers run on an alternate stack, so a stack overflow is reported too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brennic {

enum class CrashState : int32_t { Idle = 0, Pending = 1, Done = 2, Shutdown = 3 };

// The report's file name: "{timestamp}" becomes the local time as %Y-%m-%d-%H-%M-%S.
inline constexpr std::string_view kCrashReportNamePattern = "crash_{timestamp}.txt";

using CrashLogCallback = void (*)(const std::string& path);

// Everything start_debug_system needs, in one call (the form of CrashReporterHooks::start): sets
// the logs folder and the callback, starts the watch thread, installs the handlers and registers
// crash_watch_shutdown to run at normal exit. Once per process, on the main thread.
void start_crash_reporter(const std::string& logs_folder, CrashLogCallback on_report_written);

void set_crash_logs_folder(const std::string& folder);
void set_crash_log_callback(CrashLogCallback callback);
void start_crash_watch();
// Signal handlers (on an alternate stack for the calling thread), the terminate handler, and the
// exit handler. Also warms up the stack capture, which must not load libraries inside a handler.
void install_crash_handlers();
// Gives the calling thread an alternate signal stack of its own, so that a stack overflow on it
// still reaches the handler. install_crash_handlers does this for the thread that calls it.
bool install_crash_signal_stack();

// Replaces the text that heads the report; only while no crash has begun.
void set_crash_text(const std::string& text);
// On the crashing thread: captures its stack, wakes the watch thread and waits for the report.
// Returns at once when a crash was already reported, the program is exiting, or no watch runs.
void report_crash();
// The terminate handler: report, then abort.
[[noreturn]] void crash_signal_handler();
// At normal exit: lets the watch thread end without a report and joins it.
void crash_watch_shutdown();
// The path of a new report; creates the logs folder when missing (failures are ignored).
std::string crash_report_path();
CrashState crash_state();

}  // namespace brennic
