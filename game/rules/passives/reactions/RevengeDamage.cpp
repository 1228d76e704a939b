/*
 * Decodes the data's "damage_instance" once at init, then merges it into a character's contact
 * damage whenever the derived numbers are recomputed. The Kind argument picks the hook at compile
 * time: Revenge and Melee work through the owner's own hook, Global through the aura hook, and the
 * other hook is left empty.
 */
#include "game/rules/passives/reactions/RevengeDamage.h"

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

template <class Derived, int32_t Id, RevengeKind Kind>
void RevengePassive<Derived, Id, Kind>::OnInit() {
    Character* o = this->owner;
    if constexpr (Kind == RevengeKind::Global) {
        // The battle-wide kind covers its own owner as well and goes on working after that owner
        // dies.
        this->aura_affects_owner = true;
        this->active_while_dead = true;
        this->RegisterGlobal();
    }
    // The formulas in the data are evaluated through the owner, so without one revenge stays as
    // constructed.
    if (!o) return;
    revenge.Decode(this->data->child("damage_instance"), o->grid_object,
                   [o](const RukObject& v, int fallback, bool quiet) { return o->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
                   [o](const RukObject& v, double fallback, bool quiet) { return o->deval(v, fallback, 1, 0, 0, 0, quiet); });
}

template <class Derived, int32_t Id, RevengeKind Kind>
void RevengePassive<Derived, Id, Kind>::ModifyDerivedStats() {
    if constexpr (Kind != RevengeKind::Global) {
        Character* o = this->owner;
        if (!o) return;
        // Melee shares contact_damage with the Global kind, while Revenge has a field of its own.
        // Merging adds to what other passives put there.
        DamageInstance& back = Kind == RevengeKind::Melee ? o->contact_damage : o->contact_damage_second;
        back.Merge(revenge);
        back.from_data = true;
    }
}

template <class Derived, int32_t Id, RevengeKind Kind>
void RevengePassive<Derived, Id, Kind>::CharacterInAuraModifyDerivedStats(Character* in_aura) {
    if constexpr (Kind == RevengeKind::Global) {
        if (!in_aura) return;
        in_aura->contact_damage.Merge(revenge);
        in_aura->contact_damage.from_data = true;
    }
}
// The member bodies live in this source file, so each kind has to be instantiated here. A new
// class without such a line would fail to link.
template class RevengePassive<RevengeDamage, class_id::RevengeDamage, RevengeKind::Revenge>;
template class RevengePassive<MeleeRevengeDamage, class_id::MeleeRevengeDamage, RevengeKind::Melee>;
template class RevengePassive<GlobalMeleeRevengeDamage, class_id::GlobalMeleeRevengeDamage, RevengeKind::Global>;

}  // namespace brennic::passives
