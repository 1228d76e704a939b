/*
 * Counts the owner's bleeding afresh whenever it is needed, instead of storing a total. The same
 * count feeds the strength added at each stat refresh and the number on the icon, so the two
 * follow the same rule.
 */
#include "game/rules/passives/stats/VeinyBonus.h"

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

int VeinyBonus::bleeding() const {
    int total = 0;
    if (!entity) return 0;
    // Bleeds already destroyed or removed may still be in the component list and must not count.
    // Separate bleeds add up: 2 and 3 stacks give 5.
    for (Component* c : entity->components)
        if (c && !c->destroyed && c->has_type(Bleed::kTypeId) && !static_cast<const Passive*>(c)->removed)
            total += static_cast<const Passive*>(c)->stacks;
    return total;
}

void VeinyBonus::ModifyBaseStats() {
    if (owner) owner->stats[Character::kStr] += bleeding();
}

void VeinyBonus::OnReceiveDamage(DamageInstance& damage, bool) {
    // Integer division drops the remainder: a tick of 7 becomes 2, and one of 2 becomes 0.
    if (damage.passive && damage.passive->has_type(Bleed::kTypeId)) damage.amount /= 3;
}

StatusIconInfo VeinyBonus::get_icon_info() {
    const int n = bleeding();
    StatusIconInfo icon;
    if (n < 1) return icon;
    icon.frame = 35;
    icon.negative_frame = 44;
    icon.display_order = 7;
    icon.number_threshold = 2;
    icon.stacks = n;
    return icon;
}

}  // namespace brennic::passives
