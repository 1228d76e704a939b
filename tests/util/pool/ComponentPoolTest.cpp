// Block pools: growth arithmetic, generation words, free-list order and thread safety.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "util/memory/ComponentHandle.h"
#include "util/memory/ComponentPool.h"
#include "util/diagnostics/Logger.h"

using brennic::ComponentPool;

namespace {

bool four_k_pages() { return sysconf(_SC_PAGESIZE) == 4096; }

}  // namespace

// 232-byte blocks (224-byte objects) on 4 KiB pages: 17 whole blocks per page (3,944 bytes),
// the 18th block straddles the page boundary.
TEST(ComponentPool, FirstGrowthCutsSeventeenBlocksOfStride232) {
    if (!four_k_pages()) GTEST_SKIP() << "needs 4 KiB pages";
    ComponentPool pool(224, 8);
    void* first = pool.alloc();
    auto s = pool.stats();
    EXPECT_EQ(s.stride, 232);
    EXPECT_EQ(s.reservations, 1u);
    EXPECT_EQ(s.commits, 1u);
    EXPECT_EQ(s.commit_end - s.range_base, 4096);
    EXPECT_EQ(s.carve_next - s.range_base, 17 * 232);
    EXPECT_EQ(static_cast<char*>(first), s.range_base + 8);
    for (int i = 1; i < 17; ++i) {
        void* p = pool.alloc();
        EXPECT_EQ(static_cast<char*>(p), s.range_base + i * 232 + 8) << i;
    }
    EXPECT_EQ(pool.stats().commits, 1u) << "the next 16 allocations need no system call";
    void* eighteenth = pool.alloc();
    s = pool.stats();
    EXPECT_EQ(s.commits, 2u);
    EXPECT_EQ(s.reservations, 1u);
    EXPECT_EQ(static_cast<char*>(eighteenth), s.range_base + 3944 + 8);
    static_cast<char*>(eighteenth)[223] = 1;  // the block spans into the second page
}

TEST(ComponentPool, NewBlockGenerationIsZeroAndReleaseRaisesItByOne) {
    ComponentPool pool(40, 8);
    void* a = pool.alloc();
    EXPECT_EQ(ComponentPool::generation(a).load(), 0u);
    pool.release(a);
    EXPECT_EQ(ComponentPool::generation(a).load(), 1u);
    EXPECT_EQ(pool.alloc(), a) << "an allocation right after a release takes that block";
    EXPECT_EQ(ComponentPool::generation(a).load(), 1u) << "alloc leaves the word alone";
}

TEST(ComponentPool, ReleasingNullChangesNothing) {
    ComponentPool pool(40, 8);
    void* a = pool.alloc();
    const auto before = pool.stats();
    pool.release(nullptr);
    const auto after = pool.stats();
    EXPECT_EQ(before.free_head, after.free_head);
    EXPECT_EQ(before.unsorted, after.unsorted);
    pool.release(a);
}

TEST(ComponentPool, DescendingReleasesKeepTheListAscending) {
    ComponentPool pool(56, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(pool.alloc());
    // Drain what the first growth cut, so the list is empty before the releases.
    std::vector<void*> rest;
    while (pool.stats().free_head) rest.push_back(pool.alloc());
    pool.release(blocks[4]);
    EXPECT_TRUE(pool.stats().unsorted) << "a push onto an empty list sets the flag";
    // Clear it the only way there is, then push lower blocks: the flag must stay clear.
    ComponentPool::sort_free_lists();
    EXPECT_FALSE(pool.stats().unsorted);
    for (int i = 3; i >= 0; --i) pool.release(blocks[i]);
    EXPECT_FALSE(pool.stats().unsorted);
    void* out[8];
    ASSERT_EQ(pool.free_objects(out, 8), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], blocks[i]) << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pool.alloc(), blocks[i]) << "lowest address first";
    for (void* p : rest) pool.release(p);
}

TEST(ComponentPool, AscendingReleasesSetTheFlagAndSortRestoresOrder) {
    ComponentPool pool(56, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(pool.alloc());
    std::vector<void*> rest;
    while (pool.stats().free_head) rest.push_back(pool.alloc());
    for (void* p : blocks) {
        pool.release(p);
        EXPECT_TRUE(pool.stats().unsorted);
    }
    ComponentPool::sort_free_lists();
    EXPECT_FALSE(pool.stats().unsorted);
    void* out[8];
    ASSERT_EQ(pool.free_objects(out, 8), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], blocks[i]) << i;
    for (void* p : rest) pool.release(p);
}

