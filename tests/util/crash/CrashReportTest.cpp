// Crash reports written for real crashes in a forked child: a segmentation fault, a stack
// overflow, std::terminate and a fatal error raised through the logger; none at normal exit.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "util/core/AppServices.h"
#include "util/diagnostics/CrashReport.h"
#include "util/diagnostics/CrashReportSymbols.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

std::string crash_file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "crash_" + %Y-%m-%d-%H-%M-%S + ".txt": the default pattern with a local time stamp.
bool is_report_name(const std::string& name) {
    const std::string shape = "crash_dddd-dd-dd-dd-dd-dd.txt";
    if (name.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != shape[i]) return false;
    return true;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
}

fs::path g_callback_file;
void record_report_path(const std::string& path) {
    std::ofstream(g_callback_file, std::ios::app) << path << '\n';
}

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = brennic::test::temp_name("crash_reportXXXXXX");
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        logs_ = dir_ / "logs";
        g_callback_file = dir_ / "callback.txt";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs body in a child that has the crash reporter started; returns the wait status.
    int run_child(const std::function<void()>& body, bool start_reporter = true) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (start_reporter) start_crash_reporter(logs_.string(), &record_report_path);
            body();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    std::vector<fs::path> reports() const {
        std::vector<fs::path> found;
        if (!fs::exists(logs_)) return found;
        for (const auto& e : fs::directory_iterator(logs_))
            if (e.path().filename().string().rfind("crash_", 0) == 0) found.push_back(e.path());
        return found;
    }

    // The one report, its name checked against the pattern and against the callback's path.
    std::string only_report() {
        const std::vector<fs::path> found = reports();
        EXPECT_EQ(found.size(), 1u);
        if (found.size() != 1) return {};
        const std::string name = found[0].filename().string();
        EXPECT_TRUE(is_report_name(name)) << name;
        EXPECT_EQ(crash_file_text(g_callback_file), found[0].string() + "\n");
        return crash_file_text(found[0]);
    }

    fs::path dir_;
    fs::path logs_;
};

// Every stack line is "<index>> ..." with indexes counting from 0; no line feed after the last.
void expect_stack_lines(const std::vector<std::string>& lines, size_t first) {
    ASSERT_GT(lines.size(), first);
    for (size_t i = first; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(std::to_string(i - first) + "> ", 0), 0u) << lines[i];
}

bool mentions(const std::vector<std::string>& lines, const std::string& what) {
    for (const std::string& l : lines)
        if (l.find(what) != std::string::npos) return true;
    return false;
}

