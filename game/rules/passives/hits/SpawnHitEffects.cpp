/*
 * Turns hits into things on the board: coins, food, rocks, clouds, flowers, clones and
 * replacements for the target. Tile, report, kill and damage-instance hooks belong to the effect
 * classes, while the functions in spawn_effects run as instant handlers, and both go through the
 * same few helpers. Drops that fly go through throw_drop, things that appear in place through
 * place_character, and a target that is swapped out through replace_target followed by bring_in or
 * a similar loop. Landing cells are worked out from the hit's target cell and direction before
 * anything is thrown. New characters are mostly given the id of the hit that made them, so that
 * the same hit does not land on them too.
 */
#include "game/rules/passives/hits/SpawnHitEffects.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/enemies/PartnerPassives.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using abilities::Ability;
using battlefield::TacticsLayer;
using battlefield::TurnControl;
using characters::LobNewCharacter;
using characters::SpawnAndLobCharacter;
using characters::SpawnCharacter;
using characters::SpawnCharacterFromCatData;
using characters::SpawnCharacterOnCell;

namespace {

constexpr Vec3D kUp{0.0, 1.0, 0.0};
constexpr iVec2D kNoCell{-1, -1};

// Null when the hit has no source or the source is no character; the callers below either pass
// that null on as the thrower or test it first.
Character* source_character(const DamageInstance& d) { return d.source ? d.source->character : nullptr; }

// The source's own grid wins; failing that, the grid is looked up in the scene of the source's
// entity, and in the current scene when there is no such entity. Null means there is no board to
// act on, and callers stop or try the target's grid.
TacticsGrid* grid_of(const DamageInstance& d) {
    if (d.source && d.source->grid) return d.source->grid;
    Scene* scene = d.source && d.source->entity ? d.source->entity->scene : current_scene;
    return scene ? static_cast<TacticsGrid*>(scene->first_of_type(TacticsGrid::kTypeId)) : nullptr;
}

Scene* scene_of(const DamageInstance& d) {
    if (d.source && d.source->entity) return d.source->entity->scene;
    return current_scene;
}

// The first occupant of the cell with a character on the characters or any layer.
Character* character_occupant(const TacticsGrid& grid, iVec2D cell) {
    // Entries can be null, and pickups or gas on the cell do not count as its occupant.
    for (TacticsObject* o : grid.occupants(cell))
        if (o && o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any)) return o->character;
    return nullptr;
}

// The data's text, or its key's, when it holds a string, a number or a bool; else the fallback.
std::string data_text(const RukObject* data, const char* key, const std::string& fallback) {
    // The key matters just when the data is an object. With key "object", both {"object": "Food"}
    // and the bare string "Food" give "Food"; with a null key an object gives the fallback, since
    // it is no text itself.
    if (!data) return fallback;
    const RukObject& v = data->type == RukObject::Type::Object && key ? data->child(key) : *data;
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool
               ? v.string_value
               : fallback;
}

// Marks the hit as already received by the new character. A negative id means there is no hit to
// record, and SendRock passes -1 on purpose because its rock has to be struck.
void record_hit(Character* c, int64_t id) {
    if (c && c->grid_object && id >= 0) c->grid_object->received_damage_ids.push_back(id);
}

// A coin's worth is the stack count of its CoinPickup passive, so a character without that passive
// is left as it is.
void set_coin_value(Character* coin, int32_t value) {
    coin->for_each_passive([value](Passive* p) {
        if (p->has_type(CoinPickup::kTypeId)) p->stacks = value;
    });
}

// Lands behind the occupant of the hit's target cell along `direction`, else the fallback.
iVec2D behind_target(TacticsGrid& grid, const DamageInstance& d, iVec2D start, iVec2D direction, int32_t shared,
                     TacticsLayer layer, iVec2D fallback) {
    // The side is searched from the occupant's own grid object rather than from the cell, which
    // lets the grid take the object into account. The fallback is already computed by the caller,
    // even when an occupant is found and it goes unused.
    if (Character* o = character_occupant(grid, d.target_cell))
        return grid.nearest_open_tile_opposite_side_of_hit(o->grid_object, start, direction, shared, layer);
    return fallback;
}

