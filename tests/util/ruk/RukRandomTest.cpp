// Random picks over ruk data: which child each pick returns, and exactly how many outputs of
// the generator it consumes, since seeded sequences (maps, cats, saves) must stay in step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "RukErrorCapture.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

using namespace brennic;
using brennic::test::load_clean;

namespace {

// Equal seeds give equal states, so a test can call this again to get the starting point back and
// count outputs from there.
Random seeded(uint64_t seed) {
    Random r(0, 0, 0, 0);
    return random_seed(r, seed);
}

// With all four state words equal, every later output is equal too.
bool same_state(const Random& a, const Random& b) {
    return a.s0 == b.s0 && a.s1 == b.s1 && a.s2 == b.s2 && a.s3 == b.s3;
}

// A copy of r advanced by n outputs.
Random advanced(Random r, int n) {
    for (int i = 0; i < n; ++i) random_next(r);
    return r;
}

TEST(RukRandom, RandomItemTakesOneOutputWhateverTheValue) {
    const RukObject root = load_clean("list [a b c d e] obj { x 1 y 2 } empty [] n 7");
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        Random r = seeded(seed);
        Random expect = r;
        // The copy replays the draw: a unit value of 0.5 gives 2.5, cut to index 2, the "c".
        // Addresses are compared below because the pick must be the child itself, not an equal
        // copy.
        const size_t index = static_cast<size_t>(random_unit(expect) * 5);
        EXPECT_EQ(&root.child("list").random_item(r), &root.child("list").children[index]);
        EXPECT_TRUE(same_state(r, expect));
    }
    const struct {
        const RukObject* node;
        const RukObject* result;
    } lone[] = {
        {&root.child("n"), &root.child("n")},
        {&root.child("missing"), &RukObject::shared_null},
        {&root.child("empty"), &RukObject::shared_null},
    };
    // With no choice to make, one output is still consumed. The weighted pick differs: on an empty
    // or missing list it draws nothing.
    for (const auto& c : lone) {
        Random r = seeded(9);
        EXPECT_EQ(&c.node->random_item(r), c.result);
        EXPECT_TRUE(same_state(r, advanced(seeded(9), 1)));
    }
}

TEST(RukRandom, WeightedItemFollowsTheWeights) {
    const RukObject root = load_clean("w [1 0 3]");
    const RukObject& w = root.child("w");
    Random r = seeded(2024);
    // The weights add up to 4, so 8000 picks should split into about 2000, 0 and 6000.
    std::array<int, 3> picks{};
    for (int i = 0; i < 8000; ++i) {
        Random before = r;
        const RukObject& pick = w.random_weighted_item(0, "", r);
        ++picks[static_cast<size_t>(&pick - w.children.data())];
        EXPECT_TRUE(same_state(r, advanced(before, 1)));
    }
    EXPECT_EQ(picks[1], 0);
    EXPECT_NEAR(picks[0], 2000, 150);
    EXPECT_NEAR(picks[2], 6000, 150);

    // Luck rolls take three outputs and favour the end of the list.
    int last = 0;
    for (int i = 0; i < 1000; ++i) {
        Random before = r;
        last += &w.random_weighted_item(20, "", r) == &w.children[2];
        EXPECT_TRUE(same_state(r, advanced(before, 3)));
    }
    EXPECT_GE(last, 995);
}

TEST(RukRandom, WeightedItemReadsTheKeyOrTheChildItself) {
    // Weights: "weight" where a child has it, else its own number, else 1.
    const RukObject root = load_clean("pool [ { name a weight 0 } { name b } 2 { name c weight 7 } ]");
    const RukObject& pool = root.child("pool");
    const double weights[] = {0, 1, 2, 7};
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random r = seeded(seed);
        Random expect = r;
        // The weights add up to 10. A roll of 2.5 goes to 2.5, 1.5, then -0.5, and stops at index
        // 2. The child of weight 0 could win only on a roll of exactly 0.
        double b = random_unit(expect) * 10;
        size_t want = 0;
        while ((b -= weights[want]) > 0) ++want;
        EXPECT_EQ(&pool.random_weighted_item(0, "weight", r), &pool.children[want]) << seed;
        EXPECT_TRUE(same_state(r, expect));
    }
}

