// Block pools: growth arithmetic, generation words, free-list order and thread safety.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "util/memory/ComponentHandle.h"
#include "util/memory/ComponentPool.h"
#include "util/diagnostics/Logger.h"

using brennic::ComponentPool;

namespace {

bool four_k_pages() { return sysconf(_SC_PAGESIZE) == 4096; }

// One thread that stays alive between steps: run() hands it a step and waits until it is done,
// so a test can leave blocks with a live thread and look at the pool meanwhile.
class StepThread {
public:
    StepThread() : thread_([this] { loop(); }) {}
    ~StepThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void run(std::function<void()> step) {
        std::unique_lock lock(mutex_);
        steps_.push_back(std::move(step));
        wake_.notify_all();
        wake_.wait(lock, [&] { return steps_.empty() && !running_; });
    }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !steps_.empty(); });
            if (steps_.empty()) return;
            std::function<void()> step = std::move(steps_.front());
            steps_.pop_front();
            running_ = true;
            lock.unlock();
            step();
            lock.lock();
            running_ = false;
            wake_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> steps_;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// Takes every block the pool has free, so that what is released next is all the list holds.
std::vector<void*> drain(ComponentPool& pool) {
    std::vector<void*> taken;
    while (pool.stats().free_head) taken.push_back(pool.alloc());
    return taken;
}

std::vector<void*> free_list(ComponentPool& pool) {
    std::vector<void*> out(4096);
    out.resize(pool.free_objects(out.data(), out.size()));
    return out;
}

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

// The same through a thread's own list and past its bound, where the list goes back onto the
// pool's: the order and the flag are those of one list.
TEST(ComponentPool, DescendingReleasesOfManyBlocksKeepOneAscendingList) {
    for (const int count : {5, 32, 33, 34, 100}) {
        SCOPED_TRACE(count);
        ComponentPool pool(56, 8);
        std::vector<void*> blocks;
        for (int i = 0; i < count; ++i) blocks.push_back(pool.alloc());
        std::vector<void*> rest = drain(pool);
        pool.release(blocks.back());
        ComponentPool::sort_free_lists();
        for (int i = count - 2; i >= 0; --i) pool.release(blocks[i]);
        EXPECT_FALSE(pool.stats().unsorted);
        EXPECT_EQ(free_list(pool), blocks);
        for (int i = 0; i < count; ++i) ASSERT_EQ(pool.alloc(), blocks[i]) << i;
        for (void* p : rest) pool.release(p);
    }
}