// Throws a drop from the centre of `from` onto `to`; a coin gets its value when `value` >= 0.
Character* throw_drop(TacticsGrid& grid, Character* thrower, Ability* ability, const std::string& name, iVec2D to,
                      iVec2D from, int64_t id, Character* touched, int32_t value) {
    // Nothing is created for a landing cell off the board. Callers can take a null result to mean
    // that no drop exists, as scatter_held_coin does before it charges the target.
    if (!grid.in_bounds(to)) return nullptr;
    // Cells map to x and z, with y as height: cell (3, 4) starts at (3.5, 0, 4.5). A drop that
    // leaves its cell starts half a unit higher; one that stays begins on the ground.
    Vec3D start{from.x + 0.5, 0.0, from.y + 0.5};
    if (!(to == from)) start = start + kUp * 0.5;
    Character* drop = SpawnAndLobCharacter(thrower, ability, name, to, start, TurnControl::SpawnIn::initiative);
    if (!drop) return nullptr;
    record_hit(drop, id);
    // The drop faces one of the directions that lead from its start to its landing cell, picked at
    // random when there are several. The list is tested for emptiness first, as there is nothing
    // to index otherwise.
    const battlefield::CellList ways = battlefield::directions_towards({to.x - from.x, to.y - from.y});
    if (!ways.empty()) drop->Face(ways[static_cast<size_t>(random_int(0, static_cast<int>(ways.size()), thread_random))], false, false);
    if (value >= 0) set_coin_value(drop, value);
    // Contact is reported both ways, so passives on either side can react. A drop is never made to
    // touch itself.
    if (touched && touched != drop) {
        touched->MadeContact(drop);
        drop->MadeContact(touched);
    }
    return drop;
}

// Placed straight on the cell: a full move, the spawner's hooks, then a turn by initiative.
Character* place_character(Scene* scene, Character* spawner, Ability* ability, std::string name, iVec2D cell, int64_t id,
                           bool turn_before_hooks = false) {
    // The name is taken by value so that the spawner's hook works on a copy of its own, before the
    // character is created from it.
    if (spawner) spawner->OnPreSpawnCharacter(name);
    Character* made = SpawnCharacter(name, scene);
    if (!made) return nullptr;
    record_hit(made, id);
    // The move comes before the spawner's hook and before the turn order, so both find the
    // character already on its cell.
    if (made->grid_object) made->grid_object->Move(cell, false, false);
    TurnControl* control = made->FindSceneComponent<TurnControl>();
    // Joining the turn order happens exactly once, on one side of the hook or the other; DustOnHit
    // asks for the earlier place.
    if (turn_before_hooks && control) control->AddCharacter(made, TurnControl::SpawnIn::initiative, nullptr);
    if (spawner) spawner->OnSpawnCharacter(made, ability);
    if (!turn_before_hooks && control) control->AddCharacter(made, TurnControl::SpawnIn::initiative, nullptr);
    return made;
}

// Flips the hit's direction, so that a hit going (1, 0) searches along (-1, 0) and the drop comes
// back on the side the hit came from. With no occupant to bounce off, it takes the open tile
// closest to the cell.
void bounce_back(const DamageInstance& d, iVec2D cell, const std::string& name, int32_t shared, TacticsLayer layer,
                 int32_t value, bool contact) {
    TacticsGrid* grid = grid_of(d);
    if (!grid) return;
    const iVec2D back{-d.direction.x, -d.direction.y};
    const iVec2D to = behind_target(*grid, d, cell, back, shared, layer, grid->closest_open_tile({cell}, shared, layer, false));
    throw_drop(*grid, source_character(d), d.ability, name, to, cell, d.id,
               contact ? character_occupant(*grid, d.target_cell) : nullptr, value);
}

// The target leaves the board for good without its death's hooks: what takes its place is not
// a kill.
void replace_target(Character* target) {
    // Callers must read the target's cell before this, because the move off the map changes it.
    // Moving first also frees the cell for the newcomer.
    if (target->grid_object) target->grid_object->Move(battlefield::kOffMapCell, false, false);
    // Has to be set before Die and the corpse pop, or the death's hooks would run for a target
    // that is merely being swapped.
    target->suppress_death_hooks = true;
    // A target that is already a corpse skips the death but still has its corpse popped and leaves
    // the grid.
    if (!target->dead) target->Die(true, nullptr, false);
    target->OnCorpsePop(true);
    if (target->grid_object) target->grid_object->RemoveFromGrid(true);
}

// The replacement's arrival on the replaced target's cell.
void bring_in(Character* made, iVec2D cell, const DamageInstance& d, Character* spawner, bool face_at_once, iVec2D facing) {
    // The same order as place_character by default: cell, hit id, then the spawner's hook, then
    // the turn order. It is kept apart from creation so that callers can set the side in between,
    // before the hook sees the character.
    if (made->grid_object) made->grid_object->Move(cell, false, false);
    record_hit(made, d.id);
    // The facing is ignored when this is false, which is why waggle_clone can pass (0, 0).
    if (face_at_once) made->Face(facing, true, false);
    if (spawner) spawner->OnSpawnCharacter(made, d.ability);
    if (TurnControl* control = made->FindSceneComponent<TurnControl>())
        control->AddCharacter(made, TurnControl::SpawnIn::initiative, nullptr);
}

void take_side_of(Character* made, const Character* from) {
    // Without a maker the character keeps the faction and elite buffs it was created with.
    if (!from) return;
    // All three faction fields are set together, so that the native and base sides agree with the
    // current one.
    made->faction = made->native_faction = made->base_faction = from->faction;
    // As elite as its maker; a level of 0 is kept as -1, so that it rolls no buffs of its own
    // when it starts.
    made->elite_buff_count = from->elite_buff_count == 0 ? -1 : from->elite_buff_count;
    made->elite_buffs = from->elite_buffs;
}

