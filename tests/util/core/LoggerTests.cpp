// Logger: channel derivation, the lines in "logs/debug.log", boxes, suppression and the fatal path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "util/core/AppServices.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"
#include "util/files/RukFileContext.h"
#include "common/TempFolder.h"

// Outside every namespace, so its compiler name has no "::" before the parameter list.
static void log_from_unqualified_function() { brennic::Logger::log("general-channel line"); }

namespace brennic {
namespace {

struct ChannelCase {
    const char* function;
    const char* channel;
};

// Function names as the compiler spells them in a source location.
const ChannelCase kChannelCases[] = {
    {"void brennic::StringsDatabase::set_language(const std::string&)", "StringsDatabase"},
    {"void free_function()", "general"},
    {"int Foo::bar(int)", "int Foo"},
    {"void brennic::Foo::bar() const", "Foo"},
    {"void a::b::c::d(std::function<void(int)>)", "c"},
    {"void ns::f(std::function<void(int)>)", "void ns"},
    {"", "general"},
    {"main", "general"},
    {"x::y", "x"},
};

TEST(LoggerChannel, DerivesChannelFromFunctionName) {
    for (const auto& c : kChannelCases)
        EXPECT_EQ(derive_log_channel(c.function), c.channel) << c.function;
}

class FakeServices : public AppServices {
public:
    std::string version_text() const override { return "9.9.b1"; }
    std::string user_folder() const override { return folder; }
    int screen_mode() const override { return mode; }
    void set_screen_mode(int m) override { mode = m; }
    void refresh_window() override { ++refreshes; }
    bool show_message_box(MessageBoxKind kind, const std::string& title, const std::string& text) override {
        std::lock_guard<std::mutex> lock(mutex);
        boxes.push_back({kind, title, text, mode});
        return true;
    }

