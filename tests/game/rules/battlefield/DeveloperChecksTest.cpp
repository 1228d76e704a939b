// The developer's checks of the content run only under a debugger: the tracer of the process is
// read from its status text, and a report goes to a collector only while one is attached.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/battlefield/DeveloperChecks.h"

namespace brennic::battlefield {
namespace {

TEST(DeveloperChecks, TheTracerIsReadFromTheStatusTextAndNobodyWhenItCannotBe) {
    struct Case {
        const char* text;
        int64_t tracer;
    };
    const Case cases[] = {
        {"Name:\tQuillmoor\nState:\tR (running)\nTracerPid:\t0\nUid:\t0\n", 0},
        {"Name:\tQuillmoor\nTracerPid:\t4242\nUid:\t0\n", 4242},
        {"TracerPid:\t17", 17},                       // the last line, without its end
        {"Name:\tQuillmoor\nUid:\t0\n", 0},           // no such line
        {"TracerPid:\tnobody\n", 0},                  // not a number
        {"TracerPid:\t-3\n", 0},
        {"XTracerPid:\t12\nTracerPidx:\t9\n", 0},     // only the key at a line's start counts
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tracer_pid_of(c.text), c.tracer) << c.text;

    // The kernel's own text of this process.
    std::ifstream in("/proc/self/status", std::ios::binary);
    ASSERT_TRUE(in) << "/proc/self/status";
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = text.find("\nTracerPid:");
    ASSERT_NE(at, std::string::npos);
    long long theirs = -1;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "\nTracerPid: %lld", &theirs), 1);
    EXPECT_EQ(tracer_pid_of(text), theirs);
    EXPECT_EQ(debugger_attached(), theirs != 0);
}

TEST(DeveloperChecks, AProblemIsReportedOnlyUnderADebuggerAndToACollector) {
    std::vector<std::pair<std::string, std::string>> heard;
    for (const bool attached : {false, true})
        for (const bool collected : {false, true}) {
            debugger_attached_answer = [attached] { return attached; };
            report_problem = nullptr;
            if (collected) report_problem = [&heard](const std::string& c, const std::string& n) { heard.emplace_back(c, n); };
            report_developer_problem("Default Spike Projectile", std::string(attached ? "a" : "-") + (collected ? "c" : "-"));
        }
    debugger_attached_answer = nullptr;
    report_problem = nullptr;
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::string>>{{"Default Spike Projectile", "ac"}}));
}

}  // namespace
}  // namespace brennic::battlefield
