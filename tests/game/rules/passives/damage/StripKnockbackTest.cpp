// An ability's knockback turned into damage.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/stats/BlowFixture.h"

namespace bolt_test {
namespace {

// A blow of the owner's ability trades its knockback for damage: each cell of it (10 at most)
// is `stacks` more. Blows without an ability, of other kinds or without knockback stay as they are.
TEST(StripKnockback, AnAbilitysKnockbackBecomesDamage) {
    struct Case {
        int knockback;
        bool from_ability;
        int32_t type;
        int loss;
        bool pushed;
    };
    const Case cases[] = {
        {7, true, damage_type::physical, 17, false},  {15, true, damage_type::physical, 23, false},
        {-4, true, damage_type::spell, 11, false},    {3, true, damage_type::trample, 9, false},
        {7, false, damage_type::physical, 3, true},   {7, true, damage_type::status, 3, true},
        {0, true, damage_type::physical, 3, false},
    };
    for (const Case& c : cases) {
        BoundBattle b;
        Character* owner = b.cat("Owner", {0, 4}, 1);
        Character* target = b.cat("Target", {1, 4}, 2);
        target->max_health = target->health = 40;
        b.attach("StripKnockback", owner)->stacks = 2;
        DamageInstance d;
        d.amount = 3;
        d.type = c.type;
        d.knockback = c.knockback;
        d.direction = {1, 0};
        d.target_cell = {1, 4};
        d.source = owner->grid_object;
        d.ability = c.from_ability ? owner->basic_attack : nullptr;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        target->ReceiveDamage(d);
        EXPECT_EQ(40 - target->health, c.loss) << "knockback " << c.knockback << " type " << c.type;
        EXPECT_EQ(target->grid_object->knockback != iVec2D(0, 0), c.pushed) << "knockback " << c.knockback << " type " << c.type;
    }
}

}  // namespace
}  // namespace bolt_test
