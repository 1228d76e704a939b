/*
 * Trades the knockback of an ability's physical, trap or similar blow for damage when the blow is
 * dealt.
 */
#include "game/rules/passives/damage/StripKnockback.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void StripKnockback::OnDealtDamage(DamageInstance& damage, Character*, bool) {
    const int32_t t = damage.type;
    const bool kind = (t >= damage_type::physical && t <= damage_type::physical_spell) ||
                      (t >= damage_type::trap && t <= damage_type::trample);
    if (damage.knockback == 0 || !damage.ability || !kind) return;
    // Read before the knockback is cleared below; the sign is dropped, so a pull counts like a
    // push.
    const int32_t cells = std::min(std::abs(damage.knockback), 10);
    damage.knockback = 0;
    const int32_t more = cells * stacks;
    // The amount grows away from zero: knockback 12 at 2 stacks gives 10 * 2 = 20, turning 5 into
    // 25 and -5 into -25.
    damage.amount += damage.amount < 0 ? -more : more;
}

}  // namespace brennic::passives
