// Every ordering of a list, in the order Heap's algorithm makes them.
#include "game/rules/director/Orderings.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace brennic::director {
namespace {

const OrderingEntry a{1, "a"}, b{2, "b"}, c{3, "c"};

TEST(Orderings, ListsEveryOrderingInHeapsOrder) {
    using List = std::vector<OrderingEntry>;
    struct Case {
        const char* what;
        List input;
        std::vector<List> expected;
    };
    const Case cases[] = {
        {"empty list", {}, {List{}}},
        {"one entry", {a}, {{a}}},
        {"two entries", {a, b}, {{a, b}, {b, a}}},
        {"three entries", {a, b, c}, {{a, b, c}, {b, a, c}, {c, a, b}, {a, c, b}, {b, c, a}, {c, b, a}}},
    };
    for (const Case& k : cases) EXPECT_EQ(all_orderings(k.input), k.expected) << k.what;
}

TEST(Orderings, FourEntriesGiveTwentyFourDifferentOrderings) {
    const std::vector<OrderingEntry> input{a, b, c, {4, "d"}};
    const auto all = all_orderings(input);
    ASSERT_EQ(all.size(), 24u);
    const std::set<std::vector<OrderingEntry>> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 24u);
    for (const auto& ordering : all)
        EXPECT_TRUE(std::is_permutation(ordering.begin(), ordering.end(), input.begin()));
}

}  // namespace
}  // namespace brennic::director