// Dereferences the character, so callers test it for null first.
int32_t held_coins_of(const Character* c) {
    return battlefield::coins_of(*c);
}

}  // namespace

// --- Tile hooks -------------------------------------------------------------------------------

void SpawnCoin::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks, const RukObject*) {
    // The stack count becomes the value of a single coin, not a number of coins: 5 stacks throw
    // one coin worth 5. It lands behind the occupant, or on the hit cell itself if nobody stands
    // on the target cell.
    TacticsGrid* grid = grid_of(d);
    if (!grid) return;
    const iVec2D to = behind_target(*grid, d, cell, d.direction, 1, TacticsLayer::Pickups, cell);
    throw_drop(*grid, source_character(d), d.ability, "Coin", to, cell, d.id, nullptr, stacks);
}

// The counterpart of SpawnCoin: the coin comes back towards the hit's origin and also makes
// contact with whoever it bounced off.
void BounceCoin::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks, const RukObject*) {
    bounce_back(d, cell, "Coin", 1, TacticsLayer::Any, stacks, true);
}

void BounceObject::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    TacticsGrid* grid = grid_of(d);
    if (!grid) return;
    const std::string name = data_text(data, "obj", "Coin");
    const iVec2D back{-d.direction.x, -d.direction.y};
    const iVec2D to = behind_target(*grid, d, cell, back, 0, TacticsLayer::Characters,
                                    grid->closest_open_tile({cell}, 0, TacticsLayer::Characters, false));
    // Sliding needs object data; a bare name as data gives a slide of 0 and the ordinary throw
    // below.
    const double slide = data && data->type == RukObject::Type::Object ? data->child("slide").get_number_or(0.0) : 0.0;
    Character* occupant = character_occupant(*grid, d.target_cell);
    // The object would land on the very cell that was hit, so instead of being thrown it is set
    // down there and then pushed along the hit's direction.
    if (to == cell && slide != 0.0) {
        Character* placed = SpawnCharacterOnCell(source_character(d), d.ability, name, cell);
        if (!placed) return;
        if (occupant && occupant != placed) {
            occupant->MadeContact(placed);
            placed->MadeContact(occupant);
        }
        // The push is a copy of the hit with a new id, so it counts as a hit of its own. The slide
        // is cut to a whole number of knockback: 2.7 pushes by 2.
        DamageInstance push = d;
        push.type = damage_type::generic_physical;
        push.knockback = static_cast<int32_t>(slide);
        push.id = DamageInstance::NextID();
        // The push waits for the scheduler instead of running inside the current hit. By then the
        // object may be gone, so it is held through a handle and looked up again, and the damage
        // is captured by value because d is just a reference to the caller's hit.
        schedule_callback(placed->entity ? placed->entity->scene : nullptr, 0.0,
                          [held = PooledHandle<Character>(placed), push]() mutable {
                              if (Character* c = held.get())
                                  if (c->grid_object) c->grid_object->ReceiveDamage(push, false);
                          });
        return;
    }
    throw_drop(*grid, source_character(d), d.ability, name, to, cell, d.id, occupant, -1);
}

// The rock's name is the data itself, not a key in it, so object data falls back to the small
// rock. The value of -1 leaves coin values alone.
void BounceRock::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    bounce_back(d, cell, data_text(data, nullptr, "SmallRock"), 0, TacticsLayer::Characters, -1, true);
}

void BounceHotRock::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    bounce_back(d, cell, data_text(data, nullptr, "SmallLavaRock"), 0, TacticsLayer::Characters, -1, true);
}

void ObjectOnHit::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    TacticsGrid* grid = grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    const std::string name = data_text(data, "object", "");
    // There is no default object here, unlike the bouncing kinds, so missing data is logged and
    // the cell stays as it was.
    if (name.empty()) {
        Logger::warning("ObjectOnHit: its data names no \"object\"; nothing is placed", "construction");
        return;
    }
    place_character(scene_of(d), source_character(d), d.ability, name, cell, d.id);
}

namespace {
// Places an object just when the cell is free. An occupant on the characters or any layer blocks
// it, as does a character snapshot the grid holds for the cell; with any_layer a character on
// whatever layer does too, so a pickup or cloud is enough.
void object_on_empty_cell(const DamageInstance& d, iVec2D cell, const RukObject* data, bool any_layer) {
    TacticsGrid* grid = grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    if (character_occupant(*grid, cell) || grid->character_snapshot_at(cell)) return;
    if (any_layer)
        for (TacticsObject* o : grid->occupants(cell))
            if (o && o->character) return;
    if (Character* made = place_character(scene_of(d), source_character(d), d.ability, data_text(data, nullptr, ""), cell, d.id))
        made->Face(d.direction, false, false);
}
}  // namespace

void ObjectOnHitEmpty::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    object_on_empty_cell(d, cell, data, false);
}

void ObjectOnHitFullyEmpty::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    object_on_empty_cell(d, cell, data, true);
}

