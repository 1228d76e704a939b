// The stat shapers reshape the seven stats in their place among the passives.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/triggers/TriggerFightFixture.h"

namespace hit_triggers_test {
namespace {

// --- Stat shapers: each row gives A its passives and base stats, then recomputes twice.
TEST(StatShapers, EachReshapesTheSevenStatsInItsPlaceAmongThePassives) {
    using Stats = std::array<int32_t, 7>;  // str, dex, con, int, spd, cha, lck
    struct Row {
        std::vector<std::string> entries;
        Stats base;
        Stats after;
    };
    const std::vector<Row> rows = {
        {{"BaseStatMultiply \"150%\""}, {5, 5, 5, 5, 5, 5, 5}, {8, 8, 8, 8, 8, 8, 8}},
        {{"BaseStatMultiply 0.5"}, {5, -3, 4, 0, 1, 2, 3}, {3, -1, 2, 0, 1, 1, 2}},
        {{"BaseStatMultiply true"}, {5, 6, 7, 8, 9, 1, 2}, {5, 6, 7, 8, 9, 1, 2}},
        // The multiplier acts before the stat adders add to the stats.
        {{"AddStrength 1", "BaseStatMultiply 2"}, {5, 1, 1, 1, 1, 1, 1}, {11, 2, 2, 2, 2, 2, 2}},
        {{"StatMinimum 4"}, {2, 6, 4, 3, -1, 5, 0}, {4, 6, 4, 4, 4, 5, 4}},
        {{"CharismaIsMaxStat true"}, {6, 4, 2, 3, 1, 9, 5}, {6, 4, 2, 3, 1, 6, 5}},
        // Charisma is copied after the adders, then the floor lifts it.
        {{"StatMinimum 4", "CharismaIsMaxStat true", "AddDexterity 1"}, {2, 2, 1, 1, 1, 9, 0}, {4, 4, 4, 4, 4, 4, 4}},
        {{"CharismaIsMaxStat true", "AddLuck 4"}, {2, 2, 1, 1, 1, 1, 3}, {2, 2, 1, 1, 1, 7, 7}},
    };
    for (const Row& row : rows) {
        Fight t;
        t.a->base_stats = row.base;
        for (const std::string& e : row.entries) ASSERT_NE(t.give(t.a, e), nullptr) << e;
        t.a->recompute_stats(nullptr, true);
        t.a->recompute_stats(nullptr, true);
        EXPECT_EQ(t.a->stats, row.after) << row.entries.front();
    }
}

// A level value is the floor, and with no data the multiplier is 1.
TEST(StatShapers, FromALevelValueTheFloorIsTheLevelAndTheMultiplierOne) {
    Fight t;
    t.a->base_stats = {1, 2, 3, 9, 5, 6, 7};
    ASSERT_NE(attach_passive_at_level("BaseStatMultiply", t.a, 3), nullptr);
    ASSERT_NE(attach_passive_at_level("StatMinimum", t.a, 5), nullptr);
    t.a->recompute_stats(nullptr, true);
    EXPECT_EQ(t.a->stats, (std::array<int32_t, 7>{5, 5, 5, 9, 5, 6, 7}));
}

}  // namespace
}  // namespace hit_triggers_test
