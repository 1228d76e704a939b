// The stat block: reading from data, text, lookups by name and the random shifting of points.
#include <gtest/gtest.h>

#include "common/WarningCapture.h"
#include "game/rules/cats/CatStats.h"
#include "tests/game/rules/cats/CatTestContent.h"

using namespace brennic::cats;

namespace brennic {
namespace {

using test::ruk;

TEST(CatStats, TextListsGainsBeforeLossesAndLeavesZerosOut) {
    struct Case {
        CatStats stats;
        std::u16string text;
    };
    const Case cases[] = {
        {CatStats::all(0), u""},
        {{-1, 0, 0, 0, 0, 0, 0}, u"-1[nbsp][img:str]"},
        {{2, -1, 0, 0, 0, 0, 1}, u"+2[nbsp][img:str], +1[nbsp][img:lck], -1[nbsp][img:dex]"},
        {{0, 0, 0, 3, 0, -2, 0}, u"+3[nbsp][img:int], -2[nbsp][img:cha]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.stats.ToText(u", "), c.text);
    EXPECT_EQ(FormatSignedNumber(0), u"+0");
    EXPECT_EQ(FormatSignedNumber(-7), u"-7");
}

TEST(CatStats, LoadTakesNumbersOnlyAndNamesFindTheirStat) {
    const CatStats defaults{1, 2, 3, 4, 5, 6, 7};
    const CatStats loaded = CatStats::load(ruk(R"(str 9 dex eight int 2.0 lck -3)"), defaults);
    EXPECT_EQ(loaded, (CatStats{9, 2, 3, 2, 5, 6, -3}));
    EXPECT_EQ(CatStats::load(RukObject{}, defaults), defaults);
    const CatStats s{10, 11, 12, 13, 14, 15, 16};
    int expected = 10;
    for (std::string_view key : CatStats::kKeys) EXPECT_EQ(s.get_stat(key), expected++) << key;
    EXPECT_EQ(s.Scaled(-2), (CatStats{-20, -22, -24, -26, -28, -30, -32}));
}

TEST(CatStatsDeathTest, AnUnknownStatNameIsFatal) {
    EXPECT_DEATH(CatStats{}.get_stat("luck"), "Asked for stat that doesnt exist: luck");
}

TEST(CatStats, StrictMutationKeepsTheSumAndStaysInBounds) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        test::SeededRandom seeded(seed);
        CatStats s;
        s.mutate(7, 7, 4, 6, true);
        s.mutate(1, 1, 3, 7, true);
        EXPECT_EQ(s.sum(), 35) << seed;
        for (int i = 0; i < CatStats::kCount; ++i) {
            EXPECT_GE(s[i], 3) << seed;
            EXPECT_LE(s[i], 7) << seed;
        }
    }
}

TEST(CatStats, MutationDrawsOnePointPerStepInOrder) {
    // Each increment lands on floor(u * 7) of one draw, then each decrement: replay the draws.
    test::SeededRandom seeded(42);
    Random copy = thread_random;
    CatStats s = CatStats::all(0);
    s.mutate(3, 2, -100, 100, false);
    CatStats expected = CatStats::all(0);
    for (int i = 0; i < 3; ++i) expected[static_cast<int>(random_unit(copy) * 7)] += 1;
    for (int i = 0; i < 2; ++i) expected[static_cast<int>(random_unit(copy) * 7)] -= 1;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(thread_random.get().s0, copy.s0);
}

TEST(CatStats, ImpossibleStrictMutationWarnsAndKeepsTheStats) {
    test::WarningCapture warnings;
    test::SeededRandom seeded(7);
    CatStats s = CatStats::all(5);
    s.mutate(10, 0, 0, 5, true);
    EXPECT_EQ(s, CatStats::all(5));
    EXPECT_EQ(warnings.count_containing("Stat mutation failed to find valid stats after 1000 tries"), 1u);
    // Not strict: the same shift is clamped, so the first try succeeds.
    s.mutate(10, 0, 0, 5, false);
    EXPECT_EQ(s, CatStats::all(5));
    EXPECT_EQ(warnings.texts.size(), 1u);
    // A character's data asking for billions of points, at the int's top: a thousand a try, held.
    s = CatStats::all(INT32_MAX);
    s.mutate(INT32_MAX, 0, 0, INT32_MAX, true);
    EXPECT_EQ(s, CatStats::all(INT32_MAX));
    EXPECT_EQ(warnings.texts.size(), 1u);
}

}  // namespace
}  // namespace brennic
