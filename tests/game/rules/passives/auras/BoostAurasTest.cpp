// The auras that strengthen the basic attacks and the reach of the characters they reach, on the
// ability board: O holds the aura at (2,2); C strikes E in front of it with its basic attack (2
// physical damage) after its abilities were read again, and its range is worked out again.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boost_auras_test {

using namespace bound_test;

struct Case {
    const char* aura;
    iVec2D c_cell;
    int c_side;
    bool reached;
};

// Next to O, or far off; on O's side or not. The area auras reach whoever stands in their area,
// the grid-wide ones the owner's allies anywhere.
const Case kCases[] = {
    {"BoostDamageAura", {3, 2}, 1, true},
    {"BoostDamageAura", {6, 6}, 1, false},
    {"BoostDamageGlobalAura", {6, 6}, 1, true},
    {"BoostDamageGlobalAura", {6, 6}, 3, false},
    {"BoostRangeAura", {3, 2}, 1, true},
    {"BoostRangeAura", {6, 6}, 1, false},
    {"BoostRangeGlobalAura", {6, 6}, 1, true},
    {"BoostRangeGlobalAura", {6, 6}, 3, false},
};

TEST(BoostAuras, TheCharactersReachedStrikeHarderOrReachFarther) {
    for (const Case& k : kCases) {
        SCOPED_TRACE(std::string(k.aura) + " on a character at " + std::to_string(k.c_cell.x) + "," +
                     std::to_string(k.c_cell.y) + " of side " + std::to_string(k.c_side));
        BoundBattle b;
        Character* o = b.cat("O", {2, 2}, 1);
        Character* c = b.cat("C", k.c_cell, k.c_side);
        Character* e = b.cat("E", {k.c_cell.x + 1, k.c_cell.y}, 2);
        ASSERT_NE(b.attach(k.aura, o, "2"), nullptr);
        b.frame();
        b.frame();
        const bool damage = std::string(k.aura).starts_with("BoostDamage");
        if (damage) {
            b.refresh(c);
            b.strike(c, {1, 0});
            EXPECT_EQ(e->health, k.reached ? 16 : 18);
        } else {
            c->recompute_stats(nullptr, true);
            EXPECT_EQ(c->bonus_range, k.reached ? 2 : 0);
        }
        // Never its own owner.
        o->recompute_stats(nullptr, true);
        if (!damage) EXPECT_EQ(o->bonus_range, 0);
    }
}

}  // namespace boost_auras_test
