// Instant statuses that reach past the battle: an item quest completed and a progression entry
// run on the campaign's progress, and a bound item handed from its carrier to a cat.
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/spawns/Familiars.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace progression_rows {

// The campaign's progress, or null in a battle without a campaign (tests, the developer battle),
// where these statuses do nothing.
director::GlobalProgressionData* progression_of(const Character* target) {
    if (!target || !target->director) return nullptr;
    director::QuilDirector* campaign = director::QuilDirector::live(*target->director);
    return campaign ? campaign->progression : nullptr;
}

// The data names the quest item; the entries waiting for it run and the quest ends. The quest
// items themselves are left as they are.
void complete_item_quest(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (director::GlobalProgressionData* progress = progression_of(target)) progress->CompleteItemQuest(data.get_string());
}

// The data names a progression entry, run unless it asks for the hard path.
void trigger_progression_unlock(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (director::GlobalProgressionData* progress = progression_of(target))
        progress->TriggerUnlock(data.get_string_or(""), false);
}

// The source hands the item it carries to a cat: into the cat's slot of the item's kind when that
// is open, else into the shared inventory when the cat may reach it. Either way the source lets it
// go; with neither, it keeps it.
void give_bound_item_to_target(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (source) familiar_rules::hand_over_bound_item(*source, *target);
}

constexpr InstantEffect kProgressionEffects[] = {
    {"CompleteItemQuest", &complete_item_quest},
    {"GiveBoundItemToTarget", &give_bound_item_to_target},
    {"TriggerProgressionUnlock", &trigger_progression_unlock},
};

}  // namespace progression_rows

std::span<const InstantEffect> progression_effects() { return progression_rows::kProgressionEffects; }

}  // namespace brennic::passives
