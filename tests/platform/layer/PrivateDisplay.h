// An X server of a test's own, for tests that kill the display under a running program.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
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
    // The server writes its number and the line's end as two writes, and dies when the second
    // finds the pipe closed: its display could then be another program's by the time a test
    // connects. So the whole line is read before the pipe is closed.
    char number[32] = {};
    size_t got = 0;
    while (server > 0 && got < sizeof number - 1 && std::memchr(number, '\n', got) == nullptr) {
        const ssize_t n = read(ready[0], number + got, sizeof number - 1 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(ready[0]);
    if (std::memchr(number, '\n', got) == nullptr)
        return "";
    return ":" + std::string(number, std::strcspn(number, "\n"));
}

}  // namespace brennic::test
