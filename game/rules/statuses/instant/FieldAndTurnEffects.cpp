#include "game/rules/statuses/instant/FieldAndTurnEffects.h"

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

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace field_and_turn_rows {

using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TacticsObject;
using battlefield::TacticsTile;

// How long the screen stays black and silent while everyone is set down anew, in seconds.
constexpr double kScrambleBlackout = 0.75;

bool in_live_scene(const Character* c) {
    return c && c->entity && c->entity->scene && !c->entity->scene->shutting_down;
}

// Everyone on the board is lifted off and set down again on random free cells, in random order. The
// applier's enemies are confused first; those that are no bosses may leave the battle instead, as
// often as the data's share beats a roll the applier's luck tips. Whoever finds no cell dies. The
// screen goes black and silent for a moment meanwhile.
void scramble_everything(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    TacticsGrid* grid = target->grid();
    if (!grid || !in_live_scene(target)) return;
    constexpr iVec2D kLifted{-4000, -4000};
    std::vector<PooledHandle<Character>> lifted;
    for (Character* c : battlefield::scene_characters(*grid)) {
        TacticsObject* body = c->grid_object;
        if (!body || !grid->in_bounds(body->cell) || (c->inanimate && c->knockback_immune)) continue;
        lifted.emplace_back(c);
        body->Move(kLifted, false, false);
        c->display_position = body->display_position(kLifted);
    }
    for (size_t i = lifted.size(); i > 1; --i)
        std::swap(lifted[i - 1], lifted[static_cast<size_t>(random_index(static_cast<int>(i), thread_random))]);
    const double share = data.get_percent_or(0.0);
    for (const PooledHandle<Character>& h : lifted) {
        Character* d = h.get();
        if (!d || !d->grid_object) continue;
        const bool enemy = source && source->IsEnemy(d, false);
        if (enemy) apply_status("Confusion", d, 1, nullptr, source, nullptr, false, true);
        if (enemy && !d->IsBoss() && share > random_luck_roll(-source->luck_bonus, thread_random)) {
            d->grid_object->RemoveFromGrid(true);
            continue;
        }
        const iVec2D cell = grid->random_open_tile(d->grid_object);
        if (!grid->in_bounds(cell)) {
            if (!d->dead) d->Die(false, nullptr, false);
            d->OnCorpsePop(true);
            d->grid_object->RemoveFromGrid(true);
            continue;
        }
        d->grid_object->Move(cell, false, true);
        d->EndMove(false);
        d->display_position = d->grid_object->display_position(cell);
    }
    if (target->director) target->director->presentation().black_out(target, kScrambleBlackout);
}

// The save's flag of the data's name is set; it is written with the save's next commit. Nothing is
// kept without a campaign whose save opened.
void set_progression_flag(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    const std::string key = data.get_string_or("");
    if (!target->director || key.empty()) return;
    director::QuilDirector* campaign = director::QuilDirector::live(*target->director);
    if (!campaign || !campaign->cat_database || !campaign->cat_database->save_file) return;
    campaign->cat_database->save_file->SetBoolProperty(key, true);
}

// A sandstorm of the amount's strength begins, or the one that blows grows by the amount: each
// round's end it strikes everyone for one more than its bonus.
void stacking_sandstorm(DamageInstance*, Character* target, Character*, int amount, const RukObject&) {
    TacticsGrid* grid = target->FindSceneComponent<TacticsGrid>();
    if (!grid) return;
    const bool started = grid->AddWeather("Sandstorm", false);
    if (Sandstorm* storm = target->FindSceneComponent<Sandstorm>()) storm->extra_damage += started ? amount - 1 : amount;
}

// The ground one step beyond each cell of the target's front edge turns to creep.
void spawn_creep_in_front(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    TacticsObject* body = target->grid_object;
    TacticsGrid* grid = target->grid();
    if (!body || !grid || (target->facing.x == 0 && target->facing.y == 0)) return;
    for (iVec2D edge : body->edge_tiles(body->cell, target->facing)) {
        const iVec2D ahead = edge + target->facing;
        if (!grid->in_bounds(ahead)) continue;
        TacticsTile* t = grid->tile_at(ahead, TacticsLayer::Tiles);
        if (t && !t->is_a(class_id::CreepTile)) t->ReplaceWithClass(class_id::CreepTile, false);
    }
}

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

// The battle's turns wait the data's number of seconds; nothing happens when the time is up.
void turn_control_delay(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!in_live_scene(target)) return;
    schedule_callback(target->entity->scene, data.get_number_or(0.0), [] {});
}

// Every live conditional passive of the target asks its condition now and switches what it holds.
void update_conditional_passives_now(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->entity) return;
    std::vector<PooledHandle<ConditionalPassive>> conditionals;
    for (Component* c : target->entity->components)
        if (c && c->is_live() && c->has_type(ConditionalPassive::kTypeId))
            conditionals.emplace_back(static_cast<ConditionalPassive*>(c));
    for (const PooledHandle<ConditionalPassive>& h : conditionals)
        if (ConditionalPassive* p = h.get(); p && !p->removed) p->RefreshCondition();
}

// The source swaps back with the target at the end of its turn: a new return on the source, never
// joined to one it holds already, with the target as its partner. Nothing is answered.
void source_swaps_back_end_of_turn(DamageInstance*, Character* target, Character* source, int amount,
                                   const RukObject& data) {
    if (!source || !source->entity || !source->entity->scene || source->entity->scene->shutting_down ||
        source->entity->being_destroyed)
        return;
    auto* swap = source->entity->scene->AddComponent<SwapBackAtTurnEnd>(source->entity);
    if (!swap) return;
    swap->init(amount, &data, source);
    if (!swap->refused()) swap->partner = PooledHandle<Character>(target);
}

constexpr InstantEffect kFieldAndTurnEffects[] = {
    {"ScrambleEverything", &scramble_everything},
    {"SetProgressionFlag", &set_progression_flag},
    {"SourceSwapsBackEndOfTurn", &source_swaps_back_end_of_turn},
    {"SpawnCreepInFront", &spawn_creep_in_front},
    {"StackingSandstorm", &stacking_sandstorm},
    {"SwallowSmallCharacter", &swallow_small_character},
    {"TurnControlDelay", &turn_control_delay},
    {"UpdateConditionalPassivesNow", &update_conditional_passives_now},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kFieldAndTurnEffects); ++i) {
        if (i > 0 && !(kFieldAndTurnEffects[i - 1].name < kFieldAndTurnEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kFieldAndTurnEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace field_and_turn_rows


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

}  // namespace brennic::passives

namespace brennic::passives {

std::span<const InstantEffect> field_and_turn_effects() { return field_and_turn_rows::kFieldAndTurnEffects; }

}  // namespace brennic::passives
