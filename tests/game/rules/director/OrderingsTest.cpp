// Every ordering of a list, in the order Heap's algorithm makes them.
#include "game/rules/director/Orderings.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace brennic::director {
namespace {

// The three entries differ in both fields, so two orderings compare equal only when they place the
// same entries alike.
const OrderingEntry kA{1, "a"}, kB{2, "b"}, kC{3, "c"};

TEST(Orderings, ListsEveryOrderingInHeapsOrder) {
    using List = std::vector<OrderingEntry>;
    struct Case {
        const char* what;
        List input;
        std::vector<List> expected;
    };
    // Each list differs from the one before it by one swap: {a,b,c} swaps its first two to give
    // {b,a,c}, then first and last to give {c,a,b}. An empty input still has one ordering, the
    // empty one.
    const Case cases[] = {
        {"empty list", {}, {List{}}},
        {"one entry", {kA}, {{kA}}},
        {"two entries", {kA, kB}, {{kA, kB}, {kB, kA}}},
        {"three entries", {kA, kB, kC}, {{kA, kB, kC}, {kB, kA, kC}, {kC, kA, kB}, {kA, kC, kB}, {kB, kC, kA}, {kC, kB, kA}}},
    };
    for (const Case& k : cases) EXPECT_EQ(all_orderings(k.input), k.expected) << k.what;
}

TEST(Orderings, FourEntriesGiveTwentyFourDifferentOrderings) {
    const std::vector<OrderingEntry> input{kA, kB, kC, {4, "d"}};
    const auto all = all_orderings(input);
    ASSERT_EQ(all.size(), 24u);
    const std::set<std::vector<OrderingEntry>> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 24u);
    // Different lists could still have lost or doubled an entry, so each is matched against the
    // input.
    for (const auto& ordering : all)
        EXPECT_TRUE(std::is_permutation(ordering.begin(), ordering.end(), input.begin()));
}

}  // namespace
}  // namespace brennic::director
