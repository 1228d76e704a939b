// Instant statuses that work on the count of a target's statuses: its debuffs cleansed, or a
// class of its statuses doubled.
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

namespace status_count_rows {

// The target's purgeable debuffs go; a positive amount gives a divine-shield charge that many times
// for each one gone.
void cleanse(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    int removed = 0;
    target->for_each_passive([&](Passive* p) {
        if (IsDebuffStatus(p) && IsPurgeableStatus(p)) {
            p->Remove();
            ++removed;
        }
    });
    if (amount > 0 && removed > 0) target->GainDivineShield(saturated_stacks(0, static_cast<int64_t>(amount) * removed), false);
}

// Every status of the named class (or one derived from it) on the target holds twice its count,
// the source becoming its applier.
void double_status(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    const std::string name = data.get_string_or("");
    target->for_each_passive([&](Passive* p) {
        if (p->removed || !p->IsA(name) || !class_is_a(p->type_id(), class_id::Status)) return;
        auto* s = static_cast<Status*>(p);
        const int32_t old = s->stacks;
        s->stacks = saturated_stacks(old, old);
        s->set_source(source);
        if (old != 0) s->stacks_added(old);
        if (s->stacks == 0) s->Remove();
    });
}

constexpr InstantEffect kStatusCountEffects[] = {
    {"Cleanse", &cleanse},
    {"DoubleStatus", &double_status},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kStatusCountEffects); ++i) {
        if (i > 0 && !(kStatusCountEffects[i - 1].name < kStatusCountEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kStatusCountEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace status_count_rows

std::span<const InstantEffect> status_count_effects() { return status_count_rows::kStatusCountEffects; }

}  // namespace brennic::passives