    struct Box {
        MessageBoxKind kind;
        std::string title;
        std::string text;
        int mode_while_shown;
    };
    std::string folder;
    int mode = 0;
    int refreshes = 0;
    std::mutex mutex;
    std::vector<Box> boxes;
};

std::string read_log_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string make_temp_folder(const char* tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("quill_") + tag + "_XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    EXPECT_NE(made, nullptr);
    return std::string(made) + "/";
}

FakeServices& services() {
    static FakeServices instance;
    return instance;
}

// The log threads run once per process, so every test shares one log file and looks for its
// own unique markers. The services are installed again by every test: the process hooks go back
// to their defaults after each one.
const std::string& log_path() {
    set_app_services(&services());
    static const std::string path = [] {
        services().folder = make_temp_folder("log");
        Logger::set_main_thread();
        log_threads().start(services().folder);
        for (int i = 0; i < 200 && !log_threads().file_open(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return services().folder + "logs/debug.log";
    }();
    return path;
}

// A warning flushes the file, and the queue keeps one thread's order: once the barrier's line is
// on disk, every line logged before it is too.
std::string flushed_log(const std::string& barrier) {
    Logger::set_error_suppression(false, true);
    Logger::warning(barrier, "barrier");
    for (int i = 0; i < 400; ++i) {
        std::string text = read_log_file(log_path());
        if (text.find(barrier) != std::string::npos)
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "warning was not flushed to the log file";
    return read_log_file(log_path());
}

TEST(Logger, WritesLineWithFileAndLinePrefix) {
    ASSERT_FALSE(log_path().empty());
    ASSERT_TRUE(log_threads().file_open());
    unsigned line = __LINE__ + 1;
    Logger::log("prefix-check message");
    std::string text = flushed_log("barrier-prefix");
    std::string expected = std::string("[file: ") + __FILE__ + "; line: " + std::to_string(line) +
                           ";] prefix-check message\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(Logger, EmptyMessageAndDisabledChannelWriteNothing) {
    log_path();
    Logger::log("", "empty-channel");
    Logger::set_channel_enabled("Profiler", false);
    Logger::log("profiler-off line", "Profiler");
    Logger::log("empty-channel line", "");
    Logger::set_channel_enabled("Profiler", true);
    Logger::log("profiler-on line", "Profiler");
    std::string text = flushed_log("barrier-channels");
    EXPECT_EQ(text.find("profiler-off line"), std::string::npos);
    EXPECT_NE(text.find("profiler-on line"), std::string::npos);
    EXPECT_NE(text.find("empty-channel line"), std::string::npos);
    EXPECT_EQ(text.find(";] \n"), std::string::npos);
}

TEST(Logger, AutoChannelOfUnqualifiedFunctionIsGeneral) {
    log_path();
    Logger::set_channel_enabled("general", false);
    log_from_unqualified_function();
    Logger::set_channel_enabled("general", true);
    std::string text = flushed_log("barrier-general");
    EXPECT_EQ(text.find("general-channel line"), std::string::npos);
}

TEST(Logger, LogAssertLogsOnlyFailures) {
    log_path();
    EXPECT_TRUE(log_assert(true, "holds-condition"));
    EXPECT_FALSE(log_assert(false, "broken-condition"));
    std::string text = flushed_log("barrier-assert");
    EXPECT_EQ(text.find("holds-condition"), std::string::npos);
    EXPECT_NE(text.find(";] Assert Failed: broken-condition\n"), std::string::npos);
}

TEST(Logger, WarningBoxFollowsItsOwnSuppressFlag) {
    log_path();
    services().boxes.clear();
    Logger::set_error_suppression(false, true);
    Logger::warning("quiet warning");
    EXPECT_TRUE(services().boxes.empty());
    // "suppress_errors" belongs to fatal errors and does not silence warnings.
    Logger::set_error_suppression(true, false);
    Logger::warning("loud warning");
    ASSERT_EQ(services().boxes.size(), 1u);
    EXPECT_EQ(services().boxes[0].kind, MessageBoxKind::Warning);
    EXPECT_EQ(services().boxes[0].title, "WARNING");
    EXPECT_EQ(services().boxes[0].text, "loud warning");
    Logger::set_error_suppression(false, false);
}

TEST(Logger, WarningInBorderlessModeRestoresBorderless) {
    log_path();
    services().boxes.clear();
    services().mode = 2;
    services().refreshes = 0;
    Logger::set_error_suppression(false, false);
    Logger::warning("borderless warning");
    ASSERT_EQ(services().boxes.size(), 1u);
    EXPECT_EQ(services().boxes[0].mode_while_shown, 0);
    EXPECT_EQ(services().mode, 2);
    EXPECT_EQ(services().refreshes, 2);

    // Another thread shows its box but leaves the window to the main thread.
    std::thread([] { Logger::warning("worker warning"); }).join();
    ASSERT_EQ(services().boxes.size(), 2u);
    EXPECT_EQ(services().boxes[1].mode_while_shown, 2);
    EXPECT_EQ(services().refreshes, 2);
    services().mode = 0;
}

TEST(Logger, LinesOfManyThreadsAllArriveInEachThreadsOrder) {
    log_path();
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Logger::log("mt-" + std::to_string(t) + "-" + std::to_string(i) + "#");
        });
    for (auto& thread : threads)
        thread.join();
    // Lines of different producers may be taken after a later barrier, so flush until all are in.
    std::string text;
    for (int round = 0; round < 50; ++round) {
        text = flushed_log("barrier-mt-" + std::to_string(round));
        if (text.find("mt-3-199#") != std::string::npos && text.find("mt-0-199#") != std::string::npos &&
            text.find("mt-1-199#") != std::string::npos && text.find("mt-2-199#") != std::string::npos)
            break;
    }
    for (int t = 0; t < kThreads; ++t) {
        size_t previous = 0;
        for (int i = 0; i < kLines; ++i) {
            size_t at = text.find("mt-" + std::to_string(t) + "-" + std::to_string(i) + "#");
            ASSERT_NE(at, std::string::npos) << t << " " << i;
            ASSERT_GE(at, previous) << t << " " << i;
            previous = at;
        }
    }
}

TEST(Logger, DebugDisplayJoinsLabelAndValue) {
    std::string seen;
    Logger::debug_display("fps", "60");
    Logger::set_debug_display_callback([&](const std::string& text) { seen = text; });
    Logger::debug_display("fps", "60");
    Logger::set_debug_display_callback(nullptr);
    EXPECT_EQ(seen, "fps: 60");
}

// The fatal path in a child process: the crash text the reporter would head its report with,
// and whether the error line was on disk before the process ended.
std::string g_crash_text;
void record_crash_text(const std::string& text) { g_crash_text = text; }
void report_and_exit() {
    std::string text = read_log_file(log_path());
    bool on_disk = text.find(";] fatal-marker") != std::string::npos;
    std::fprintf(stderr, "crash text <%s> on disk %d boxes %zu\n", g_crash_text.c_str(), on_disk ? 1 : 0,
                 services().boxes.size());
    std::fflush(stderr);
    _exit(7);
}

void raise_fatal(bool suppressed, bool warnings_suppressed = false) {
    log_path();
    CrashReporterHooks hooks;
    hooks.set_crash_text = &record_crash_text;
    set_crash_reporter_hooks(hooks);
    Logger::set_fatal_handler(&report_and_exit);
    Logger::set_error_suppression(suppressed, warnings_suppressed);
    services().boxes.clear();
    Logger::raise_error("fatal-marker");
}

TEST(LoggerDeathTest, RaiseErrorSetsCrashTextFlushesAndEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(raise_fatal(true), testing::ExitedWithCode(7),
                "crash text <version: 9.9.b1\nerror: fatal-marker> on disk 1 boxes 0");
    EXPECT_EXIT(raise_fatal(false), testing::ExitedWithCode(7), "on disk 1 boxes 1");
    // "supress_errors" belongs to warnings: a fatal error still shows its box.
    EXPECT_EXIT(raise_fatal(false, true), testing::ExitedWithCode(7), "on disk 1 boxes 1");
}

// Nobody is at the screen: the error prints on stderr and the process ends without a box, even
// with boxes allowed by the settings.
TEST(LoggerDeathTest, UnattendedRaiseErrorPrintsAndShowsNoBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto unattended_fatal = [] {
        Logger::set_unattended(true);
        raise_fatal(false);
    };
    EXPECT_EXIT(unattended_fatal(), testing::ExitedWithCode(7), "ERROR: fatal-marker\n.*on disk 1 boxes 0");
}

TEST(Logger, UnattendedWarningPrintsAndShowsNoBox) {
    log_path();
    Logger::set_error_suppression(false, false);
    services().boxes.clear();
    Logger::set_unattended(true);
    testing::internal::CaptureStderr();
    Logger::warning("no-one-here warning");
    const std::string err = testing::internal::GetCapturedStderr();
    Logger::set_unattended(false);
    Logger::set_error_suppression(true, true);
    EXPECT_EQ(err, "WARNING: no-one-here warning\n");
    EXPECT_TRUE(services().boxes.empty());
    EXPECT_NE(flushed_log("barrier-unattended").find(";] no-one-here warning\n"), std::string::npos);
}

TEST(LoggerDeathTest, RaiseErrorWithoutHandlerAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Logger::set_error_suppression(true, true);
            Logger::raise_error("no handler");
        },
        "ERROR: no handler\n");
}

TEST(LoggerDeathTest, RukErrorsAreFatalAndNameTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [](const char* file) {
        log_path();
        CrashReporterHooks hooks;
        hooks.set_crash_text = &record_crash_text;
        set_crash_reporter_hooks(hooks);
        Logger::set_fatal_handler(&report_and_exit);
        Logger::set_error_suppression(true, true);
        current_ruk_file() = file;
        RukErrCallback("RUK ERROR: bad key");
    };
    EXPECT_EXIT(run("data/cats.ruk"), testing::ExitedWithCode(7),
                "error: RUK ERROR: bad key \\(in file: data/cats.ruk\\)>");
    EXPECT_EXIT(run(""), testing::ExitedWithCode(7), "error: RUK ERROR: bad key>");
}

// The crash reporter's callback closes the log: the file then ends with where the report went.
void write_crashlog_and_check() {
    log_path();
    Logger::log("before-crash line");
    on_write_crashlog("/tmp/crash_x.txt");
    Logger::log("after-stop line");
    std::string text = read_log_file(log_path());
    size_t last_line = text.rfind('\n', text.size() - 2);
    std::string tail = text.substr(last_line + 1);
    bool before = text.find("before-crash line") != std::string::npos;
    std::fprintf(stderr, "before %d tail <%s>\n", before ? 1 : 0, tail.c_str());
    std::fflush(stderr);
    _exit(4);
}

TEST(LoggerDeathTest, CrashLogCallbackEndsAndClosesTheLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(write_crashlog_and_check(), testing::ExitedWithCode(4),
                "before 1 tail <\\[file: [^;]*Logger.cpp; line: [0-9]+;\\] wrote crash log @ /tmp/crash_x.txt\n>");
}

// A log file that cannot be opened turns file logging off for the run: lines are dropped before
// they are queued, nothing is reported, and the threads still stop promptly.
TEST(LogThreadsFile, UnopenableLogFileDropsLinesQuietly) {
    const std::string folder = make_temp_folder("nolog");
    std::filesystem::create_directories(folder + "logs/debug.log");
    LogThreads threads;
    threads.start(folder);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(threads.file_open());
    EXPECT_EQ(threads.queue_file_line("dropped line\n", true), 0u);
    const auto started = std::chrono::steady_clock::now();
    threads.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "logs/debug.log"));
    std::filesystem::remove_all(folder);
}

