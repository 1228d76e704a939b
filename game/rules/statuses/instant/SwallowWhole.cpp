// Swallowing whole: the instant status with which the applier swallows a small character, and the
// tile hook that makes a swallower spit out what it holds (SwallowWhole.h).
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

void SpitConsumed::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks, const RukObject*) {
    TacticsObject* mouth = d.source;
    if (!mouth || !mouth->entity) return;
    std::vector<PooledHandle<Consuming>> held;
    for (Component* c : mouth->entity->components)
        if (c && c->is_live() && c->has_type(Consuming::kTypeId)) held.emplace_back(static_cast<Consuming*>(c));
    for (size_t i = held.size(); i > 1; --i)
        std::swap(held[i - 1], held[static_cast<size_t>(random_index(static_cast<int>(i), thread_random))]);
    int examined = 0;
    for (size_t i = 0; i < held.size() && (i == 0 || examined < stacks); ++i) {
        Consuming* half = held[i].get();
        Consumed* inside = half ? half->consumed_status.get() : nullptr;
        if (!inside) continue;
        ++examined;
        Character* swallowed = inside->owner;
        TacticsObject* body = swallowed ? swallowed->grid_object : nullptr;
        if (!body) continue;
        TacticsGrid* grid = body->grid ? body->grid : swallowed->FindSceneComponent<TacticsGrid>();
        const iVec2D landing = grid ? grid->closest_open_tile_for_object(cell, body) : battlefield::kNotFound;
        // The swallowed one is disposed of here, not by its status's own spit.
        inside->spit_on_remove = false;
        if (!grid || !grid->in_bounds(landing)) {
            if (!swallowed->dead) swallowed->Die(true, nullptr, false);
            swallowed->OnCorpsePop(true);
            body->RemoveFromGrid(true);
            inside->Remove();
            continue;
        }
        body->Move(landing, false, true);
        swallowed->display_position = body->display_position(landing);
        inside->Remove();
        DamageInstance hit = d;
        body->ReceiveDamage(hit, false);
    }
}

namespace swallow_whole_rows {

using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TacticsObject;
using battlefield::TacticsTile;

// The applier swallows a small, ordinary target whole: the target dies without a trace of its body
// on the board, and the applier takes a hit of the data's share of the target's health (all of it
// by default; a negative share heals it).
void swallow_small_character(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    if (!source || source == target || !source->grid_object || !target->grid_object) return;
    if (target->grid_object->large || target->IsBoss()) return;
    DamageInstance hit;
    hit.type = characters::damage_type::status;
    hit.amount = static_cast<int32_t>(target->health * data.get_percent_or(1.0));
    hit.source = source->grid_object;
    hit.ability = damage ? damage->ability : nullptr;
    hit.id = DamageInstance::NextID();
    target->last_damage_source = PooledHandle<TacticsObject>(source->grid_object);
    target->Die(false, nullptr, false);
    // A death reaction that brought it back does not keep it out of the swallower.
    if (!target->dead) target->Die(true, nullptr, false);
    target->OnCorpsePop(true);
    if (target->grid_object) target->grid_object->RemoveFromGrid(!target->keep_corpse_offset);
    source->ReceiveDamage(hit);
}

constexpr InstantEffect kSwallowWholeEffects[] = {
    {"SwallowSmallCharacter", &swallow_small_character},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kSwallowWholeEffects); ++i) {
        if (i > 0 && !(kSwallowWholeEffects[i - 1].name < kSwallowWholeEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kSwallowWholeEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace swallow_whole_rows

std::span<const InstantEffect> swallow_whole_effects() { return swallow_whole_rows::kSwallowWholeEffects; }

}  // namespace brennic::passives
