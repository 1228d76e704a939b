// Worker threads of one scene: work runs on a worker, its completion later on the main thread
// when the director drains the pool at the start of the scene's steps.
//
// Two ways in. `enqueue` hands over work whose completion comes at whichever drain finds it
// finished, so what it changes lands in a step that depends on the workers' timing: it suits
// presentation (particles), not rules. `parallel_for` splits work across the workers and the
// calling thread and returns when all of it is done, with random streams that depend only on
// the index: its result is the same with any number of workers, so battle logic uses it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace brennic {

struct Context;

class TaskPool {
public:
    struct Task {
        std::function<void()> work;
        std::function<void()> completion;
        int32_t marker = 0;  // -1 asks one worker to stop
        // The running context of the thread that queued it, which the work runs in.
        const Context* context = nullptr;
    };

    TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;
    ~TaskPool();

    // Adds `count` workers per call (four unless told otherwise).
    void start_workers(int count = 4);
    // Queues work for the workers; completion (may be empty) runs in run_completions. The work
    // runs in the caller's running context, as parallel_for's bodies do.
    void enqueue(std::function<void()> work, std::function<void()> completion = {});
    // Runs body(i) for every i in [0, count) on the workers and the calling thread, and returns
    // once every index has run. Each body(i) runs with thread_random and thread_visual_random
    // seeded from one draw of each of the caller's streams and from i, so its draws depend on i
    // alone; the caller's streams advance by one draw each, whatever count is. A body touches
    // only what belongs to its own index, and reads what nobody writes meanwhile. The first
    // exception a body throws is rethrown here once the other indexes are done or skipped.
    void parallel_for(int64_t count, const std::function<void(int64_t)>& body);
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