[[gnu::noinline]] void deliberate_segfault() {
    // A page with no access rights: a genuine fault, which the null-pointer sanitizer cannot
    // turn into a report of its own.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

TEST_F(CrashReportTest, SegfaultWritesReportHeadedByTheCrashText) {
    const int status = run_child([] {
        set_crash_text("version: 1.0.b20695");
        deliberate_segfault();
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string text = only_report();
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    const std::vector<std::string> lines = split_lines(text);
    EXPECT_EQ(lines[0], "version: 1.0.b20695");
    expect_stack_lines(lines, 1);
    // The faulting function is named although it is not exported.
    EXPECT_TRUE(mentions(lines, "deliberate_segfault()")) << text;
}

volatile int g_never = -1;

[[gnu::noinline]] int recurse_forever(int depth) {
    if (depth == g_never) return 0;
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return recurse_forever(depth + 1) + frame[0];
}

TEST_F(CrashReportTest, StackOverflowIsReported) {
    const int status = run_child([] {
        // A small stack keeps the unwinding of the overflowed stack short.
        rlimit limit{size_t{1} << 20, size_t{1} << 20};
        setrlimit(RLIMIT_STACK, &limit);
        recurse_forever(0);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::vector<std::string> lines = split_lines(only_report());
    expect_stack_lines(lines, 0);
    EXPECT_GT(lines.size(), 100u);
    EXPECT_TRUE(mentions(lines, "recurse_forever(int)"));
}

TEST_F(CrashReportTest, TerminateIsReportedOnceAndAborts) {
    const int status = run_child([] { std::terminate(); });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::vector<std::string> lines = split_lines(only_report());
    expect_stack_lines(lines, 0);
    EXPECT_TRUE(mentions(lines, "crash_signal_handler")) << lines.size();
}

// A second crash while the first report is pending (here: in the crash-log callback, on the
// watch thread) starts no second report; the process still ends by its signal.
void crash_in_callback(const std::string& path) {
    record_report_path(path);
    raise(SIGBUS);
}

TEST_F(CrashReportTest, CrashDuringReportStartsNoSecondReport) {
    const int status = run_child(
        [this] {
            start_crash_reporter(logs_.string(), &crash_in_callback);
            raise(SIGFPE);
        },
        false);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGBUS);
    EXPECT_EQ(reports().size(), 1u);
}

// Checked from an exit handler registered before the reporter's, so it runs after it.
void exit_with_state() { _exit(crash_state() == CrashState::Done ? 0 : 3); }

TEST_F(CrashReportTest, NormalExitWritesNothingAndEndsTheWatch) {
    const int status = run_child(
        [this] {
            std::atexit(&exit_with_state);
            start_crash_reporter(logs_.string(), &record_report_path);
            std::exit(0);
        },
        false);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(fs::exists(g_callback_file));
}

class FixedServices : public AppServices {
public:
    explicit FixedServices(std::string folder) : folder_(std::move(folder)) {}
    std::string version_text() const override { return "1.0.b20695"; }
    std::string user_folder() const override { return folder_; }

private:
    std::string folder_;
};

// The path the logger and the crash report meet on: a fatal error heads the report with the
// version and the message, and the debug log ends with where the report went.
TEST_F(CrashReportTest, FatalErrorHeadsTheReportAndClosesTheLog) {
    const int status = run_child(
        [this] {
            static FixedServices services(dir_.string() + "/");
            set_app_services(&services);
            set_crash_reporter_hooks({&start_crash_reporter, &set_crash_text});
            Logger::set_error_suppression(true, true);
            start_debug_system();
            // Lines logged before the log file is open are dropped; a real start-up is long
            // past that point when anything fails.
            for (int i = 0; i < 500 && !log_threads().file_open(); ++i) usleep(10000);
            Logger::raise_error("the ruk file is broken");
        },
        false);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::vector<fs::path> found = reports();
    ASSERT_EQ(found.size(), 1u);
    const std::vector<std::string> lines = split_lines(crash_file_text(found[0]));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "version: 1.0.b20695");
    EXPECT_EQ(lines[1], "error: the ruk file is broken");
    expect_stack_lines(lines, 2);
    const std::vector<std::string> log = split_lines(crash_file_text(logs_ / "debug.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("wrote crash log @ " + found[0].string()), std::string::npos) << log.back();
}

TEST_F(CrashReportTest, ReportPathCreatesTheFolder) {
    for (const std::string& folder : {(dir_ / "a" / "logs").string(), (dir_ / "b" / "logs").string() + "/"}) {
        set_crash_logs_folder(folder);
        const fs::path path = crash_report_path();
        EXPECT_TRUE(fs::is_directory(path.parent_path())) << path;
        EXPECT_EQ(fs::path(folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder), path.parent_path());
        EXPECT_TRUE(is_report_name(path.filename().string())) << path;
    }
    set_crash_logs_folder("");
}

TEST(CrashFrameFormat, FollowsTheLineLayout) {
    struct Case { CrashFrame frame; size_t index; const char* line; };
    const Case cases[] = {
        {{"Quillmoor", "brennic::Scene::cleanup()", 0x1a, nullptr}, 3, "3> Quillmoor!brennic::Scene::cleanup()+0x1A"},
        {{"libc.so.6", "abort", 0, nullptr}, 0, "0> libc.so.6!abort"},
        {{"libfoo.so", "", 0xbeef0, nullptr}, 12, "12> libfoo.so+0xBEEF0"},
        {{"", "", 0, reinterpret_cast<const void*>(0xdeadbeef)}, 7, "7> 0xDEADBEEF"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_crash_frame(c.index, c.frame), c.line);
}

}  // namespace
}  // namespace brennic
