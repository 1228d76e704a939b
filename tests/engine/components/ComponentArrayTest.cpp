// The scene's order-keeping arrays, which close a removal's gap from its nearer end: held to a
// plain vector through removals on both sides, growth after the front was given up, copies,
// moves, swaps, shrinking and emptying.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentArray.h"

namespace {

using Array = brennic::CustomVectorInterface<int64_t, brennic::PodBufferOpenFront<8>>;

// Reads through begin() and end(), so the comparison sees the live elements in order, wherever in
// the storage they start.
std::vector<int64_t> contents(const Array& a) { return std::vector<int64_t>(a.begin(), a.end()); }

TEST(OpenFrontArray, ARemovalMovesTheShorterSideAndKeepsTheOrder) {
    struct Row {
        const char* name;
        uint32_t size;
        uint32_t at;
        // True when fewer elements stand before the removed one than after it, so the front part
        // moves up one slot. Of ten, index 4 has 4 before and 5 after: the front moves. Index 5
        // has 5 before and 4 after: the tail moves down. A tie, as with a single element, goes to
        // the tail.
        bool front_given_up;
    };
    const Row rows[] = {
        {"the first of ten", 10, 0, true},
        {"the fourth of ten", 10, 4, true},
        {"the middle of ten", 10, 5, false},
        {"the last of ten", 10, 9, false},
        {"the only one", 1, 0, false},
        {"the first of two", 2, 0, true},
        {"the second of two", 2, 1, false},
    };
    for (const Row& row : rows) {
        Array a;
        std::vector<int64_t> expected;
        for (uint32_t i = 0; i < row.size; ++i) {
            a.push_back(100 + i);
            expected.push_back(100 + i);
        }
        // Taken after the pushes, which may grow the array, so that only the removal can change
        // it.
        const uint32_t capacity = a.capacity;
        brennic::erase_keeping_order(a, row.at);
        expected.erase(expected.begin() + row.at);
        EXPECT_EQ(contents(a), expected) << row.name;
        EXPECT_EQ(a.storage.given_up, row.front_given_up ? 1u : 0u) << row.name;
        // A slot given up at the front no longer counts towards capacity; closing the gap from the
        // back leaves capacity alone.
        EXPECT_EQ(a.capacity, row.front_given_up ? capacity - 1 : capacity) << row.name;
    }
}

// Seeded random operations, each checked against the model; removals near the front give slots
// up, and the growing, copying and shrinking that follow must carry the elements where they are.
TEST(OpenFrontArray, RandomOperationsMatchAPlainVector) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        // n must be at least 1, since n - 1 would wrap around at zero.
        const auto pick = [&rng](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
        Array a;
        std::vector<int64_t> model;
        int64_t next = 1;
        bool gave_up = false;
        for (int step = 0; step < 3000; ++step) {
            const uint32_t op = pick(20);
            std::string what;
            // Out of 20 draws, 9 push and 7 erase, so the array tends to grow between cuts. An
            // empty model always pushes, which also keeps pick from being called with zero below.
            if (op < 9 || model.empty()) {
                what = "push";
                a.push_back(next);
                model.push_back(next++);
            } else if (op < 16) {
                const uint32_t at = pick(static_cast<uint32_t>(model.size()));
                what = "erase " + std::to_string(at);
                brennic::erase_keeping_order(a, at);
                model.erase(model.begin() + at);
                gave_up = gave_up || a.storage.given_up != 0;
            } else if (op == 16) {
                what = "copy";
                Array copy(a);
                a = copy;
            } else if (op == 17) {
                what = "move and swap";
                Array moved(std::move(a));
                Array other;
                // A marker that must end up in moved: if the swap failed to exchange the contents,
                // -1 would show up in a.
                other.push_back(-1);
                brennic::swap_arrays(other, moved);
                a = std::move(other);
            } else if (op == 18) {
                // The + 1 lets n equal the current size, where nothing is cut.
                const uint32_t n = pick(static_cast<uint32_t>(model.size()) + 1);
                what = "reserve " + std::to_string(n);
                a.reserve(n);
                // Reserving less than the size drops the elements past n: with 10 elements and n =
                // 4, the first 4 remain.
                model.resize(std::min<size_t>(model.size(), n));
            } else {
                what = "reserve more";
                a.reserve_at_least(a.capacity + 8);
            }
            ASSERT_EQ(contents(a), model) << "seed " << seed << ", step " << step << ": " << what;
            ASSERT_LE(a.count, a.capacity) << "seed " << seed << ", step " << step << ": " << what;
        }
        // Without a removal near the front, the run would not have exercised the shifted storage
        // at all.
        EXPECT_TRUE(gave_up) << "seed " << seed << ": no removal gave the front up";
        a.reserve(0);
        EXPECT_TRUE(a.empty());
        // An emptied array must still take new elements.
        a.push_back(7);
        EXPECT_EQ(contents(a), std::vector<int64_t>{7});
    }
}

}  // namespace
