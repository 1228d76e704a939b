// Instant statuses that hand the statuses their data lists on: to what a character holds swallowed,
// or to an inanimate target.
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
#include "game/rules/statuses/StatusEntryLists.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace handed_on_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// Each entry of the list as one application from the giver to the receiver, read with the given
// evaluators; one whose chance is below 1 is rolled with the giver's luck against the receiver's.
void apply_each_entry(const RukObject& data, DamageInstance* damage, Character* giver, Character* receiver,
                      const EntryEvaluators& by) {
    for (const RukObject& entry : data) {
        const DamageInstance::StatusApplication e = decode_entry(entry, by);
        if (e.chance < 1.0) {
            const double luck = DamageInstance::StatusApplication::ChanceLuck(e, giver, receiver);
            if (!(random_luck_roll(-luck, thread_random) < e.chance)) continue;
        }
        apply_status(e.name, receiver, e.stacks, e.data, giver, damage, false, true);
    }
}

// Every character the target holds swallowed receives the list, from the application's source.
void apply_to_consumed(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    if (names_only_itself(data, "ApplyToConsumed")) return;
    const EntryEvaluators by = entry_evaluators(damage, source);
    for (Character* held : swallowed_characters(target)) apply_each_entry(data, damage, source, held, by);
}

// The list lands on the target itself, from the hit's attacker, even when the target is an object.
void can_apply_to_inanimate(DamageInstance* damage, Character* target, Character*, int, const RukObject& data) {
    if (names_only_itself(data, "CanApplyToInanimate")) return;
    Character* attacker = damage ? damage->GetSourceCharacter() : nullptr;
    if (!attacker) return;
    apply_each_entry(data, damage, attacker, target, entry_evaluators(damage, nullptr));
}

constexpr InstantEffect kHandedOnEffects[] = {
    {"ApplyToConsumed", &apply_to_consumed},
    {"CanApplyToInanimate", &can_apply_to_inanimate},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kHandedOnEffects); ++i) {
        if (i > 0 && !(kHandedOnEffects[i - 1].name < kHandedOnEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kHandedOnEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace handed_on_rows

std::span<const InstantEffect> handed_on_effects() { return handed_on_rows::kHandedOnEffects; }

}  // namespace brennic::passives
