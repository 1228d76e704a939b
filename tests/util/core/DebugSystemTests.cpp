// The whole debug system in a child process: a fatal error ends in a crash report headed by the
// version and the message, and the debug log is closed with the report's path as its last line.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "util/AppServices.h"
#include "util/LogThreads.h"
#include "util/Logger.h"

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

void start_and_fail() {
    static FolderServices services;
    set_app_services(&services);
    Logger::set_error_suppression(true, true);
    start_debug_system();
    for (int i = 0; i < 400 && !log_threads().file_open(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Logger::log("line before the error");
    Logger::raise_error("the cat knocked the vase over");
}

TEST(DebugSystemDeathTest, FatalErrorWritesReportAndClosesLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this body again up to the death statement: it must find the
    // parent's folder rather than make its own.
    char pattern[] = "/tmp/quill_debugsys_XXXXXX";
    if (const char* inherited = std::getenv("QUILL_DEBUG_SYSTEM_DIR"))
        std::snprintf(pattern, sizeof pattern, "%s", inherited);
    else
        ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("QUILL_DEBUG_SYSTEM_DIR", pattern, 1);
    EXPECT_DEATH(start_and_fail(), "");
    unsetenv("QUILL_DEBUG_SYSTEM_DIR");

    std::filesystem::path logs = std::filesystem::path(pattern) / "logs";
    std::filesystem::path report;
    for (const auto& entry : std::filesystem::directory_iterator(logs))
        if (entry.path().filename().string().rfind("crash_", 0) == 0)
            report = entry.path();
    ASSERT_FALSE(report.empty()) << "no crash report in " << logs;
    std::string text = read_file(report);
    EXPECT_EQ(text.rfind("version: 1.0.b20695\nerror: the cat knocked the vase over\n", 0), 0u) << text;

    std::string log = read_file(logs / "debug.log");
    EXPECT_NE(log.find(";] line before the error\n"), std::string::npos) << log;
    EXPECT_NE(log.find(";] the cat knocked the vase over\n"), std::string::npos) << log;
    std::string last = "wrote crash log @ " + report.string() + "\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace brennic
