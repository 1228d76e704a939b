/*
 * Finds a tracer of the running process in the text of its status file and lets a content problem
 * through to the collector only while there is one. The answer is worked out anew at each report,
 * so a debugger attached or detached midway counts from the next report on.
 */
#include "game/rules/battlefield/DeveloperChecks.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace brennic::battlefield {

int64_t tracer_pid_of(std::string_view status_text) {
    constexpr std::string_view kKey = "TracerPid:";
    size_t at = 0;
    while (at < status_text.size()) {
        size_t end = status_text.find('\n', at);
        if (end == std::string_view::npos) end = status_text.size();
        std::string_view line = status_text.substr(at, end - at);
        // Steps past the newline; after a last line without one this lands beyond the size and
        // ends the loop.
        at = end + 1;
        if (line.substr(0, kKey.size()) != kKey) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        int64_t pid = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), pid);
        // Parsing stops at the first non-digit, so "TracerPid:\t1234" gives 1234; no digits or an
        // overflowing number counts as no tracer.
        if (error != std::errc() || pid < 0) return 0;
        (void)rest;
        return pid;
    }
    return 0;
}

bool debugger_attached() {
    if (debugger_attached_answer) return debugger_attached_answer();
    std::ifstream in("/proc/self/status", std::ios::binary);
    if (!in) return false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return tracer_pid_of(text) != 0;
}

void report_developer_problem(const std::string& category, const std::string& name) {
    // Only a collector makes the check worth the look at the process.
    if (report_problem && debugger_attached()) report_problem(category, name);
}

}  // namespace brennic::battlefield
