// An X server of a test's own, for tests that kill the display under a running program.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace brennic::test {

// Starts Xvfb on a free display: killing it takes no other program's window with it. Its
// display name, ":N", once it accepts connections; empty when it did not start.
inline std::string start_private_display(pid_t& server) {
    int ready[2];
    if (pipe(ready) != 0)
        return "";
    const std::string fd = std::to_string(ready[1]);
    server = fork();
    if (server == 0) {
        close(ready[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    char number[32] = {};
    const ssize_t n = server > 0 ? read(ready[0], number, sizeof number - 1) : -1;
    close(ready[0]);
    if (n <= 0)
        return "";
    return ":" + std::string(number, std::strcspn(number, "\n"));
}

}  // namespace brennic::test
