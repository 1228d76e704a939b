// Rules of a character's end on the ability board, raised by blows through the damage pipeline.
#include "game/rules/passives/enemies/SurvivalRules.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace survival_rules_test {
namespace {

using namespace bound_test;

TEST(SurviveAt1HP, EveryRealBlowLeavesTheOwnerAt1Health) {
    BoundBattle b;
    Character* owner = b.cat("Owner", {3, 3}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 1);
    ASSERT_NE(b.attach("SurviveAt1HP", owner), nullptr);
    b.frame();
    b.hit(owner, 50, foe);
    EXPECT_FALSE(owner->dead);
    EXPECT_EQ(owner->health, 1);
    b.hit(owner, 5, foe);
    EXPECT_EQ(owner->health, 1) << "again";
}

TEST(DieWhenSpawnerDies, TheMinionGoesWithItsSpawnerAndNoOneElse) {
    BoundBattle b;
    Character* spawner = b.cat("Spawner", {3, 3}, 2);
    Character* other = b.cat("Other", {6, 6}, 2);
    Character* minion = b.cat("Minion", {3, 4}, 2);
    Character* foe = b.cat("Foe", {4, 3}, 1);
    spawner->OnSpawnCharacter(minion, nullptr);
    ASSERT_NE(b.attach("DieWhenSpawnerDies", minion), nullptr);
    b.frame();
    b.hit(minion, 3, foe);
    b.hit(other, 100, foe);
    EXPECT_FALSE(minion->dead) << "another's death";
    b.hit(spawner, 100, foe);
    EXPECT_TRUE(minion->dead);
    EXPECT_EQ(minion->last_damage_source.get(), nullptr) << "no last attacker";
}

}  // namespace
}  // namespace survival_rules_test
