// The instant status that disguises its source as one of the target's side.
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

namespace faction_disguise_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// The roles are turned round here: the status lands on the target, but the source gets the
// disguise and the target only supplies the side. If A applies this to B, A ends up with a
// FactionDisguise that carries B's native faction.
void faction_disguise_source(DamageInstance* damage, Character* target, Character* source, int amount,
                             const RukObject& data) {
    // With no source there is nobody to disguise, and the target is left untouched.
    if (!source) return;
    // The source is passed twice, as the bearer and as the applier of the new status. The amount,
    // the data and the damage instance are handed on unchanged.
    Status* made = apply_status("FactionDisguise", source, amount, &data, source, damage, false, true);
    // The result may be null, and static_cast checks nothing at run time, so both tests must pass
    // before the faction is written. A status of another type is left as it was made.
    if (made && made->has_type(FactionDisguise::kTypeId))
        static_cast<FactionDisguise*>(made)->faction = target->native_faction;
}

// The name in this row is not the name the handler applies: FactionDisguiseSource is the instant
// status without an object, while FactionDisguise yields the Status object that holds the faction.
constexpr InstantEffect kFactionDisguiseEffects[] = {
    {"FactionDisguiseSource", &faction_disguise_source},
};

// Evaluated by the compiler through the static_assert, so it costs nothing at run time.
constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kFactionDisguiseEffects); ++i) {
        if (i > 0 && !(kFactionDisguiseEffects[i - 1].name < kFactionDisguiseEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kFactionDisguiseEffects[i].name);
        // The row number is tested against the table's size before it is used to look up the stack
        // mode. Either failure makes the whole table ill-formed.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace faction_disguise_rows

// Callers get a view of the constant table and own nothing.
std::span<const InstantEffect> faction_disguise_effects() { return faction_disguise_rows::kFactionDisguiseEffects; }

}  // namespace brennic::passives
