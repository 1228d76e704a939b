// The instant status that sets a flag of the campaign's save.
#include "game/rules/statuses/instant/SwallowWhole.h"

#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/passives/abilities/TurnEndReturnStatuses.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace save_flag_rows {

// The save's flag of the data's name is set; it is written with the save's next commit. Nothing is
// kept without a campaign whose save opened.
void set_progression_flag(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string key = data.get_string_or("");
    // An empty key ends the effect before the campaign is looked up, so no nameless flag is
    // written. The director is tested here because the next line dereferences it.
    if (!target->director || key.empty()) return;
    director::QuilDirector* campaign = director::QuilDirector::live(*target->director);
    // Each link is tested before the one reached through it, and || stops at the first null, so
    // the order of the three tests matters.
    if (!campaign || !campaign->cat_database || !campaign->cat_database->save_file) return;
    // The value is always true: this effect can set a flag but not clear one, and the amount plays
    // no part. Applying it again with the same key asks for the same value, so repeats do no harm.
    campaign->cat_database->save_file->SetBoolProperty(key, true);
}

constexpr InstantEffect kSaveFlagEffects[] = {
    {"SetProgressionFlag", &set_progression_flag},
};

// Being constexpr, the check can run inside the static_assert below and costs nothing in play.
constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kSaveFlagEffects); ++i) {
        if (i > 0 && !(kSaveFlagEffects[i - 1].name < kSaveFlagEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kSaveFlagEffects[i].name);
        // Two failures are caught here: a name the registry lacks, whose index is not below
        // kStatusCount, and a status whose stack mode is anything but NoInstance.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace save_flag_rows

// The span copies nothing. It views an array of static storage, so it stays valid for the whole
// run.
std::span<const InstantEffect> save_flag_effects() { return save_flag_rows::kSaveFlagEffects; }

}  // namespace brennic::passives