// Tickets are handed out in one order, but the queue gives lines of different threads back in
// another: a wait must end only once its own line is on disk, not when a later ticket is.
TEST(LogThreadsFile, FlushWaitEndsOnlyOnceItsOwnLineIsOnDisk) {
    const std::string folder = make_temp_folder("flushwait");
    LogThreads threads;
    threads.start(folder);
    for (int i = 0; i < 400 && !threads.file_open(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(threads.file_open());
    constexpr int kThreads = 8, kLines = 150;
    std::atomic<int> early{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                for (int k = 0; k < 8; ++k)
                    threads.queue_file_line("noise-" + std::to_string(t) + "\n", false);
                const std::string marker = "flushed-" + std::to_string(t) + "-" + std::to_string(i) + "#";
                const uint64_t ticket = threads.queue_file_line(marker + "\n", true);
                if (!threads.wait_flushed(ticket, 10000) ||
                    read_log_file(folder + "logs/debug.log").find(marker) == std::string::npos)
                    early.fetch_add(1);
            }
        });
    for (auto& p : producers)
        p.join();
    threads.stop();
    EXPECT_EQ(early.load(), 0) << "waits that ended before their line was written";
    std::filesystem::remove_all(folder);
}

// A log thread that crashes waits for its crash report, and the report's callback stops the log
// threads: that stop must come back instead of waiting for the crashed thread forever.
void crash_on_log_thread() {
    std::set_terminate([] {
        std::thread reporter([] { on_write_crashlog("crash.txt"); });
        reporter.join();
        std::fprintf(stderr, "stop returned\n");
        std::fflush(stderr);
        _exit(3);
    });
    std::string path = brennic::test::temp_name("quill_notdir_XXXXXX");
    int fd = mkstemp(path.data());
    if (fd >= 0)
        close(fd);
    // A regular file where the user folder should be: creating "logs" below it fails.
    log_threads().start(std::string(path) + "/");
    std::this_thread::sleep_for(std::chrono::seconds(30));
    std::fprintf(stderr, "no crash\n");
    _exit(0);
}

// The stop runs on a thread of the crash path while start may still be handing the threads
// their objects: a race that ends well in most runs. Under ThreadSanitizer the child stops at
// the first race it sees (the parent's settings reach the child through the environment), so
// a stop that reads the thread objects unguarded fails here instead of passing with a report.
TEST(LoggerDeathTest, StopAfterCrashOnLogThreadDoesNotDeadlock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* tsan = std::getenv("TSAN_OPTIONS");
    const std::string saved = tsan ? tsan : "";
    setenv("TSAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "halt_on_error=1:exitcode=66").c_str(), 1);
    EXPECT_EXIT(crash_on_log_thread(), testing::ExitedWithCode(3), "stop returned");
    if (tsan)
        setenv("TSAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("TSAN_OPTIONS");
}

}  // namespace
}  // namespace brennic
