// Water drunk spares a character the heat.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// A heat wave cuts a dry heal by its stacks, but not the heal of one who drank water.
TEST(BodyCatAndBossEffects, WaterDrunkSparesACharacterTheHeat) {
    for (bool drank : {false, true}) {
        SCOPED_TRACE(drank ? "drank" : "dry");
        BoundBattle b;
        Character* c = b.cat("C", {3, 3}, 1);
        c->health = 4;
        ASSERT_NE(attach_global_passive("HeatWave", b.grid, b.keep("5")), nullptr);
        if (drank) b.apply("DrinkWater", c, 1);
        DamageInstance heal;
        heal.type = damage_type::heal;
        heal.amount = -3;
        heal.cant_miss = true;
        heal.id = DamageInstance::NextID();
        c->ReceiveDamage(heal);
        EXPECT_EQ(c->health, drank ? 7 : 4);
    }
}

}  // namespace
}  // namespace body_cat_boss_test
