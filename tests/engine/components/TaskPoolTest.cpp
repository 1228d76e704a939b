// The scene task pool: work on workers, completions on the draining thread, shutdown, and the
// parallel loop whose draws do not depend on the number of workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/ComponentSystem/TaskPool.h"
#include "util/core/Random.h"
#include "engine/components/TestComponents.h"

using brennic::TaskPool;

namespace {

void wait_for_finished(TaskPool& pool, int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pool.finished_count.load() < n && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The kernel's thread ids of this process.
std::set<int> thread_ids() {
    std::set<int> ids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(std::stoi(e.path().filename().string()));
    return ids;
}

// A thread's scheduler state (R running or runnable, S sleeping, ...) and its context switches,
// as the kernel counts them.
struct ThreadActivity {
    char state = '?';
    long long switches = -1;
};

ThreadActivity activity_of(int tid) {
    ThreadActivity a;
    const std::string base = "/proc/self/task/" + std::to_string(tid);
    std::ifstream stat(base + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    if (const size_t close = text.rfind(')'); close != std::string::npos && close + 2 < text.size())
        a.state = text[close + 2];
    std::ifstream status(base + "/status");
    long long total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos)
            total += std::stoll(line.substr(line.find(':') + 1));
    a.switches = total;
    return a;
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
    const std::set<int> before_start = thread_ids();
    pool.start_workers();
    std::vector<int> workers;
    for (int tid : thread_ids())
        if (!before_start.contains(tid))
            workers.push_back(tid);
    ASSERT_EQ(workers.size(), 4u);
    // Waiting means asleep in the kernel: every worker reaches the sleeping state, and while it
    // waits the kernel switches it in for nothing (a worker that polls or spins stays runnable
    // or keeps waking). The pause only gives such a worker the chance to show itself.
    bool all_asleep = false;
    for (int i = 0; i < 2000 && !all_asleep; ++i) {
        all_asleep = std::all_of(workers.begin(), workers.end(), [](int tid) { return activity_of(tid).state == 'S'; });
        if (!all_asleep)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(all_asleep) << "idle workers never went to sleep";
    std::vector<ThreadActivity> asleep;
    for (int tid : workers) asleep.push_back(activity_of(tid));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (size_t i = 0; i < workers.size(); ++i) {
        const ThreadActivity now = activity_of(workers[i]);
        EXPECT_EQ(now.state, 'S') << "worker " << i;
        EXPECT_EQ(now.switches, asleep[i].switches) << "worker " << i << " woke while there was no work";
    }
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

namespace {

brennic::Random seeded(uint64_t seed) {
    brennic::Random r(0, 0, 0, 0);
    return brennic::random_seed(r, seed);
}

// What every index drew, run on a pool with `workers` threads from the same caller streams.
std::vector<uint64_t> parallel_draws(int workers, int64_t count, brennic::Random* caller_after = nullptr) {
    TaskPool pool;
    if (workers > 0) pool.start_workers(workers);
    brennic::Random rules = seeded(5), visual = seeded(6);
    std::vector<uint64_t> drawn(static_cast<size_t>(count));
    {
        brennic::ScopedRandomStreams streams(rules, visual);
        pool.parallel_for(count, [&](int64_t i) {
            drawn[static_cast<size_t>(i)] = brennic::random_next(brennic::thread_random) ^
                                            (brennic::random_next(brennic::thread_visual_random) << 1);
        });
    }
    if (caller_after) *caller_after = rules;
    return drawn;
}

}  // namespace

// Each index draws from streams of its own, so the numbers depend on the index and never on
// which thread ran it or on how many threads there were.
TEST(TaskPool, ParallelForDrawsTheSameWithAnyNumberOfWorkers) {
    brennic::Random after;
    const std::vector<uint64_t> none = parallel_draws(0, 500, &after);
    EXPECT_EQ(parallel_draws(1, 500), none);
    EXPECT_EQ(parallel_draws(3, 500), none);
    EXPECT_EQ(parallel_draws(8, 500), none);
    EXPECT_EQ(std::set<uint64_t>(none.begin(), none.end()).size(), none.size()) << "no two indexes share a stream";
    brennic::Random expected = seeded(5);
    brennic::random_next(expected);
    EXPECT_EQ(after.s0, expected.s0) << "the caller's stream advances by one draw, whatever the count";
    EXPECT_EQ(parallel_draws(8, 1000)[0], none[0]) << "an index's draws do not depend on the count";
}

TEST(TaskPool, ParallelForRunsEveryIndexOnceAndRethrowsTheFirstFailure) {
    TaskPool pool;
    pool.start_workers(4);
    std::vector<std::atomic<int>> runs(1000);
    pool.parallel_for(1000, [&](int64_t i) { ++runs[static_cast<size_t>(i)]; });
    for (const auto& r : runs) ASSERT_EQ(r.load(), 1);
    pool.parallel_for(0, [](int64_t) { FAIL() << "nothing to run"; });

    std::atomic<int> ran{0};
    EXPECT_THROW(pool.parallel_for(200,
                                   [&](int64_t i) {
                                       ++ran;
                                       if (i == 17) throw std::runtime_error("index 17");
                                   }),
                 std::runtime_error);
    EXPECT_GE(ran.load(), 1);
    EXPECT_LE(ran.load(), 200);
    // The pool is still usable afterwards.
    std::atomic<int> again{0};
    pool.parallel_for(64, [&](int64_t) { ++again; });
    EXPECT_EQ(again.load(), 64);
}