// Works on the hit's target cell and leaves the cell argument unused.
void DustOnHit::OnAppliedToTile(const DamageInstance& d, iVec2D, int, const RukObject* data) {
    TacticsGrid* grid = grid_of(d);
    if (!grid || !grid->in_bounds(d.target_cell)) return;
    // Clears the first gas already there so that the new cloud takes its place. The loop stops
    // right after the move, and so does not walk on through an occupant list the move may have
    // changed.
    for (TacticsObject* o : grid->occupants(d.target_cell)) {
        if (!o || !o->character || (o->layer != TacticsLayer::Gas && o->layer != TacticsLayer::Any)) continue;
        o->character->Die(true, nullptr, false);
        o->Move({-5000, -5000}, false, false);
        break;
    }
    place_character(scene_of(d), source_character(d), d.ability, data_text(data, "object", "DustCloud"), d.target_cell,
                    d.id, true);
}

// A cell without a ground tile is left alone.
void BramblesOnHit::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject*) {
    TacticsGrid* grid = grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    if (TacticsTile* ground = grid->tile_at(cell, TacticsLayer::Tiles)) ground->ReplaceWithClass(class_id::BrambleTile, false);
}

void FlowersOnHit::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject*) {
    TacticsGrid* grid = grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    TacticsTile* ground = grid->tile_at(cell, TacticsLayer::Tiles);
    if (!ground) return;
    ground->ApplyElements(ElementList(Element::bloom));
    // The bloom may itself have changed the ground.
    ground = grid->tile_at(cell, TacticsLayer::Tiles);
    // Ground that the bloom already turned into flowers is kept, so tall flowers are not cut back
    // to plain ones.
    if (ground && !ground->has_type(class_id::TallFlowerTile) && !ground->has_type(class_id::FlowerTile))
        ground->ReplaceWithClass(class_id::FlowerTile, false);
}

void SendRock::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject*) {
    TacticsGrid* grid = grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    // Just a blocking character stops the rock; a non-blocking one can share the cell with it.
    for (TacticsObject* o : grid->occupants(cell))
        if (o && o->character && o->character->blocking &&
            (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any))
            return;
    Character* rock = place_character(scene_of(d), source_character(d), d.ability, "SmallRock", cell, -1);
    if (!rock) return;
    // The rock is shoved without being hurt: amount 0, and at least 1 knockback, so a hit with 0
    // pushes by 1 and one with 3 still pushes by 3. The copy keeps the hit's id, which is why the
    // rock's received ids have to be empty.
    DamageInstance push = d;
    push.amount = 0;
    push.knockback = std::max(push.knockback, 1);
    // The rock is new: the hit that sends it must reach it.
    if (rock->grid_object) rock->grid_object->received_damage_ids.clear();
    rock->ReceiveDamage(push);
}

// --- Report and kill hooks ----------------------------------------------------------------------

void Cleave::OnDamageReport(Character* source, Character* target, const DamageReport& report, int, const RukObject*) {
    // Each kind of loss yields one drop, whatever its size. A hit that takes 4 health and 2 shield
    // from a burning target that is no zombie drops CookedFood and Scrap.
    if (!target || !report.damage) return;
    const DamageInstance& d = *report.damage;
    TacticsGrid* grid = grid_of(d);
    if (!grid) grid = target->grid();
    if (!grid) return;
    std::vector<std::string> drops;
    if (report.health_damage > 0) {
        const bool zombie = std::find(target->tags.begin(), target->tags.end(), "zombie") != target->tags.end();
        const bool burning = target->has_flag(2);
        drops.push_back(zombie ? (burning ? "CookedPoisonFood" : "PoisonFood") : (burning ? "CookedFood" : "Food"));
    }
    if (report.shield_damage > 0) drops.push_back("Scrap");
    if (report.divine_shield_damage > 0) drops.push_back("Blessing");
    for (const std::string& drop : drops) {
        // The landing cell is searched again for each drop, since the previous one may have filled
        // the last answer.
        const iVec2D to = behind_target(*grid, d, d.target_cell, d.direction, 0, TacticsLayer::Any, d.target_cell);
        throw_drop(*grid, source, d.ability, drop, to, d.target_cell, d.id, nullptr, -1);
    }
}

void SpawnThingIfHitKills::OnKilledCharacter(DamageInstance& d, Character* killed, int, const RukObject* data,
                                             bool speculative) {
    // A speculative call must leave the board untouched, so it ends before the corpse is flagged
    // or anything is created.
    if (speculative || !killed || !source_character(d)) return;
    // An ordinary corpse is told to pop at once, making way for what appears; an indestructible
    // one stays.
    if (killed->dead && !killed->indestructible_corpse) killed->pop_corpse_now = true;
    Scene* scene = killed->entity ? killed->entity->scene : nullptr;
    std::string name = data_text(data, nullptr, "Food");
    Character* spawner = source_character(d);
    spawner->OnPreSpawnCharacter(name);
    Character* made = SpawnCharacter(name, scene);
    if (!made) return;
    TacticsGrid* grid = killed->grid();
    iVec2D from = killed->grid_object ? killed->grid_object->cell : kNoCell;
    // The killed character may already have left the board, in which case the search starts from
    // the last board cell it stood on.
    if (grid && killed->grid_object && !grid->in_bounds(from)) from = killed->grid_object->last_board_cell;
    // The search takes the new character's own grid object, so the character must exist before its
    // cell can be chosen. That is why this does not go through place_character.
    const iVec2D to = grid && made->grid_object ? grid->closest_open_tile_for_object(from, made->grid_object) : kNoCell;
    if (made->grid_object) made->grid_object->Move(to, false, false);
    record_hit(made, d.id);
    spawner->OnSpawnCharacter(made, d.ability);
}

