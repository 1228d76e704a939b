// The whole debug system in a child process: a fatal error ends in a crash report headed by the
// version and the message, and the debug log is closed with the report's path as its last line.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "util/core/AppServices.h"
#include "util/diagnostics/LogThreads.h"
#include "util/diagnostics/Logger.h"
#include "util/files/RukFileContext.h"
#include "util/ruk/RukError.h"
#include "common/TempFolder.h"

namespace brennic {
namespace {

class FolderServices : public AppServices {
public:
    std::string version_text() const override { return "1.0.b20695"; }
    std::string user_folder() const override { return std::string(std::getenv("QUILL_DEBUG_SYSTEM_DIR")) + "/"; }
    bool show_message_box(MessageBoxKind, const std::string&, const std::string&) override { return false; }
};

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void start_debug_system_for_test() {
    static FolderServices services;
    set_app_services(&services);
    Logger::set_error_suppression(true, true);
    start_debug_system();
    for (int i = 0; i < 400 && !log_threads().file_open(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void start_and_fail() {
    start_debug_system_for_test();
    Logger::log("line before the error");
    Logger::raise_error("the cat knocked the vase over");
}

void start_and_report_ruk_error() {
    start_debug_system_for_test();
    current_ruk_file() = "data/cats.ruk";
    report_ruk_error("RUK ERROR: expected a value");
}

// Runs body in a child process that sets up the debug system in a fresh folder; returns the folder.
// `message` is what the child must print on stderr as it dies.
std::filesystem::path die_in_folder(void (*body)(), const char* message) {
    // The child process runs this function again up to the death statement: it must find the
    // parent's folder rather than make its own.
    std::string pattern = brennic::test::temp_name("quill_debugsys_XXXXXX");
    if (const char* inherited = std::getenv("QUILL_DEBUG_SYSTEM_DIR"))
        pattern = inherited;
    else
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    setenv("QUILL_DEBUG_SYSTEM_DIR", pattern.c_str(), 1);
    EXPECT_DEATH(body(), message);
    unsetenv("QUILL_DEBUG_SYSTEM_DIR");
    return pattern;
}

std::filesystem::path find_report(const std::filesystem::path& logs) {
    for (const auto& entry : std::filesystem::directory_iterator(logs))
        if (entry.path().filename().string().rfind("crash_", 0) == 0)
            return entry.path();
    return {};
}

TEST(DebugSystemDeathTest, FatalErrorWritesReportAndClosesLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::path folder = die_in_folder(&start_and_fail, "ERROR: the cat knocked the vase over\n");
    std::filesystem::path logs = folder / "logs";
    std::filesystem::path report = find_report(logs);
    ASSERT_FALSE(report.empty()) << "no crash report in " << logs;
    std::string text = read_file(report);
    EXPECT_EQ(text.rfind("version: 1.0.b20695\nerror: the cat knocked the vase over\n", 0), 0u) << text;

    std::string log = read_file(logs / "debug.log");
    EXPECT_NE(log.find(";] line before the error\n"), std::string::npos) << log;
    EXPECT_NE(log.find(";] the cat knocked the vase over\n"), std::string::npos) << log;
    std::string last = "wrote crash log @ " + report.string() + "\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    std::filesystem::remove_all(folder);
}

TEST(DebugSystemDeathTest, RukErrorsBecomeFatalNamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::path folder = die_in_folder(&start_and_report_ruk_error,
                                                 "ERROR: RUK ERROR: expected a value \\(in file: data/cats.ruk\\)\n");
    std::filesystem::path report = find_report(folder / "logs");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(read_file(report).rfind("version: 1.0.b20695\nerror: RUK ERROR: expected a value (in file: data/cats.ruk)\n", 0),
              0u)
        << read_file(report);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brennic
