// Instant statuses of the chaos boss: its flip in the middle of a teleport and its change of form.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace chaos_boss_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

// Handles two statuses that do no work of their own: each looks on the target's entity for one
// live passive of a given class and calls it, and does nothing when there is none. The turn in
// mid-teleport also needs the hit that carried the status, since the landing cell is read from
// that hit's ability. A table pairs the status names with the handlers, a compile-time check holds
// it against the status registry, and chaos_boss_effects() hands it out.
constexpr int kStunnedFlag = 21;

// The first live passive of the class on the character's entity.
template <class T> T* live_passive(Character* c) {
    // Without an entity there are no components to walk, and the caller gets the same null as for
    // no match.
    if (!c->entity) return nullptr;
    // The type test has to precede the casts, which hold only for a component of class T, and T
    // must derive from Passive. A passive already marked removed is passed over even while its
    // component is still live.
    for (Component* x : c->entity->components)
        if (x && x->has_type(T::kTypeId) && x->is_live() && !static_cast<Passive*>(x)->removed) return static_cast<T*>(x);
    return nullptr;
}

// Mid-teleport the boss faces its locked cell as it will from where the teleport lands.
void chaos_boss_flip_mid_teleport(DamageInstance* damage, Character* target, Character*, int, const RukObject&) {
    LockOrientationFaceTile* lock = live_passive<LockOrientationFaceTile>(target);
    if (!lock || !damage || !damage->ability) return;
    // The cell is taken from the action the ability holds at this moment, so the status must land
    // while that action is still the teleport.
    lock->FaceFrom(damage->ability->current_action.plain.target);
}

void chaos_boss_form_change(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (ChaosBossFormChangeGuide* guide = live_passive<ChaosBossFormChangeGuide>(target)) guide->ChangeForm();
}

constexpr InstantEffect kChaosBossEffects[] = {
    {"ChaosBossFlipMidTeleport", &chaos_boss_flip_mid_teleport},
    {"ChaosBossFormChange", &chaos_boss_form_change},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kChaosBossEffects); ++i) {
        // Strictly less, so a repeated name fails the build as well as a misplaced one:
        // "ChaosBossFl..." stands before "ChaosBossFo..." because l sorts before o.
        if (i > 0 && !(kChaosBossEffects[i - 1].name < kChaosBossEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kChaosBossEffects[i].name);
        // The bound is tested first, so an index outside the registry never reaches kStatusRows.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace chaos_boss_rows

std::span<const InstantEffect> chaos_boss_effects() { return chaos_boss_rows::kChaosBossEffects; }

}  // namespace brennic::passives
