// Effects on the statuses and passives a character holds: groups leaving by their key, a random
// debuff, a mended head.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/RecordBoardFixture.h"

namespace record_and_field_effects_test {
namespace {

// Four passives: two keyed "fire" of two classes, one keyed "ice" and one without a key.
struct StackKeyRow {
    // Data for the effect, then which of the four passives should remain: 1 for one that stays, 0
    // for one that leaves.
    const char* data;
    int fire_bonus_left, fire_crit_left, ice_left, unkeyed_left;
};

// A bare word is taken as the key. When a type is given too, both must match: `ice` with
// AbilityCritChance removes nothing, because the ice passive is an AOEBonus. A base class counts
// as a match, so type Passive takes both fire passives.
TEST(StackKeys, APassiveGroupLeavesByItsKeyAndOnlyOfTheNamedClass) {
    const StackKeyRow rows[] = {
        {"fire", 0, 0, 1, 1},
        {"{ key fire }", 0, 0, 1, 1},
        {"{ key fire type AOEBonus }", 0, 1, 1, 1},
        {"{ key fire type Passive }", 0, 0, 1, 1},
        {"{ key ice type AbilityCritChance }", 1, 1, 1, 1},
        {"", 1, 1, 1, 0},
        {"smoke", 1, 1, 1, 1},
    };
    for (const StackKeyRow& row : rows) {
        SCOPED_TRACE(std::string("data '") + row.data + "'");
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        // The fire key is shared by two classes, and each class also has a passive outside that
        // key, so a removal that looked at key or class alone would show up.
        Passive* fire_bonus = b.attach("AOEBonus", c, "{ stack_key fire }");
        Passive* fire_crit = b.attach("AbilityCritChance", c, "{ stack_key fire }");
        Passive* ice = b.attach("AOEBonus", c, "{ stack_key ice }");
        Passive* unkeyed = b.attach("AbilityCritChance", c, "{ amount 1 }");
        ASSERT_TRUE(fire_bonus && fire_crit && ice && unkeyed);
        EXPECT_EQ(b.apply("RemoveStatusByStackKey", c, 1, row.data), nullptr);
        // These reads go through pointers taken before the removal, so they need a removed passive
        // to be flagged and still in memory.
        EXPECT_EQ(!fire_bonus->removed, row.fire_bonus_left != 0);
        EXPECT_EQ(!fire_crit->removed, row.fire_crit_left != 0);
        EXPECT_EQ(!ice->removed, row.ice_left != 0);
        EXPECT_EQ(!unkeyed->removed, row.unkeyed_left != 0);
    }
}

// The pool: the registered debuffs that show an icon and that a cleanse may take.
std::set<std::string> cleansable_debuffs_with_icons() {
    // Being a set, it counts a name once even if the table should hold it in two rows.
    std::set<std::string> names;
    for (const StatusRow& row : kStatusRows)
        if (row.type == StatusType::Debuff && row.icon.has_icon() && !(row.flags & 0x02)) names.insert(std::string(row.name));
    return names;
}

// Each draw is heard as a status of its own, after the effect itself. A debuff comes with amount 1
// and a stat with -1, whatever amount the effect was given, here 3.
TEST(RandomNegativeStatus, DrawsACleansableDebuffWithAnIconOrAStatPointOffThroughTheHooks) {
    const std::set<std::string> debuffs = cleansable_debuffs_with_icons();
    // Pins the size of the pool: a new debuff in the table with an icon and without the 0x02 flag
    // changes this number. With the 9 stats it makes the 64 entries counted on below.
    EXPECT_EQ(debuffs.size(), 55u);
    const std::set<std::string> stats = {"StrengthUp", "DexterityUp", "ConstitutionUp", "IntelligenceUp", "SpeedUp",
                                         "CharismaUp",  "LuckUp",      "AllStatsUp",     "DamageUp"};
    BoundBattle b;
    Character* s = b.cat("S", {2, 2}, 1);
    Character* f = b.cat("F", {3, 2}, 2);
    DebugWTF* ear = ear_on(b, f);
    ear->keep_draws_off = true;
    // A fixed seed makes the same 400 draws on every run, so the bounds below cannot fail by
    // chance.
    random_seed(thread_random, 17);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 400; ++i) {
        // Cleared each round, so that entry 0 is the effect and entry 1 the status it drew.
        ear->heard.clear();
        EXPECT_EQ(b.apply("RandomNegativeStatus", f, 3, "", s), nullptr);
        ASSERT_EQ(ear->heard.size(), 2u);
        EXPECT_EQ(ear->heard[0], (std::pair<std::string, int>{"RandomNegativeStatus", 3}));
        const auto& [name, amount] = ear->heard[1];
        ++drawn[name];
        if (stats.count(name))
            EXPECT_EQ(amount, -1) << name;
        else
            EXPECT_TRUE(debuffs.count(name) && amount == 1) << name << " " << amount;
    }
    // 64 entries, 400 draws: all but a handful come up, and a stat loss as often as a debuff.
    EXPECT_GT(drawn.size(), 50u);
    // Even draws over 64 entries would give the 9 stats about 400 * 9 / 64 = 56 hits. The bounds
    // of 25 and 100 leave room for chance, yet would catch a pool that picks stats half of the
    // time.
    int stat_draws = 0;
    // Indexing adds a zero entry for a stat that never came up, so the count of distinct names has
    // to be checked before this loop.
    for (const std::string& stat : stats) stat_draws += drawn[stat];
    EXPECT_GT(stat_draws, 25);
    EXPECT_LT(stat_draws, 100);
}

// Mending touches two passives: it clears the crack on the head and the suffix tail on the form
// changer. Both are set by hand first, so the test does not depend on how a head gets cracked.
TEST(MoonHead, AMendedHeadIsWholeAgainAndItsFormsLoseTheCrackedLook) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    EXPECT_EQ(b.apply("ReformMoonHead", c, 1), nullptr) << "no head, nothing to mend";
    auto* head = dynamic_cast<MoonHeadCrackedVisual*>(b.attach("MoonHeadCrackedVisual", c));
    auto* forms = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, "{ A { } B { } }"));
    ASSERT_TRUE(head && forms);
    head->cracked = true;
    forms->SetAnimationSuffixTail("Cracked");
    // Shows that the tail was really set, as otherwise the empty tail at the end would prove
    // nothing.
    ASSERT_EQ(forms->suffix_tail, "Cracked");
    b.apply("ReformMoonHead", c, 1);
    EXPECT_FALSE(head->cracked);
    EXPECT_EQ(forms->suffix_tail, "");
}

}  // namespace
}  // namespace record_and_field_effects_test