TEST(RukRandom, WeightedItemEdgeCases) {
    const RukObject root = load_clean("empty [] zero [0 0 0] n 5 neg [-2 1]");
    Random r = seeded(3);
    EXPECT_EQ(&root.child("missing").random_weighted_item(0, "", r), &RukObject::shared_null);
    EXPECT_EQ(&root.child("empty").random_weighted_item(0, "", r), &RukObject::shared_null);
    EXPECT_TRUE(same_state(r, seeded(3))) << "nothing to pick draws nothing";
    // With a total of 0 the roll is 0, and the first subtraction already leaves nothing above
    // zero, so the first child wins.
    EXPECT_EQ(&root.child("zero").random_weighted_item(0, "", r), &root.child("zero").children[0]);
    EXPECT_EQ(&root.child("n").random_weighted_item(0, "", r), &root.child("n"));
    // One output each for "zero" and "n"; the two empty picks before them added none.
    EXPECT_TRUE(same_state(r, advanced(seeded(3), 2)));
    // Weights that never bring the roll to zero fall back on a uniform pick: one more output.
    Random before = r;
    // The total is -1, so a unit value of 0.5 rolls -0.5, then 1.5, then 0.5, and never gets down
    // to zero. The first output is that failed roll, the second the uniform pick.
    Random expect = advanced(before, 1);
    const size_t index = static_cast<size_t>(random_unit(expect) * 2);
    EXPECT_EQ(&root.child("neg").random_weighted_item(0, "", r), &root.child("neg").children[index]);
    EXPECT_TRUE(same_state(r, expect));
}

TEST(RukRandom, WeightedItemByCallbackNeverUsesLuck) {
    const RukObject root = load_clean("l [a bb ccc]");
    const RukObject& l = root.child("l");
    // Lengths 1, 2 and 3 add up to 6, so 6000 picks should split into about 1000, 2000 and 3000.
    const auto by_length = [](const RukObject& c) { return static_cast<double>(c.string_value.size()); };
    std::array<int, 3> picks{};
    Random r = seeded(77);
    for (int i = 0; i < 6000; ++i) {
        Random before = r;
        ++picks[static_cast<size_t>(&l.random_weighted_item_by(by_length, r) - l.children.data())];
        EXPECT_TRUE(same_state(r, advanced(before, 1)));
    }
    EXPECT_NEAR(picks[0], 1000, 120);
    EXPECT_NEAR(picks[1], 2000, 150);
    EXPECT_NEAR(picks[2], 3000, 150);
}

TEST(RukRandom, ItemWhereTriesEachChildOnceInRandomOrder) {
    const RukObject root = load_clean("l [1 2 3 4 5 6] n 4");
    const RukObject& l = root.child("l");
    Random r = seeded(5);
    int tried = 0;
    // The predicate counts its calls and rejects every child. All six steps draw, even the last,
    // where one candidate is left.
    EXPECT_EQ(&l.random_item_where([&](const RukObject&) { return ++tried, false; }, r), &RukObject::shared_null);
    EXPECT_EQ(tried, 6);
    EXPECT_TRUE(same_state(r, advanced(seeded(5), 6)));

    // The accepted child is the first the shuffled order reaches; odd numbers only.
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        Random pick = seeded(seed);
        Random expect = pick;
        // The shuffle runs one step at a time, swapping a random remaining entry into place j.
        // With unit values of 0.5, step 0 takes k = 3, the value 4, which is rejected. Step 1
        // takes k = 1 + 2 = 3, where index 0 now sits, and accepts the value 1.
        int order[6] = {0, 1, 2, 3, 4, 5};
        const RukObject* want = &RukObject::shared_null;
        for (int j = 0; j < 6; ++j) {
            const int k = j + static_cast<int>(random_unit(expect) * (6 - j));
            std::swap(order[j], order[k]);
            if (l.children[static_cast<size_t>(order[j])].int_value % 2) {
                want = &l.children[static_cast<size_t>(order[j])];
                // Stopping here leaves the later steps undrawn, so the state check also proves
                // that the search ends at the first match.
                break;
            }
        }
        EXPECT_EQ(&l.random_item_where([](const RukObject& c) { return c.int_value % 2 == 1; }, pick), want);
        EXPECT_TRUE(same_state(pick, expect)) << seed;
    }
    Random one = seeded(8);
    EXPECT_EQ(&root.child("n").random_item_where([](const RukObject&) { return true; }, one), &root.child("n"));
    EXPECT_EQ(&root.child("missing").random_item_where([](const RukObject&) { return true; }, one),
              &RukObject::shared_null);
    // The lone number and the missing node together consume a single output.
    EXPECT_TRUE(same_state(one, advanced(seeded(8), 1)));
}

}  // namespace
