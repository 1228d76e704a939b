/*
 * Sets accuracy to 0 on the owner's physical and physical_spell ability damage as it is
 * constructed, leaving cant_miss untouched.
 */
#include "game/rules/passives/damage/PhysicalAttacksMiss.h"

#include "game/rules/passives/Uses.h"

namespace brennic::passives {

void PhysicalAttacksMiss::OnConstructDamage(DamageInstance& damage) {
    if ((damage.type == damage_type::physical || damage.type == damage_type::physical_spell) && damage.ability)
        damage.accuracy = 0.0;
}

}  // namespace brennic::passives