// --- Damage-instance hooks ------------------------------------------------------------------------

namespace {
// Shared by the Imprison hook and the imprison handler, so the hook marks a hit by the same test
// that decides where objects go. A missing target, grid or grid object gives an empty list.
std::vector<iVec2D> free_neighbours(const Character* target) {
    std::vector<iVec2D> out;
    TacticsGrid* grid = target ? target->grid() : nullptr;
    if (!grid || !target->grid_object) return out;
    for (iVec2D c : target->grid_object->neighbor_tiles(target->grid_object->cell, false))
        if (grid->in_bounds(c) && !character_occupant(*grid, c)) out.push_back(c);
    return out;
}
// An effect already on the hit is kept with its own stacks, not raised or replaced.
void mark(DamageInstance& d, const char* effect, int stacks) {
    if (!d.HasEffect(effect)) d.AddEffect(effect, stacks, 1.0, false);
}
}  // namespace

void Imprison::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject*, bool certain) {
    if (certain && !free_neighbours(target).empty()) mark(d, "GenericDebuff", 1);
}

void ScatterHeldCoin::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*,
                                                bool certain) {
    if (!certain || !target) return;
    // The lower of the two counts: 5 stacks against a target holding 3 coins mark 3. The
    // scatter_held_coin handler uses the same limit, and a target with no coins gets no mark.
    const int32_t c = std::min(stacks, held_coins_of(target));
    if (c > 0) mark(d, "GenericDebuff", c);
}

void WaggleClone::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*,
                                            bool certain) {
    if (!certain || !target || !target->grid_object) return;
    // Characters backed by a cat are passed over here.
    if (target->has_cat_data && target->cat) return;
    const double size = target->grid_object->size;
    // These are the sizes for which waggle_clone has a key; at other sizes it does nothing, so
    // there is nothing to mark.
    if (size != 1.0 && size != 2.0 && size != 3.0) return;
    const bool hostile_boss = target->IsBoss() && target->faction != 7 && battlefield::Faction::AreEnemies(target->faction, 1);
    // Ordinary targets get the debuff mark and end here. Those forced not to be familiars and
    // hostile bosses go on to the narrower case below.
    if (!target->force_not_familiar && !hostile_boss) {
        mark(d, "GenericDebuff", 5);
        return;
    }
    Character* source = source_character(d);
    // Needs an allied source and at least as many stacks as the target has health: 5 stacks mark a
    // target at 4 health but not one at 6.
    if (source && source->IsAlly(target, false) && stacks >= target->health) mark(d, "GenericBuff", 2);
}

// --- Instant handlers -------------------------------------------------------------------------------

namespace spawn_effects {

// Picks a cell at a random grid distance from p, then the open tile closest to it. The distance e
// is split between the axes as m and e - m: with e = 3 and m = 2 the point is two columns and one
// row away, on random sides.
iVec2D scatter_point(TacticsGrid& grid, iVec2D p, int32_t shared) {
    const int e = random_int(2, 5, thread_random);
    const int m = static_cast<int>(random_unit(thread_random) * (e + 1));
    iVec2D point = p;
    // The retries redraw the signs alone, not the distance or its split, so near a corner they
    // look for the quadrant that fits on the board.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int sy = static_cast<int64_t>(random_next(thread_random)) > 0 ? 1 : -1;
        const int sx = static_cast<int64_t>(random_next(thread_random)) > 0 ? 1 : -1;
        point = {p.x + sx * m, p.y + sy * (e - m)};
        if (grid.in_bounds(point)) break;
    }
    // If ten tries all missed the board, the last point is pulled to its edge: (-2, 1) becomes (0,
    // 1). The search below therefore starts from a real cell, though it can end nearer to or
    // farther from p than e.
    point.x = std::clamp(point.x, 0, static_cast<int32_t>(grid.width) - 1);
    point.y = std::clamp(point.y, 0, static_cast<int32_t>(grid.height) - 1);
    return grid.closest_open_tile({point}, shared, TacticsLayer::Any, false);
}

// The amount is the value of one coin, whereas in knock_out_pickups it sets how many drops are
// thrown.
void knock_out_coin(DamageInstance* d, Character*, Character* source, int amount, const RukObject&) {
    TacticsGrid* grid = d ? grid_of(*d) : nullptr;
    if (!grid) return;
    const iVec2D to = behind_target(*grid, *d, d->target_cell, d->direction, 1, TacticsLayer::Pickups, d->target_cell);
    throw_drop(*grid, source, d->ability, "Coin", to, d->target_cell, d->id, nullptr, amount);
}

