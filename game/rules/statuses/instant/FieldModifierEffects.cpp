// Instant statuses that bring on a weather or fight-wide modifiers.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace field_modifier_rows {

// The data's weather, unless it is on already; nothing on a field without a grid.
void enable_weather(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (TacticsGrid* grid = target->grid()) grid->AddWeather(data.get_string_or(""), false);
}

// Each entry of the data starts a fight-wide modifier of its name on the grid, whose battle start
// runs at once; a name no modifier has is warned of and the rest still start.
void create_global_modifiers(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    TacticsGrid* grid = target->entity ? target->FindSceneComponent<TacticsGrid>() : nullptr;
    if (!grid || !data.exists()) return;
    // An entry of a list, which has no key, names its modifier by its text.
    const auto start = [grid](const RukObject& entry) {
        const std::string name = entry.name.empty() ? entry.get_string_or("") : entry.name;
        if (Passive* p = attach_global_passive(name, grid, entry)) p->OnBattleStart();
    };
    if (data.is_container()) {
        for (const RukObject& entry : data) start(entry);
    } else {
        start(data);
    }
}

constexpr InstantEffect kFieldModifierEffects[] = {
    {"CreateGlobalModifiers", &create_global_modifiers},
    {"EnableWeather", &enable_weather},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kFieldModifierEffects); ++i) {
        if (i > 0 && !(kFieldModifierEffects[i - 1].name < kFieldModifierEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kFieldModifierEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace field_modifier_rows

std::span<const InstantEffect> field_modifier_effects() { return field_modifier_rows::kFieldModifierEffects; }

}  // namespace brennic::passives
