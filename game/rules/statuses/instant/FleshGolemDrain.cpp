// The flesh golem's drain: every living player cat on the source's side is hit for it.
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

namespace flesh_golem_rows {

// Every living player cat on the source's side, the source included, takes the amount as an
// unmissable piercing status hit from the source.
void drain_ally_cats(DamageInstance* damage, Character*, Character* source, int amount, const RukObject&) {
    // The status's own target is ignored: sides are judged from the source and the hits come from
    // it, so without a source nothing happens.
    if (!source) return;
    // One instance serves all the hits, and the loop rewrites only its target cell. The amount is
    // not split: with 3 and four cats, each is sent a hit of 3.
    DamageInstance drain;
    drain.source = source->grid_object;
    // Ability and passive carry over from the hit that brought the status, and stay null when
    // there was none.
    drain.ability = damage ? damage->ability : nullptr;
    drain.passive = damage ? damage->passive : nullptr;
    drain.amount = amount;
    drain.type = damage_type::status;
    drain.piercing = true;
    drain.cant_miss = true;
    for (Character* c : battlefield::scene_characters(*source)) {
        if (!source->IsAlly(c, false) || !c->is_player_cat || !c->cat || c->dead || !c->started) continue;
        // The cell and the hit both go through the grid object, so a cat without one, or with a
        // removed one, is passed over.
        if (!c->grid_object || c->grid_object->removed) continue;
        drain.target_cell = c->grid_object->cell;
        c->grid_object->ReceiveDamage(drain, false);
    }
}

constexpr InstantEffect kFleshGolemEffects[] = {
    {"DrainAllyCatsForFleshGolem", &drain_ally_cats},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kFleshGolemEffects); ++i) {
        if (i > 0 && !(kFleshGolemEffects[i - 1].name < kFleshGolemEffects[i].name)) return false;
        // An unknown name must give an index of at least kStatusCount, which is tested first so
        // that kStatusRows is not read out of range.
        const size_t row = status_index_at_compile_time(kFleshGolemEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace flesh_golem_rows

// The span views a constexpr array of static storage, so it stays valid after the return.
std::span<const InstantEffect> flesh_golem_effects() { return flesh_golem_rows::kFleshGolemEffects; }

}  // namespace brennic::passives
