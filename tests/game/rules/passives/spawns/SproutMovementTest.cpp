// The answers to the owner's spawns on the ability board: sprouts come through the spawning
// routine, and the owner's numbers through its own recomputation.
#include <gtest/gtest.h>

#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/spawns/SproutMovement.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace sprout_movement_test {

using namespace bound_test;

// Movement is checked in steps against a baseline: two sprouts at 3 stacks add 6, and after one
// dies 3 remain.
TEST(SproutsGrantMovement, EachLivingSproutOfTheOwnersAddsTheStacks) {
    test::InstalledCharacters content("Sprout { properties { tags [sprout] health 2 } } Pebble { properties { health 2 } }");
    BoundBattle b;
    Character* o = b.cat("O", {2, 2}, 1);
    Character* e = b.cat("E", {8, 8}, 2);
    Passive* p = b.attach("SproutsGrantMovement", o, "3");
    ASSERT_NE(p, nullptr);
    b.frame();
    o->recompute_stats(nullptr, true);
    // The baseline is read with the passive already attached but no sprout on the board, so the
    // differences below come from sprouts alone.
    const int32_t own = o->movement;
    EXPECT_EQ(p->get_icon_info().frame, -1);
    Character* s1 = characters::SpawnCharacterOnCell(o, nullptr, "Sprout", {3, 2});
    Character* s2 = characters::SpawnCharacterOnCell(o, nullptr, "Sprout", {4, 2});
    // Neither of these may count: the Pebble is the owner's but has no sprout tag, and the next
    // Sprout was made by the foe.
    ASSERT_NE(characters::SpawnCharacterOnCell(o, nullptr, "Pebble", {5, 2}), nullptr);
    ASSERT_NE(characters::SpawnCharacterOnCell(e, nullptr, "Sprout", {7, 8}), nullptr);
    ASSERT_TRUE(s1 && s2);
    b.frame();
    o->recompute_stats(nullptr, true);
    EXPECT_EQ(o->movement, own + 6) << "two sprouts of its own, three each";
    EXPECT_EQ(p->get_icon_info().stacks, 6);
    // The icon frame is -1 while there is nothing to count and 39 once there is.
    EXPECT_EQ(p->get_icon_info().frame, 39);
    b.hit(s1, 100, e);
    ASSERT_TRUE(s1->dead);
    b.frame();
    // Movement follows the sprouts only when the stats are computed again, so each check is
    // preceded by a recomputation.
    o->recompute_stats(nullptr, true);
    EXPECT_EQ(o->movement, own + 3);
}

}  // namespace sprout_movement_test
