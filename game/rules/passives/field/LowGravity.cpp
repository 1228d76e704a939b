// Low gravity's longer pushes (BattleModifiers.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// The hint on the damage rules the boost out, and so does one remaining effect whose status has
// the 0x200 flag. Removed effects and names that are no status are passed over, the latter before
// their flags are asked for.
bool LowGravityKnockbackBoost::qualifies(const DamageInstance& d) {
    if (d.hint_dont_lowgravboost) return false;
    for (const DamageInstance::StatusApplication& e : d.effects)
        if (!e.removed() && is_status(e.name) && (get_status_flags(e.name) & 0x200u)) return false;
    return true;
}

// The sign is kept and the size grows: 3 stacks turn -1 into -4, and 0 into 3.
void LowGravityKnockbackBoost::boost(DamageInstance& d) const {
    d.knockback = d.knockback >= 0 ? d.knockback + stacks : d.knockback - stacks;
}

// The boost goes into the ability's stored damage, so `low_gravity_boosted` must be set with it;
// without the mark the receiving hook could add the stacks a second time.
void LowGravityKnockbackBoost::CharacterInAuraOnRefreshAbility(Character*, Ability* ability) {
    if (!ability) return;
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage}) {
        const bool pushes = d->type == damage_type::physical || d->type == damage_type::physical_spell || d->knockback != 0;
        if (!pushes || !qualifies(*d)) continue;
        d->low_gravity_boosted = true;
        boost(*d);
    }
}

void LowGravityKnockbackBoost::CharacterInAuraReceiveDamage(Character*, DamageInstance& d, bool) {
    if (d.hint_dont_lowgravboost || d.low_gravity_boosted) return;
    bool kind = d.type == damage_type::physical || d.type == damage_type::physical_spell;
    // Types other than the two physical ones are let in only when the hit already pushes and comes
    // from an ability.
    if (!kind && d.knockback != 0 && d.ability)
        switch (d.type) {
            case damage_type::spell:
            case damage_type::status_spell:
            case damage_type::trap:
            case damage_type::knockblock:
            case damage_type::generic_physical:
            case damage_type::trample: kind = true; break;
            default: break;
        }
    if (!kind || !d.source || !d.source->character || d.direction == iVec2D{0, 0} || !qualifies(d)) return;
    boost(d);
}

}  // namespace brennic::passives