TEST(ComponentPool, AllocationsAfterManyReleasesComeNewestFirst) {
    for (const int count : {1, 32, 33, 65, 100}) {
        SCOPED_TRACE(count);
        ComponentPool pool(64, 8);
        std::vector<void*> rest = drain(pool);
        std::vector<void*> blocks;
        for (int i = 0; i < count; ++i) blocks.push_back(pool.alloc());
        for (void* p : blocks) pool.release(p);
        const std::vector<void*> newest_first(blocks.rbegin(), blocks.rend());
        std::vector<void*> again;
        for (int i = 0; i < count; ++i) again.push_back(pool.alloc());
        EXPECT_EQ(again, newest_first);
        for (void* p : again) pool.release(p);
        const std::vector<void*> listed = free_list(pool);
        ASSERT_GE(listed.size(), static_cast<size_t>(count));
        EXPECT_EQ(std::vector<void*>(listed.begin(), listed.begin() + count), blocks)
            << "newest first, in front of what the last growth left";
        for (void* p : rest) pool.release(p);
    }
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

// A block released on a thread other than the one that took it: that thread hands it out again,
// newest first, and no other thread gets it while it is out.
TEST(ComponentPool, BlocksReleasedOnAnotherThreadAreHandedOutThereOnce) {
    ComponentPool pool(64, 8);
    std::vector<void*> mine;
    for (int i = 0; i < 10; ++i) mine.push_back(pool.alloc());
    std::vector<void*> theirs;
    StepThread other;
    other.run([&] {
        for (void* p : mine) pool.release(p);
        for (int i = 0; i < 10; ++i) theirs.push_back(pool.alloc());
    });
    EXPECT_EQ(theirs, std::vector<void*>(mine.rbegin(), mine.rend()));
    for (int i = 0; i < 40; ++i) {
        void* p = pool.alloc();
        EXPECT_EQ(std::count(theirs.begin(), theirs.end(), p), 0) << "handed out twice";
    }
}

// What a live thread holds counts as free for the pool's figures, and once they are read the
// blocks are the pool's again: the thread that released them cannot hand them out a second time.
TEST(ComponentPool, FiguresCountBlocksAThreadHoldsAndTakeThemBack) {
    ComponentPool pool(64, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(pool.alloc());
    std::vector<void*> rest = drain(pool);
    StepThread other;
    other.run([&] {
        for (void* p : blocks) pool.release(p);
    });
    const auto s = pool.stats();
    EXPECT_EQ(s.free_head, static_cast<char*>(blocks.back()) - s.header);
    EXPECT_TRUE(s.unsorted) << "ascending releases, as if onto the pool's own list";
    EXPECT_EQ(free_list(pool), std::vector<void*>(blocks.rbegin(), blocks.rend()));
    std::set<void*> taken;
    for (int i = 0; i < 5; ++i) taken.insert(pool.alloc());
    EXPECT_EQ(taken, std::set<void*>(blocks.begin(), blocks.end()));
    void* later = nullptr;
    other.run([&] { later = pool.alloc(); });
    EXPECT_EQ(taken.count(later), 0u) << "the thread's list still held a block the pool gave out";
}

// A thread that ends with blocks on its list gives them back: the next allocations on another
// thread take exactly those, newest first, with no new pages, and no later reading of the
// pool finds them free again.
TEST(ComponentPool, AThreadThatEndsGivesBackTheBlocksItHeld) {
    ComponentPool pool(64, 8);
    std::vector<void*> rest = drain(pool);
    std::vector<void*> released;
    std::thread([&] {
        for (int i = 0; i < 6; ++i) released.push_back(pool.alloc());
        for (void* p : released) pool.release(p);
    }).join();
    std::vector<void*> first;
    for (int i = 0; i < 6; ++i) first.push_back(pool.alloc());
    EXPECT_EQ(first, std::vector<void*>(released.rbegin(), released.rend()));
    for (void* p : free_list(pool)) EXPECT_EQ(std::count(first.begin(), first.end(), p), 0);
}

TEST(ComponentPool, SortTakesInTheBlocksThreadsHold) {
    ComponentPool pool(56, 8);
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(pool.alloc());
    std::vector<void*> rest = drain(pool);
    StepThread other;
    for (int i = 0; i < 6; i += 2) pool.release(blocks[i]);
    other.run([&] {
        for (int i = 1; i < 6; i += 2) pool.release(blocks[i]);
    });
    ComponentPool::sort_free_lists();
    EXPECT_FALSE(pool.stats().unsorted);
    EXPECT_EQ(free_list(pool), blocks);
    void* theirs = nullptr;
    other.run([&] { theirs = pool.alloc(); });
    EXPECT_EQ(theirs, blocks[0]) << "lowest address first, on every thread";
    for (int i = 1; i < 6; ++i) EXPECT_EQ(pool.alloc(), blocks[i]) << i;
}

// A pool destroyed while a live thread holds some of its blocks: a later pool (which may take
// its place in every thread's lists) hands out only blocks of its own.
TEST(ComponentPool, APoolMadeAfterADestroyedOneHandsOutOnlyItsOwnBlocks) {
    StepThread other;
    auto* dead = new ComponentPool(64, 8);
    void* old_block = nullptr;
    other.run([&] {
        old_block = dead->alloc();
        dead->release(old_block);
    });
    delete dead;
    ComponentPool pool(64, 8);
    void* fresh = nullptr;
    other.run([&] { fresh = pool.alloc(); });
    const auto s = pool.stats();
    EXPECT_NE(fresh, old_block);
    EXPECT_GE(static_cast<char*>(fresh), s.range_base);
    EXPECT_LT(static_cast<char*>(fresh), s.commit_end);
}

// Blocks handed from thread to thread, each released by a thread that did not take it, while
// the threads come and go: every block the pool ever cut is live or free exactly once at the end.
TEST(ComponentPool, BlocksPassedBetweenThreadsAreNeitherLostNorSharedTwice) {
    ComponentPool pool(64, 8);
    constexpr int kThreads = 4, kRounds = 3000;
    std::mutex mutex;
    std::deque<void*> passed;
    std::atomic<int> twice{0};
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                auto* p = static_cast<int64_t*>(pool.alloc());
                if (p[1] != 0) ++twice;  // word 1 marks a block in use; the pool never writes it
                p[1] = 1;
                void* other = nullptr;
                {
                    std::lock_guard lock(mutex);
                    passed.push_back(p);
                    if (passed.size() > 8) {
                        other = passed.front();
                        passed.pop_front();
                    }
                }
                if (other && r % 5) {
                    static_cast<int64_t*>(other)[1] = 0;
                    pool.release(other);
                } else if (other) {
                    kept[t].push_back(other);
                }
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(twice.load(), 0) << "a block in use was handed out again";
    std::set<void*> live(passed.begin(), passed.end());
    for (auto& v : kept)
        for (void* p : v) EXPECT_TRUE(live.insert(p).second);
    std::vector<void*> frees(100000);
    const size_t n = pool.free_objects(frees.data(), frees.size());
    std::set<void*> free_set(frees.begin(), frees.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(free_set.size(), n) << "a block is on the free list twice";
    for (void* p : free_set) EXPECT_EQ(live.count(p), 0u);
    const auto s = pool.stats();
    ASSERT_EQ(s.reservations, 1u);
    EXPECT_EQ(static_cast<int64_t>(live.size() + n), (s.carve_next - s.range_base) / s.stride)
        << "every block cut is live or free";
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