void knock_out_pickups(DamageInstance* d, Character*, Character* source, int amount, const RukObject&) {
    TacticsGrid* grid = d ? grid_of(*d) : nullptr;
    if (!grid) return;
    for (int i = 0; i < repetitions(amount); ++i) {
        // Searched inside the loop so that each pickup accounts for those already thrown.
        const iVec2D to = behind_target(*grid, *d, d->target_cell, d->direction, 0, TacticsLayer::Pickups, d->target_cell);
        throw_drop(*grid, source, d->ability, "RandomPickup", to, d->target_cell, d->id, nullptr, -1);
    }
}

void knock_out_clone(DamageInstance* d, Character* target, Character* source, int, const RukObject& data) {
    TacticsGrid* grid = d ? grid_of(*d) : nullptr;
    if (!grid || !target || !source) return;
    const iVec2D to = behind_target(*grid, *d, d->target_cell, d->direction, 1, TacticsLayer::Characters, d->target_cell);
    // Checked before the spawner's hook, so the hook does not run for a clone that has nowhere to
    // land.
    if (!grid->in_bounds(to)) return;
    std::string name = data_text(&data, "object", target->name);
    std::unique_ptr<cats::CatData> copy;
    if (target->cat) {
        // The clone gets a copy of the cat data with no id of its own and without carried battle
        // state, so the original cat is not altered. The copy lives until the function ends, past
        // the spawn that reads it.
        copy = std::make_unique<cats::CatData>(*target->cat);
        copy->id = -1;
        copy->ResetCarriedBattleState();
    }
    source->OnPreSpawnCharacter(name);
    Scene* scene = source->entity ? source->entity->scene : nullptr;
    Character* clone = copy ? SpawnCharacterFromCatData(name, copy.get(), scene) : SpawnCharacter(name, scene);
    if (!clone) return;
    // The clone sides with whoever struck the hit, not with the character it copies.
    clone->faction = clone->native_faction = clone->base_faction = source->faction;
    clone->Face(source->facing, true, false);
    // Emptied so that cloning a character does not also create coins.
    clone->held_coins = 0;
    Vec3D start{d->target_cell.x + 0.5, 0.0, d->target_cell.y + 0.5};
    if (!(to == d->target_cell)) start = start + kUp * 0.5;
    // Starts where throw_drop would, but the character already exists and has been set up, so it
    // is lobbed directly.
    LobNewCharacter(clone, to, start, TurnControl::SpawnIn::initiative);
    source->OnSpawnCharacter(clone, nullptr);
}

void coin_toss_bounce(DamageInstance* d, Character* target, Character*, int amount, const RukObject&) {
    TacticsGrid* grid = d ? grid_of(*d) : nullptr;
    if (!grid || !target) return;
    const iVec2D at = d->target_cell;
    iVec2D to = kNoCell;
    // A nonzero amount is a reach: the coin goes to a random cell within that many steps. Zero
    // means a plain bounce back along the hit.
    if (amount != 0) {
        std::vector<iVec2D> near;
        for (int32_t y = 0; y < static_cast<int32_t>(grid->height); ++y)
            for (int32_t x = 0; x < static_cast<int32_t>(grid->width); ++x) {
                const iVec2D c{x, y};
                // Steps are counted along rows and columns. With amount 2 around (3, 3), cell (4,
                // 4) is in reach at 2 and (5, 4) is not at 3. A negative amount matches no cell
                // and ends in the closest open tile.
                if (std::abs(x - at.x) + std::abs(y - at.y) > amount) continue;
                bool holds = false;
                // A character on whatever layer rules the cell out, including a coin or other
                // pickup.
                for (TacticsObject* o : grid->occupants(c)) holds = holds || (o && o->character);
                if (!holds) near.push_back(c);
            }
        to = near.empty() ? grid->closest_open_tile({at}, 1, TacticsLayer::Any, false)
                          : near[static_cast<size_t>(random_int(0, static_cast<int>(near.size()), thread_random))];
    } else {
        to = behind_target(*grid, *d, at, {-d->direction.x, -d->direction.y}, 1, TacticsLayer::Any,
                           grid->closest_open_tile({at}, 1, TacticsLayer::Any, false));
    }
    throw_drop(*grid, source_character(*d), d->ability, "Coin", to, at, d->id, target, 1);
}

