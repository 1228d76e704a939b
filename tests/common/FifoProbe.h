// For tests of readers that must not block on a FIFO named like one of their files: opening a
// FIFO for reading waits for a writer. The call runs on another thread; when it has not
// returned after two seconds, the probe plays the writer once to free it, and reports the block.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace brennic::test {

// Makes a FIFO at `path`; false when it cannot.
inline bool make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// True when `call` returned without anyone opening the FIFO for writing.
template <class Call>
bool returns_without_a_writer(const std::string& fifo, Call call) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    done.get();
    return false;
}

}  // namespace brennic::test
