// The passives that keep working over their owner's death, on the ability board: C dies by a
// blow, its numbers are worked out again, and the round's end comes through the battle's hooks.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace death_chance_passives_test {

using namespace bound_test;

TEST(DeathChancePassives, TheCorpseTakesTheStacksMoreHits) {
    BoundBattle b;
    Character* c = b.cat("C", {2, 2}, 1);
    Character* k = b.cat("K", {1, 2}, 2);
    ASSERT_NE(b.attach("AddCorpseHealth", c, "2"), nullptr);
    b.frame();
    c->recompute_stats(nullptr, true);
    const int32_t own = c->base_corpse_health;
    EXPECT_EQ(c->corpse_health, own + 2);
    b.hit(c, 100, k);
    ASSERT_TRUE(c->dead);
    c->recompute_stats(nullptr, true);
    EXPECT_EQ(c->corpse_health, own + 2) << "it keeps working on the corpse";
}

// C (20 health at most) with the chance to revive at 100%, or none, at the round's end.
TEST(DeathChancePassives, ARoundsEndMayBringTheOwnerBack) {
    struct Case {
        const char* data;
        bool dead_first;
        bool dead_after;
        int health_after;
        int strength_up;
    };
    const Case cases[] = {
        {"{ stacks 100 health 50% }", true, false, 10, 0},
        {"{ stacks 100 }", true, false, 1, 0},
        {"{ stacks 100 health 3 statuses { StrengthUp 1 } }", false, false, 3, 1},
        {"{ stacks 100 statuses { StrengthUp 1 } }", false, false, 8, 1},
        {"{ stacks 0 health 50% }", true, true, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.data) + (k.dead_first ? " on the dead" : " on the living"));
        BoundBattle b;
        Character* c = b.cat("C", {2, 2}, 1);
        Character* killer = b.cat("K", {1, 2}, 2);
        ASSERT_NE(b.attach("ChanceToRevive", c, k.data), nullptr);
        b.frame();
        if (k.dead_first) {
            b.hit(c, 100, killer);
            ASSERT_TRUE(c->dead);
        } else {
            c->health = 8;
        }
        b.round_end(c);
        EXPECT_EQ(c->dead, k.dead_after);
        if (!k.dead_after) EXPECT_EQ(c->health, k.health_after);
        EXPECT_EQ(c->status_stacks("StrengthUp"), k.strength_up);
    }
}

}  // namespace death_chance_passives_test
