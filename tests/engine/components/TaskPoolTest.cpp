// The scene task pool: work on workers, completions on the draining thread, shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/ComponentSystem/TaskPool.h"
#include "engine/components/TestComponents.h"

using brennic::TaskPool;

namespace {

void wait_for_finished(TaskPool& pool, int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pool.finished_count.load() < n && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST(TaskPool, DrainingAnIdlePoolCallsNothing) {
    TaskPool pool;
    pool.run_completions();
    EXPECT_EQ(pool.worker_count(), 0u);
    pool.shutdown();  // nothing to join
}

// Workers with nothing to do wait without running anything; they still wake for work that comes
// later (its completion runs once, on the drain) and for a shutdown.
TEST(TaskPool, IdleWorkersWaitThenWakeForWorkAndForShutdown) {
    TaskPool pool;
    pool.start_workers();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pool.finished_count.load(), 0);
    int completions = 0;
    pool.run_completions();
    EXPECT_EQ(completions, 0);
    std::atomic<bool> worked{false};
    pool.enqueue([&] { worked = true; }, [&] { ++completions; });
    wait_for_finished(pool, 1);
    EXPECT_TRUE(worked.load());
    EXPECT_EQ(completions, 0);
    pool.run_completions();
    pool.run_completions();
    EXPECT_EQ(completions, 1);
    const auto before = std::chrono::steady_clock::now();
    pool.shutdown();
    EXPECT_EQ(pool.worker_count(), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "idle workers woke for the stop";
}

TEST(TaskPool, WorkRunsOnWorkersAndCompletionsOnTheDrainingThread) {
    TaskPool pool;
    pool.start_workers();
    EXPECT_EQ(pool.worker_count(), 4u);
    const std::thread::id main_id = std::this_thread::get_id();
    std::atomic<int> work_on_main{0};
    int completions = 0;
    bool completion_off_main = false;
    constexpr int kTasks = 200;
    for (int i = 0; i < kTasks; ++i)
        pool.enqueue([&] { work_on_main += std::this_thread::get_id() == main_id; },
                     [&] {
                         ++completions;
                         completion_off_main |= std::this_thread::get_id() != main_id;
                     });
    wait_for_finished(pool, kTasks);
    EXPECT_EQ(completions, 0) << "nothing completes before the drain";
    pool.run_completions();
    EXPECT_EQ(completions, kTasks);
    EXPECT_EQ(work_on_main.load(), 0);
    EXPECT_FALSE(completion_off_main);
}

TEST(TaskPool, EmptyCompletionIsDroppedWithoutACall) {
    TaskPool pool;
    pool.start_workers();
    std::atomic<int> ran{0};
    pool.enqueue([&] { ++ran; });
    wait_for_finished(pool, 1);
    pool.run_completions();
    EXPECT_EQ(ran.load(), 1);
}

TEST(TaskPool, ShutdownJoinsEveryWorkerAndARestartWorks) {
    TaskPool pool;
    pool.start_workers();
    pool.start_workers();
    EXPECT_EQ(pool.worker_count(), 8u);
    pool.shutdown();
    EXPECT_EQ(pool.worker_count(), 0u);
    // Stop markers left over from the shutdown must not end the new workers.
    pool.start_workers();
    std::atomic<int> ran{0};
    for (int i = 0; i < 16; ++i) pool.enqueue([&] { ++ran; });
    wait_for_finished(pool, 16);
    EXPECT_EQ(ran.load(), 16);
}

TEST(TaskPool, DirectorDrainsCompletionsBeforeTheSceneStarts) {
    comp_test::journal().clear();
    brennic::Director d;
    brennic::Scene* s = d.CreateScene("S");
    s->task_pool.start_workers();
    s->task_pool.enqueue([] {}, [] { comp_test::journal().push_back("completion"); });
    wait_for_finished(s->task_pool, 1);
    auto* c = s->AddComponent<comp_test::Camera>(s->create_entity());
    c->tag = 1;
    d.update();
    ASSERT_GE(comp_test::journal().size(), 2u);
    EXPECT_EQ(comp_test::journal()[0], "completion");
    EXPECT_EQ(comp_test::journal()[1], "Camera#1.start");
}
