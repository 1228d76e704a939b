// Worker threads of one scene: work runs on a worker, its completion later on the main thread
// when the director drains the pool at the start of the scene's steps.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace brennic {

class TaskPool {
public:
    struct Task {
        std::function<void()> work;
        std::function<void()> completion;
        int32_t marker = 0;  // -1 asks one worker to stop
    };

    TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;
    ~TaskPool();

    // Adds four workers per call.
    void start_workers();
    // Queues work for the workers; completion (may be empty) runs in run_completions.
    void enqueue(std::function<void()> work, std::function<void()> completion = {});
    // Main thread: runs every finished task's completion without blocking.
    void run_completions();
    // Stops and joins every worker; tasks still queued are dropped unrun.
    void shutdown();

    size_t worker_count() const { return workers.size(); }

    std::vector<std::thread> workers;
    std::atomic<bool> stop{false};
    std::atomic<int32_t> finished_count{0};

private:
    void worker_loop();
    struct Queues;
    std::unique_ptr<Queues> queues_;
};

}  // namespace brennic
