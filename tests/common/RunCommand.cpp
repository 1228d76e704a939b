// Runs a shell command from a test and collects its standard output.
#include "common/RunCommand.h"

#include <cstdio>

namespace brennic::test {

std::string run_command(const std::string& command, bool* exit_ok) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (exit_ok) *exit_ok = false;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = ::pclose(pipe);
    if (exit_ok) *exit_ok = status == 0;
    return out;
}

}  // namespace brennic::test