void object_on_hit_character(DamageInstance* d, Character* target, Character* source, int amount, const RukObject& data) {
    // The grid comes from the target because this handler also runs without a hit; then the
    // target's own cell, a zero direction and an id of -1 stand in for the hit's.
    TacticsGrid* grid = target ? target->grid() : nullptr;
    if (!grid || !target->grid_object) return;
    const std::string name = data_text(&data, "object", "Coin");
    Character* thrower = d && source_character(*d) ? source_character(*d) : source;
    // An amount of zero or less still asks for one repetition.
    for (int i = 0; i < repetitions(std::max(1, amount)); ++i) {
        const iVec2D from = d ? d->target_cell : target->grid_object->cell;
        const iVec2D way = d ? iVec2D{-d->direction.x, -d->direction.y} : iVec2D{0, 0};
        const iVec2D to = grid->nearest_open_tile_opposite_side_of_hit(target->grid_object, from, way, 0, TacticsLayer::Characters);
        // Someone who triggers this on themselves gets no contact with the drop.
        throw_drop(*grid, thrower, d ? d->ability : nullptr, name, to, from, d ? d->id : -1,
                   target == source ? nullptr : target, -1);
    }
}

void imprison(DamageInstance* d, Character* target, Character* source, int, const RukObject& data) {
    if (!d || !target) return;
    const std::string name = data_text(&data, nullptr, "Tumor");
    // The free cells are listed once before the first throw, so objects already on their way do
    // not change which cells are filled. One object goes to each, starting from where the target
    // is drawn.
    for (iVec2D cell : free_neighbours(target)) {
        Vec3D start = target->display_position;
        SpawnAndLobCharacter(source, d->ability, name, cell, start, TurnControl::SpawnIn::initiative);
    }
}

void scatter_held_coin(DamageInstance* d, Character* target, Character* source, int amount, const RukObject&) {
    if (!d || !target) return;
    TacticsGrid* grid = grid_of(*d);
    if (!grid) grid = target->grid();
    if (!grid) return;
    // Counted again now, since the target's coins may have changed after the hit was marked.
    const int32_t c = std::min(amount, held_coins_of(target));
    if (c <= 0) return;
    const iVec2D t = d->target_cell;
    // The coin scatters if a character stands on the target cell; otherwise it drops on that cell.
    const iVec2D to = grid->in_bounds(t) && character_occupant(*grid, t) ? scatter_point(*grid, t, 1) : t;
    if (!grid->in_bounds(to)) return;
    // Payment follows the drop: if no coin could be made, the target keeps its money. With amount
    // 5 and 3 held, one coin worth 3 appears and the target loses 3.
    if (!throw_drop(*grid, source, d->ability, "Coin", to, t, d->id, nullptr, c)) return;
    target->GainCoins(-c);
}

void scatter_random_pickups(DamageInstance* d, Character*, Character* source, int amount, const RukObject&) {
    if (!d) return;
    TacticsGrid* grid = grid_of(*d);
    // With nobody on the target cell there is nothing to scatter from, so no pickup is made.
    if (!grid || !grid->in_bounds(d->target_cell) || !character_occupant(*grid, d->target_cell)) return;
    for (int i = 0; i < repetitions(amount); ++i) {
        const iVec2D to = scatter_point(*grid, d->target_cell, 0);
        throw_drop(*grid, source, d->ability, "RandomPickup", to, d->target_cell, d->id, nullptr, -1);
    }
}

void scatter_coins(DamageInstance* d, Character* target, Character* source, int amount, const RukObject& data) {
    if (!target || !target->grid_object) return;
    TacticsGrid* grid = target->grid();
    if (!grid) return;
    const RukObject& stackable = data.type == RukObject::Type::Object ? data.child("stackable") : RukObject::shared_null;
    // Just an explicit "stackable": false gives 0; a missing key, another type or plain data
    // leaves 1.
    const int32_t shared = stackable.type == RukObject::Type::Bool && !stackable.bool_value ? 0 : 1;
    for (int i = 0; i < repetitions(amount); ++i) {
        const iVec2D cell = target->grid_object->cell;
        const iVec2D to = scatter_point(*grid, cell, shared);
        Vec3D start = target->display_position + kUp * 0.5;
        // A target that has left the board has no useful position there, so its coins fly from the
        // centre of the last cell it stood on.
        if (!grid->in_bounds(cell)) {
            const iVec2D last = target->grid_object->last_board_cell;
            start = {last.x + 0.5, 0.0, last.y + 0.5};
        }
        if (!grid->in_bounds(to)) continue;
        Character* coin = SpawnAndLobCharacter(source, d ? d->ability : nullptr, "Coin", to, start, TurnControl::SpawnIn::initiative);
        if (coin && d) record_hit(coin, d->id);
    }
}

void waggle_clone(DamageInstance* d, Character* target, Character*, int, const RukObject& data) {
    if (!d || !target || target->inanimate || !target->grid_object) return;
    const double size = target->grid_object->size;
    // The size picks the key, so a 2 by 2 target is replaced by what "2x2_object" names. Without a
    // matching size or name the function ends before the target is touched.
    const char* key = size == 1.0 ? "1x1_object" : size == 2.0 ? "2x2_object" : size == 3.0 ? "3x3_object" : nullptr;
    if (!key) return;
    std::string name = data_text(&data, key, "");
    if (name.empty()) return;
    // The cell and scene are read ahead of replace_target, which moves the target off the map.
    const iVec2D cell = target->grid_object->cell;
    Scene* scene = target->entity ? target->entity->scene : nullptr;
    replace_target(target);
    Character* spawner = source_character(*d);
    // The variant follows the hit's source here, whereas pop_and_spawn and break_into_rocks follow
    // the target. The suffix is added before the hook, which thus gets the final name.
    if (spawner && spawner->is_champion) name += "_Champion";
    if (spawner) spawner->OnPreSpawnCharacter(name);
    Character* made = SpawnCharacter(name, scene);
    if (!made) return;
    take_side_of(made, spawner);
    bring_in(made, cell, *d, spawner, false, {0, 0});
}

