/*
 * Rewrites a hit on the owner in place, so that whatever reads the DamageInstance afterwards sees
 * a negative amount, which heals, or none. One template body serves both bolts, and ElectricOnly
 * is settled at compile time.
 */
#include "game/rules/passives/defence/Bolts.h"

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

template <class Derived, int32_t Id, bool ElectricOnly>
void BoltPassive<Derived, Id, ElectricOnly>::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    Character* o = this->owner;
    if (!o || !damage_detail::ally_check_passes(this, damage, speculative)) return;
    if constexpr (ElectricOnly) {
        if (!damage.elements.has(Element::electric)) return;
    }
    // With a dead owner 7 becomes -7 and a heal of -5 stays as it is; a hit of 0 passes through
    // here and the next line makes it -1.
    if (damage.amount > 0) damage.amount = o->dead ? -damage.amount : 0;
    if (o->dead && damage.amount > -1) damage.amount = -1;
    if constexpr (ElectricOnly) damage.RemoveEffect("Stun");
    damage.can_revive = true;
}
// The template's body is visible only in this .cpp, so each bolt class needs its instantiation
// here to link.
template class BoltPassive<FrankBolts, class_id::FrankBolts, true>;
template class BoltPassive<StevenBolts, class_id::StevenBolts, false>;

}  // namespace brennic::passives
