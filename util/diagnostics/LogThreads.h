// The two background threads of the logger: the file thread appends queued lines to
// "logs/debug.log" in the user folder, the console thread prints its own queue. Producers
// never lock or touch the file; they queue a text and wake the consumer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace brennic {

class LogThreads {
public:
    LogThreads();
    ~LogThreads();
    LogThreads(const LogThreads&) = delete;
    LogThreads& operator=(const LogThreads&) = delete;

    // Starts the console thread, then the file thread, which creates "<user_folder>logs/" and
    // opens "debug.log" there. Lines are accepted once the file is open.
    void start(const std::string& user_folder);

    // Tells both threads to finish and waits for them. A thread that does not finish in time
    // (for instance one that crashed and is waiting for its crash report, which is what calls
    // this) is left behind rather than waited for; the process is ending anyway.
    void stop();

    bool file_open() const;
    bool stopped() const;

    // Queues one line. With flush set, the file is flushed after the line is written; the
    // returned ticket can be passed to wait_flushed. Returns 0 when the line was dropped.
    uint64_t queue_file_line(std::string line, bool flush);
    void queue_console_line(std::string line);

    // Waits until the file thread has flushed the line of the given ticket, at most timeout_ms.
    // Returns at once on the file thread itself, which could never see its own flush.
    bool wait_flushed(uint64_t ticket, int timeout_ms);

    bool on_log_thread() const;

    // Before a fork, in the parent: readies the state the child will start from.
    void prepare_fork();
    // In the child of a fork, where none of the parent's threads run: forgets them and what
    // they had queued, so that the child logs once it starts threads of its own.
    void forget_after_fork();

private:
    struct State;
    std::unique_ptr<State> state_;
    // Made before each fork that finds none: the child must not allocate, since another thread
    // of the parent may have held the allocator's lock at the fork, and nothing in the child
    // would ever release it.
    std::unique_ptr<State> fork_spare_;
};

// The program's one instance.
LogThreads& log_threads();

}  // namespace brennic