TEST(ComponentPool, SortLeavesAPoolWithAnEmptyFreeListAlone) {
    ComponentPool pool(56, 8);
    void* a = pool.alloc();
    std::vector<void*> rest;
    while (pool.stats().free_head) rest.push_back(pool.alloc());
    pool.release(a);
    EXPECT_EQ(pool.alloc(), a);  // list empty again, flag still set
    ASSERT_TRUE(pool.stats().unsorted);
    ComponentPool::sort_free_lists();
    EXPECT_TRUE(pool.stats().unsorted);
    EXPECT_EQ(pool.stats().free_head, nullptr);
}

TEST(ComponentPool, OverAlignedObjectsKeepTheirAlignmentAndWordInFront) {
    ComponentPool pool(48, 16);
    EXPECT_EQ(pool.stats().stride % 16, 0);
    for (int i = 0; i < 200; ++i) {
        void* p = pool.alloc();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << i;
        EXPECT_EQ(ComponentPool::generation(p).load(), 0u);
    }
}

TEST(ComponentPool, EightThreadsShareOnePoolWithoutLosingOrDuplicatingBlocks) {
    ComponentPool pool(64, 8);
    constexpr int kThreads = 8, kRounds = 2000;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<void*> mine;
            for (int r = 0; r < kRounds; ++r) {
                void* p = pool.alloc();
                *static_cast<int*>(p) = t;
                mine.push_back(p);
                if (r % 3 == 2) {
                    pool.release(mine.back());
                    mine.pop_back();
                }
            }
            kept[t] = mine;
        });
    for (auto& th : threads) th.join();
    std::set<void*> all;
    for (auto& v : kept)
        for (void* p : v) EXPECT_TRUE(all.insert(p).second) << "block handed out twice";
    std::set<void*> free_set;
    // Every free block is distinct from every live one.
    std::vector<void*> frees(100000);
    const size_t n = pool.free_objects(frees.data(), frees.size());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(all.count(frees[i]), 0u);
        EXPECT_TRUE(free_set.insert(frees[i]).second);
    }
}

// The sort's emptiness and order test runs under each pool's lock; ThreadSanitizer builds
// report a race here if it does not.
TEST(ComponentPool, SortingWhileOtherThreadsReleaseKeepsEveryBlock) {
    ComponentPool pool(32, 8);
    constexpr int kThreads = 4, kRounds = 3000;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    std::vector<std::vector<void*>> kept(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                void* p = pool.alloc();
                if (r % 2) pool.release(p);
                else kept[t].push_back(p);
            }
        });
    std::thread sorter([&] {
        while (!done) ComponentPool::sort_free_lists();
    });
    for (auto& th : threads) th.join();
    done = true;
    sorter.join();
    std::set<void*> live;
    for (auto& v : kept)
        for (void* p : v) EXPECT_TRUE(live.insert(p).second);
    std::vector<void*> frees(100000);
    const size_t n = pool.free_objects(frees.data(), frees.size());
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(live.count(frees[i]), 0u);
}

// The pool's lock alone keeps a plain counter whole: with a lost exclusion, two threads read the
// same value and one increment vanishes. Four threads and a short hold make the waiting path run.
TEST(PoolLock, ThreadsTakingItInTurnLoseNoUpdate) {
    brennic::PoolLock lock;
    constexpr int kThreads = 4, kRounds = 200000;
    volatile int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int r = 0; r < kRounds; ++r) {
                lock.lock();
                counter = counter + 1;
                lock.unlock();
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
}

// A refused reservation must end the program through the logger's fatal error, never carve
// blocks from a null range.
TEST(ComponentPoolDeathTest, RefusedReservationIsFatal) {
    EXPECT_EXIT(
        {
            brennic::Logger::set_fatal_handler([] { std::_Exit(3); });
            ComponentPool pool(64, 8, int64_t{1} << 62);
            pool.alloc();
        },
        ::testing::ExitedWithCode(3), "");
}
