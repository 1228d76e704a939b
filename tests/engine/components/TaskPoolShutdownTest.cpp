// Shutting a task pool down while all four of its workers are busy: each ends after its current
// task, and the work still queued behind them is dropped without being run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/ComponentSystem/TaskPool.h"

namespace {

template <class Pred> bool wait_until(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(TaskPoolShutdown, BusyWorkersEndAfterTheirTaskAndQueuedWorkIsNotRun) {
    brennic::TaskPool pool;
    pool.start_workers();
    std::atomic<int> busy{0};
    std::atomic<bool> release{false};
    for (int i = 0; i < 4; ++i)
        pool.enqueue([&] {
            ++busy;
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    ASSERT_TRUE(wait_until([&] { return busy.load() == 4; })) << "every worker holds one task";

    std::atomic<int> late_runs{0};
    int late_completions = 0;
    for (int i = 0; i < 10; ++i) pool.enqueue([&] { ++late_runs; }, [&] { ++late_completions; });

    std::thread stopper([&] { pool.shutdown(); });
    ASSERT_TRUE(wait_until([&] { return pool.stop.load(); }));
    release = true;
    stopper.join();

    EXPECT_EQ(pool.worker_count(), 0u);
    EXPECT_EQ(late_runs.load(), 0);
    EXPECT_EQ(pool.finished_count.load(), 4);
    // The four tasks that did run still hand their (empty) completions to the drain.
    pool.run_completions();
    EXPECT_EQ(late_completions, 0);
}

}  // namespace
