// Log threads over two blocking lock-free queues.
#include "util/diagnostics/LogThreads.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <concurrentqueue/blockingconcurrentqueue.h>

namespace brennic {

namespace {

// How long a stop waits for each thread before leaving it behind.
constexpr auto kStopWait = std::chrono::seconds(3);

thread_local bool t_log_thread = false;

}  // namespace

struct LogThreads::State {
    // An empty text is never a log line; in the queues it is the stop marker.
    struct Item {
        std::string text;
        uint64_t flush_ticket = 0;
    };
    using Queue = moodycamel::BlockingConcurrentQueue<Item>;

    Queue file_queue;
    Queue console_queue;
    std::thread file_thread;
    std::thread console_thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> file_open{false};
    std::atomic<bool> started{false};
    std::atomic<uint64_t> next_ticket{0};
    std::atomic<bool> left_behind{false};

    // Held by start while it hands the new threads their std::thread objects. A thread that
    // fails at once goes through the crash path to stop, which reads those objects: each
    // thread takes this lock before its first step, so the hand-over is over by then.
    std::mutex handover;

    // Guards the finished flags and the flushed tickets; taken only on the slow paths
    // (thread end, flush acknowledgement), never to queue a line.
    std::mutex mutex;
    std::condition_variable changed;
    bool file_done = false;
    bool console_done = false;
    // Tickets are handed out in one order but lines of different producers leave the queue in
    // another, so a flushed ticket says nothing of lower ones. Every ticket up to `flushed_upto`
    // is flushed, and so is each one in `flushed_above`.
    uint64_t flushed_upto = 0;
    std::set<uint64_t> flushed_above;

    void acknowledge(uint64_t ticket) {
        if (ticket != flushed_upto + 1) {
            flushed_above.insert(ticket);
            return;
        }
        flushed_upto = ticket;
        for (auto it = flushed_above.begin(); it != flushed_above.end() && *it == flushed_upto + 1;) {
            flushed_upto = *it;
            it = flushed_above.erase(it);
        }
    }
    bool flushed(uint64_t ticket) const { return ticket <= flushed_upto || flushed_above.count(ticket) != 0; }

    void wait_for_handover() { std::lock_guard<std::mutex> lock(handover); }

    void mark_done(bool& flag) {
        std::lock_guard<std::mutex> lock(mutex);
        flag = true;
        changed.notify_all();
    }

    void file_main(std::string user_folder) {
        t_log_thread = true;
        wait_for_handover();
        // A folder that cannot be created is an unhandled error of this thread: the exception
        // escapes and ends the program through the crash path, as any other crash would.
        std::filesystem::create_directories(user_folder + "logs");
        std::ofstream out(user_folder + "logs/debug.log", std::ios::out | std::ios::trunc | std::ios::binary);
        if (out)
            file_open.store(true);
        while (file_open.load()) {
            Item item;
            file_queue.wait_dequeue(item);
            if (item.text.empty()) {
                if (stop.load())
                    break;
                continue;
            }
            out << item.text;
            if (item.flush_ticket != 0) {
                out.flush();
                std::lock_guard<std::mutex> lock(mutex);
                acknowledge(item.flush_ticket);
                changed.notify_all();
            }
        }
        out.close();
        mark_done(file_done);
    }

    void console_main() {
        t_log_thread = true;
        wait_for_handover();
        for (;;) {
            Item item;
            console_queue.wait_dequeue(item);
            if (item.text.empty()) {
                if (stop.load())
                    break;
                continue;
            }
            std::fputs(item.text.c_str(), stdout);
            std::fputc('\n', stdout);
        }
        mark_done(console_done);
    }

    void finish(std::thread& thread, const bool& done) {
        // A stop that races start (a crash on another thread) waits for the hand-over too.
        wait_for_handover();
        if (!thread.joinable())
            return;
        if (thread.get_id() == std::this_thread::get_id()) {
            left_behind.store(true);
            thread.detach();
            return;
        }
        bool finished;
        {
            std::unique_lock<std::mutex> lock(mutex);
            finished = changed.wait_for(lock, kStopWait, [&] { return done; });
        }
        if (finished) {
            thread.join();
        } else {
            left_behind.store(true);
            thread.detach();
        }
    }
};

LogThreads::LogThreads() : state_(std::make_unique<State>()) {}

LogThreads::~LogThreads() {
    stop();
    // A thread left behind by stop still refers to the state: leak it rather than free it
    // under that thread's feet.
    if (state_->left_behind.load())
        (void)state_.release();
}

void LogThreads::start(const std::string& user_folder) {
    if (state_->started.exchange(true))
        return;
    std::lock_guard<std::mutex> lock(state_->handover);
    state_->console_thread = std::thread([this] { state_->console_main(); });
    state_->file_thread = std::thread([this, user_folder] { state_->file_main(user_folder); });
}

void LogThreads::stop() {
    if (!state_->started.load() || state_->stop.exchange(true))
        return;
    state_->console_queue.enqueue(State::Item{});
    state_->file_queue.enqueue(State::Item{});
    state_->finish(state_->console_thread, state_->console_done);
    state_->finish(state_->file_thread, state_->file_done);
}

bool LogThreads::file_open() const { return state_->file_open.load(); }

bool LogThreads::stopped() const { return state_->stop.load(); }

uint64_t LogThreads::queue_file_line(std::string line, bool flush) {
    if (line.empty() || !state_->file_open.load())
        return 0;
    uint64_t ticket = flush ? state_->next_ticket.fetch_add(1) + 1 : 0;
    state_->file_queue.enqueue(State::Item{std::move(line), ticket});
    return flush ? ticket : 0;
}

void LogThreads::queue_console_line(std::string line) {
    if (!line.empty())
        state_->console_queue.enqueue(State::Item{std::move(line), 0});
}

bool LogThreads::wait_flushed(uint64_t ticket, int timeout_ms) {
    if (ticket == 0 || on_log_thread() || state_->stop.load())
        return false;
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                    [&] { return state_->flushed(ticket) || state_->file_done; });
}

bool LogThreads::on_log_thread() const { return t_log_thread; }

void LogThreads::prepare_fork() {
    if (!fork_spare_) fork_spare_ = std::make_unique<State>();
}

void LogThreads::forget_after_fork() {
    // The old state names threads that do not exist here; destroying it would wait for them.
    (void)state_.release();
    state_ = std::move(fork_spare_);
    t_log_thread = false;
}

LogThreads& log_threads() {
    // The instance itself is never destroyed, since destructors of other globals that run later
    // may still log; at exit only its threads are stopped.
    static LogThreads* instance = [] {
        auto* threads = new LogThreads();
        pthread_atfork([] { log_threads().prepare_fork(); }, nullptr, [] { log_threads().forget_after_fork(); });
        return threads;
    }();
    static struct StopAtExit {
        ~StopAtExit() { instance->stop(); }
    } stop_at_exit;
    return *instance;
}

}  // namespace brennic
