// The instant status that gives a cat a named injury.
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace injury_rows {

// A named injury for a cat that is not immune: its text floats up, and the cat looks and counts as
// injured from now on.
void specific_injury(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // Injuries are given through the character's cat data, so a target without any is left
    // untouched.
    if (!target->cat) return;
    const RukObject& injury = target->GiveInjury(data.get_string_or(""));
    // A node that does not exist means no injury was given, so the popup, the new look and the
    // recompute are all skipped.
    if (!injury.exists()) return;
    const RukObject& text = injury.child("text");
    // A "text" that is a container, or is missing, gives an empty key; the popup call is made
    // either way.
    characters::PopupKey(*target, text.is_container() ? std::string() : text.get_string_or(""), "injury");
    characters::character_look(target->director).refresh_cat_parts(*target);
    // The animations go by the name of the returned node, not by the string in the data.
    target->ApplyAltAnimations(injury.name);
    target->recompute_item_effects();
}

constexpr InstantEffect kInjuryEffects[] = {
    {"SpecificInjury", &specific_injury},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kInjuryEffects); ++i) {
        // Strictly less, so a repeated name fails as well as a misplaced one; the first row has no
        // predecessor to compare.
        if (i > 0 && !(kInjuryEffects[i - 1].name < kInjuryEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kInjuryEffects[i].name);
        // The bound is tested first: an index of kStatusCount or more has no row, and reading
        // kStatusRows there would run past its end.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace injury_rows

// The span views a constexpr array of static lifetime, so callers may keep it.
std::span<const InstantEffect> injury_effects() { return injury_rows::kInjuryEffects; }

}  // namespace brennic::passives
