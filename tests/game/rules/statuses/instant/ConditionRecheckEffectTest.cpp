// Conditions are asked at once, and only those that changed switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace field_and_turn_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::TacticsTile;
using characters::DamageInstance;

TEST(FieldAndTurnEffects, ConditionsAreAskedAtOnceAndOnlyThoseThatChangedSwitch) {
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 1);
    b.frame();
    // attach returns a more general pointer. The cast gives null if the passive is of another
    // class, which the assert below catches before either pointer is used.
    auto* shielded = dynamic_cast<ConditionalPassive*>(b.attach("PassiveWhileShielded", c, "{ passives { AddDamage 1 } }"));
    auto* full = dynamic_cast<ConditionalPassive*>(b.attach("PassiveAtFullHealth", c, "{ passives { AddDamage 1 } }"));
    ASSERT_TRUE(shielded && full);
    // Gives both passives a first look at their conditions: C has no shield but full health, so
    // one starts off and the other on.
    b.frame();
    ASSERT_FALSE(shielded->IsActive());
    ASSERT_TRUE(full->IsActive());
    // Changed behind the passives' backs: they only notice when asked.
    c->shield = 2;
    EXPECT_FALSE(shielded->IsActive()) << "no frame has run";
    // No frame runs between the shield change and the checks below, so the switch can come from
    // this status alone.
    b.apply("UpdateConditionalPassivesNow", c, 1);
    EXPECT_TRUE(shielded->IsActive());
    // IsActive reports the condition; this checks that the AddDamage inside followed it.
    EXPECT_TRUE(shielded->wrapped_passives[0].get()->enabled) << "its bundle switched on";
    EXPECT_TRUE(full->IsActive()) << "a condition that still holds stays as it was";
}

}  // namespace
}  // namespace field_and_turn_effects_test
