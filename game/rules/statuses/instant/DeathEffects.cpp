// Instant statuses that end a character's life: at once, inside an ability, or by a hit that cannot
// fail to kill.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace death_rows {

// The target dies, its killer the source; dying inside an ability plays no dying animation of its
// own.
template <bool InsideAbility> void die(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    target->last_damage_source = PooledHandle<TacticsObject>(source ? source->grid_object : nullptr);
    target->Die(false, nullptr, false);
    if (InsideAbility) target->death_animation_started = true;
}

// The hit that carries it lands as an unmissable, piercing critical hit of 999.
void die_violently(DamageInstance* damage, Character*, Character*, int, const RukObject&) {
    if (!damage) return;
    damage->crit = true;
    damage->amount = 999;
    damage->piercing = true;
    damage->cant_miss = true;
}

constexpr InstantEffect kDeathEffects[] = {
    {"Die", &die<false>},
    {"DieViaAbilityInternally", &die<true>},
    {"DieViolently", &die_violently},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kDeathEffects); ++i) {
        if (i > 0 && !(kDeathEffects[i - 1].name < kDeathEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kDeathEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace death_rows

std::span<const InstantEffect> death_effects() { return death_rows::kDeathEffects; }

}  // namespace brennic::passives
