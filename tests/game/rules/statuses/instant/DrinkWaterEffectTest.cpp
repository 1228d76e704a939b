// Water drunk spares a character the heat.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace body_cat_boss_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
using items::Equipment;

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