void pop_and_spawn(DamageInstance* d, Character* target, Character* source, int, const RukObject& data) {
    if (!d || !target || !target->grid_object) return;
    std::string name = data_text(&data, "object", "");
    const iVec2D cell = target->grid_object->cell;
    const iVec2D facing = target->facing;
    Scene* scene = target->entity ? target->entity->scene : nullptr;
    const bool obj = data.type == RukObject::Type::Object;
    // Set before the target is removed, so that it already holds when the corpse pops. It defaults
    // to true, both for a missing key and for data that is no object.
    target->no_splatter = obj ? data.child("no_splatter").get_bool_or(true) : true;
    const bool champion = target->is_champion;
    replace_target(target);
    if (champion) name += "_Champion";
    Character* spawner = source_character(*d);
    Character* made = nullptr;
    if (obj && data.child("clone_referenced_catdata").get_bool_or(false)) {
        // The cat the source's spawner was, as the source's reference keeps it; without one (or
        // one that found no cat) nothing takes the target's place.
        Character* from = source ? source : spawner;
        const SpawnerCatDataReference* ref = nullptr;
        if (from && from->entity)
            for (Component* c : from->entity->components)
                if (c && !c->destroyed && c->has_type(class_id::SpawnerCatDataReference)) {
                    ref = static_cast<const SpawnerCatDataReference*>(c);
                    break;
                }
        // The target has already been taken off the board by now, so its cell stays empty.
        if (!ref || !ref->has_cat) return;
        cats::CatData copy(ref->cat);
        if (data.child("clone_items").get_bool_or(false)) {
            // Copied items get new ids, so that no two pieces of equipment share one. Empty slots
            // are skipped.
            for (int k = 0; k < cats::EquipmentSlots::kCount; ++k)
                if (!copy.equipment[k].empty()) copy.equipment[k].id = items::next_equipment_id();
        } else {
            // Without the items, all slots are cleared first and the innate ones put back
            // afterwards, so the copy carries nothing else.
            for (int k = 0; k < cats::EquipmentSlots::kCount; ++k) copy.equipment[k] = items::Equipment{};
            copy.EquipInnateItems();
        }
        if (spawner) spawner->OnPreSpawnCharacter(name);
        made = SpawnCharacterFromCatData(name, &copy, scene);
    } else {
        if (spawner) spawner->OnPreSpawnCharacter(name);
        made = SpawnCharacter(name, scene);
    }
    if (!made) return;
    // The side comes from the hit's source, even when the cat data was found through the handler's
    // own source argument.
    take_side_of(made, spawner);
    bring_in(made, cell, *d, spawner, true, facing);
}

void break_into_rocks(DamageInstance* d, Character* target, Character*, int, const RukObject& data) {
    if (!d || !target || !target->grid_object) return;
    std::string name = data_text(&data, nullptr, "");
    const iVec2D cell = target->grid_object->cell;
    // The covered cells have to be read while the target still stands there. Each gets a piece, so
    // a target covering four cells breaks into four.
    const std::vector<iVec2D> footprint = target->grid_object->occupied_tiles(cell);
    const iVec2D facing = target->facing;
    Scene* scene = target->entity ? target->entity->scene : nullptr;
    TacticsGrid* grid = target->grid();
    target->no_splatter = true;
    const bool champion = target->is_champion;
    replace_target(target);
    if (champion) name += "_Champion";
    Character* spawner = source_character(*d);
    for (iVec2D c : footprint) {
        if (spawner) spawner->OnPreSpawnCharacter(name);
        Character* piece = SpawnCharacter(name, scene);
        // A piece that could not be made is skipped and the remaining cells still get theirs.
        if (!piece) continue;
        if (piece->grid_object) piece->grid_object->Move(c, false, false);
        record_hit(piece, d->id);
        piece->Face(facing, true, false);
        if (spawner) spawner->OnSpawnCharacter(piece, d->ability);
        // The ground under each piece receives earth once the piece is in place and the spawner's
        // hook has run, and before the piece joins the turn order.
        if (grid)
            for (TacticsTile* tile : grid->tiles_at(c, TacticsLayer::Tiles))
                if (tile) tile->OnElements(ElementList(Element::earth));
        if (TurnControl* control = piece->FindSceneComponent<TurnControl>())
            control->AddCharacter(piece, TurnControl::SpawnIn::initiative, nullptr);
    }
}

}  // namespace spawn_effects

}  // namespace brennic::passives
