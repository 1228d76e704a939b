/*
 * Carries out hit effects that reshape the ground, lay or remove traps, throw rocks, queue
 * splashes and forced walks, rewrite a hit's amount, and act on the item behind a kill. The tile
 * hooks take a read-only hit and a cell, look up the grid through the hit's source and do nothing
 * when there is none. Their results go to the board, to the grid's list of pending splashes or to
 * the turn queue, so splashes and forced walks happen after the hook has returned. The amount
 * hooks change the hit itself, so what they write is what later effects read.
 */
#include "game/rules/passives/hits/GroundHitEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/EquipmentRules.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace ground_hit_effects {

using battlefield::Element;
using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TacticsTile;
using battlefield::Trap;

// Null when the hit has no source or the source has no entity. A caller that got a grid from here
// may therefore use d.source->entity without testing it again, as the trap hooks do.
TacticsGrid* grid_of(const DamageInstance& d) {
    return d.source && d.source->entity ? d.source->FindSceneComponent<TacticsGrid>() : nullptr;
}

// The ground of each cell within r steps of the centre, row offset outer and column inner; cells
// off the board and cells without ground are left out.
template <class F> void each_ground_tile_within(TacticsGrid& grid, iVec2D centre, int r, F&& fn) {
    // Walks a diamond, not a square: r of 0 gives the centre alone, 1 gives 5 cells and 2 gives
    // 13, before the board's edge cuts any off. A negative r visits nothing. QuakeAreaChance draws
    // a random number in each call of fn, so the visiting order decides which tile gets which
    // roll.
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
            if (std::abs(i) + std::abs(j) > r) continue;
            const iVec2D c{centre.x + i, centre.y + j};
            if (!grid.in_bounds(c)) continue;
            if (TacticsTile* t = grid.tile_at(c, TacticsLayer::Tiles)) fn(t);
        }
}

// The cell turns into the liquid or growth of that class, unless it is of that class already or
// refuses it.
void spread(TacticsTile* t, int32_t class_id) {
    if (t && !t->is_a(class_id)) t->ReplaceWithClass(class_id, false);
}

int32_t trap_class(TrapKind kind) {
    switch (kind) {
    case TrapKind::Damage:
        return class_id::DamageTrap;
    case TrapKind::Snare:
        return class_id::SnareTrap;
    case TrapKind::Bear:
        return class_id::BearTrap;
    case TrapKind::Web:
        return class_id::WebTrap;
    }
    // Reached only by a value that matches none of the cases; it is treated as a damage trap.
    return class_id::DamageTrap;
}

// Whether the hit found a character at the cell: one standing there now, or one the grid saw
// there at its last update.
bool character_was_hit_at(const TacticsGrid& grid, iVec2D c) {
    if (!grid.in_bounds(c)) return false;
    for (const battlefield::TacticsObject* o : grid.occupants(c))
        if (o && o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any)) return true;
    // Someone who was on the cell at the last update but has left it since, and so is no longer
    // among the occupants, still counts as hit.
    return grid.character_snapshot_at(c);
}

// Puts a made trap on the cell, on the side of its layer's character when it has an owner.
void place_trap(TacticsTile* made, iVec2D cell, Character* owner) {
    // Accepts the result of a failed creation, so callers can pass it straight on. Without an
    // owner the trap keeps the faction it was made with. Faction and owner are written before the
    // move, so the trap is already complete when it enters the cell.
    if (!made) return;
    if (owner) {
        made->faction = owner->faction;
        if (made->is_a(class_id::Trap)) static_cast<Trap*>(made)->owner = PooledHandle<Character>(owner);
    }
    made->object->Move(cell, false, false);
}

// Counts the divisors of h in pairs. The count starts at 1 for the divisor 1, each e up to the
// square root adds itself and h / e, and h itself is added last. For 12, e = 2 adds 2 and 6, e = 3
// adds 3 and 4, and 12 makes the total 6.
int32_t divisor_count(int32_t h) {
    int32_t c = 1;
    // The 64-bit counter keeps e * e from overflowing when h is close to the top of the 32-bit
    // range.
    for (int64_t e = 2; e * e <= h; ++e)
        if (h % e == 0) {
            ++c;
            // A square root is its own partner and counts once: 9 gives 1, 3 and 9, so 3 in all.
            if (e * e != h) ++c;
        }
    // For h of 1 the number and the divisor 1 are the same, so it is not added twice.
    if (h != 1) ++c;
    return c;
}

// Flag indexes for Character::has_flag; a character with either one is passed over by the forced
// move.
constexpr int kImmobileFlag = 20;
constexpr int kStunnedFlag = 21;

int steps_between(iVec2D a, iVec2D b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// The queued step of a forced move: the cells of the basic move nearest the cell, one of them
// drawn, when it is nearer than the character's footprint; the move goes first, then the turn.
void walk_toward(Character* c, iVec2D cell) {
    // Needs the turn control, a basic move and a place on the grid; a character lacking any of
    // them stays where it is.
    battlefield::TurnControl* control = c->FindSceneComponent<battlefield::TurnControl>();
    Ability* move = c->basic_move;
    if (!control || !move || !c->grid_object) return;
    std::vector<iVec2D> nearest;
    int best = 0;
    for (iVec2D t : move->TargetTiles()) {
        const int d = steps_between(t, cell);
        // A strictly nearer tile throws away the ties gathered so far, and an equal one joins
        // them, so the list holds only tiles at distance best.
        if (nearest.empty() || d < best) {
            nearest.assign(1, t);
            best = d;
        } else if (d == best) {
            nearest.push_back(t);
        }
    }
    if (nearest.empty()) return;
    // The distance is taken from the closest cell of the footprint, which matters for a character
    // that covers several. Standing 3 steps away, it walks if the best tile is 2 steps away and
    // stays if that is 3, so a pull never moves it sideways or back.
    int now = INT32_MAX;
    for (iVec2D f : c->grid_object->occupied_tiles()) now = std::min(now, steps_between(f, cell));
    if (best >= now) return;
    const iVec2D to = nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
    // Queued before the walk on purpose: both go to the front, so the walk added afterwards ends
    // up ahead of this turn. Swapping the two calls would turn the character first. The handle
    // covers a character that is gone by the time this runs.
    control->QueueCallbackFront([who = PooledHandle<Character>(c), cell] {
        if (Character* t = who.get()) t->Face(t->GetFacingTowards(cell), false, false);
    });
    battlefield::TurnAction walk = battlefield::TurnAction::use_ability(move, to, c->GetFacingTowards(to), c);
    walk.plain.source = PooledHandle<Character>(c);
    walk.plain.extra = true;
    control->QueueActionFront(std::move(walk));
}

// Gives null for a prediction, which keeps the kill hooks below from changing a real item while a
// hit is only being weighed.
items::Equipment* item_of_killing_ability(const DamageInstance& d, bool speculative) {
    return speculative || !d.ability ? nullptr : d.ability->GetSourceItem();
}

}  // namespace ground_hit_effects

namespace g = ground_hit_effects;

// --- The ground --------------------------------------------------------------------------------

void SpawnCreep::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject*) {
    if (g::TacticsGrid* grid = g::grid_of(d); grid && grid->in_bounds(cell))
        g::spread(grid->tile_at(cell, g::TacticsLayer::Tiles), class_id::CreepTile);
}

void AOEPuddle::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks, const RukObject*) {
    // The cap limits the walk to 41 by 41 offsets however many stacks the effect has.
    if (g::TacticsGrid* grid = g::grid_of(d))
        g::each_ground_tile_within(*grid, cell, std::min(stacks, 20),
                                   [](g::TacticsTile* t) { g::spread(t, class_id::WaterTile); });
}

void QuakeAreaChance::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    g::TacticsGrid* grid = g::grid_of(d);
    if (!grid) return;
    // Without data the reads go through the shared null object, so the radius falls back to 1 and
    // the chance to 1.0.
    const RukObject& given = data ? *data : RukObject::shared_null;
    const int r = given.child("radius").get_int_or(1);
    const double chance = given.child("chance").get_percent_or(1.0);
    // Each tile rolls on its own, without luck.
    g::each_ground_tile_within(*grid, cell, r, [chance](g::TacticsTile* t) {
        if (chance > random_unit(thread_random)) t->ApplyElements(battlefield::ElementList(g::Element::quake));
    });
}

void DeleteTraps::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject*) {
    g::TacticsGrid* grid = g::grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    for (g::TacticsTile* t : grid->tiles_at(cell, g::TacticsLayer::Traps))
        if (t && t->object) t->object->RemoveFromGrid(true);
}

void ForceMoveNonAlliesInRangeTowardsTile::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks,
                                                            const RukObject*) {
    g::TacticsGrid* grid = g::grid_of(d);
    Character* source = d.GetSourceCharacter();
    if (!grid || !source) return;
    battlefield::TurnControl* control = grid->FindSceneComponent<battlefield::TurnControl>();
    if (!control) return;
    // Gathered first and without repeats, because a character covering several cells turns up once
    // for each of them and would otherwise be walked several times.
    std::vector<Character*> pulled;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            const iVec2D c{x, y};
            if (!grid->in_bounds(c) || g::steps_between(c, cell) > stacks) continue;
            for (Character* ch : grid->characters_at(c, g::TacticsLayer::Any))
                if (std::find(pulled.begin(), pulled.end(), ch) == pulled.end()) pulled.push_back(ch);
        }
    for (Character* c : pulled) {
        // Allies and flagged characters are sorted out when the hit lands, while death is tested
        // when the callback runs. The walk's tiles and distances are also worked out only then,
        // from where the character stands at that moment.
        if (source->IsAlly(c, false) || c->has_flag(g::kStunnedFlag) || c->has_flag(g::kImmobileFlag)) continue;
        // Held by handle: the step runs after whatever the queue holds before it.
        control->QueueCallback([who = PooledHandle<Character>(c), cell] {
            if (Character* t = who.get(); t && !t->dead) g::walk_toward(t, cell);
        });
    }
}

void SpawnRock::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks, const RukObject*) {
    g::TacticsGrid* grid = g::grid_of(d);
    if (!grid) return;
    Character* thrower = d.GetSourceCharacter();
    for (int i = 0; i < repetitions(stacks); ++i) {
        // The rock lands on the hit cell unless a character occupies the hit's target cell; then
        // it goes to an open tile on that character's far side. This is worked out afresh for each
        // rock.
        iVec2D to = cell;
        if (grid->in_bounds(d.target_cell))
            for (const battlefield::TacticsObject* o : grid->occupants(d.target_cell))
                if (o && o->character && (o->layer == g::TacticsLayer::Characters || o->layer == g::TacticsLayer::Any)) {
                    to = grid->nearest_open_tile_opposite_side_of_hit(o, cell, d.direction, 1, g::TacticsLayer::Characters);
                    break;
                }
        if (!grid->in_bounds(to)) continue;
        // The throw starts at the centre of the hit cell, with the cell's y as the third
        // coordinate: cell (3, 4) gives 3.5 and 4.5. The middle value is raised to 0.5 only when
        // the rock has to travel to another cell.
        Vec3D start{cell.x + 0.5, to == cell ? 0.0 : 0.5, cell.y + 0.5};
        Character* rock = characters::SpawnAndLobCharacter(thrower, d.ability, "SmallRock", to, start,
                                                           battlefield::TurnControl::SpawnIn::initiative);
        if (!rock) continue;
        // Neither this hit nor the rest of the cast that threw it strikes the rock: a cast whose
        // hits carry no id of their own still lands its later ones under its cast's.
        if (rock->grid_object && d.id >= 0) rock->grid_object->received_damage_ids.push_back(d.id);
        if (rock->grid_object && d.ability && d.ability->cast_serial >= 0)
            rock->grid_object->received_damage_ids.push_back(d.ability->cast_serial);
        const battlefield::CellList ways = battlefield::directions_towards({to.x - cell.x, to.y - cell.y});
        // With no direction to choose from, the rock keeps the facing it was made with, and no
        // index is drawn from an empty list.
        if (!ways.empty()) rock->facing = ways[static_cast<size_t>(random_index(static_cast<int>(ways.size()), thread_random))];
    }
}

// --- Splashes ----------------------------------------------------------------------------------

template <bool Big>
void Splash<Big>::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int stacks, const RukObject*) {
    g::TacticsGrid* grid = g::grid_of(d);
    if (!grid) return;
    // Built from a fresh hit instead of a copy of d, so only what is set below carries over. The
    // amount comes from the stacks, not from the first hit's damage, while the shared id ties the
    // splash to that hit.
    DamageInstance splash;
    splash.amount = stacks;
    splash.type = characters::damage_type::spell;
    splash.id = d.id;
    splash.source = d.source;
    for (const DamageInstance::StatusApplication& e : d.effects) {
        if (e.removed()) continue;
        const std::string_view name = e.name;
        // Leaving both splash effects out stops a splash from setting off further splashes.
        if (name == "SplashDamage" || name == "BigSplashDamage") continue;
        // A certain element is put on the splash directly. One with a chance below 1.0 fails this
        // test and is copied as an effect, so its chance is kept.
        if (name == "AddElement" && e.chance >= 1.0 && e.data) {
            const Element el = battlefield::str_to_element(e.data->get_string_or("none"));
            if (el != Element::none) splash.AddElement(el);
            continue;
        }
        splash.effects.push_back(e);
    }
    splash.elements |= d.elements;
    splash.knockback = d.knockback;
    static constexpr iVec2D kNear[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static constexpr iVec2D kFar[] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    auto queue = [&](iVec2D offset) {
        const iVec2D at{cell.x + offset.x, cell.y + offset.y};
        // A cell holds one pending splash at a time: whichever was queued first stays, and later
        // ones are dropped.
        if (grid->splash_pending_at(at)) return;
        DamageInstance copy = splash;
        copy.target_cell = at;
        // The offset doubles as the direction, so each splash pushes away from the centre.
        copy.direction = offset;
        grid->pending_splashes.push_back({at, std::move(copy)});
    };
    for (iVec2D o : kNear) queue(o);
    // The big form covers 12 cells, the 4 neighbours and the 8 that lie two steps away; the centre
    // is in neither list.
    if constexpr (Big)
        for (iVec2D o : kFar) queue(o);
}

// The template's body is defined here, so each form used from another source file has to be
// instantiated in this list or it will not link.
template struct Splash<false>;
template struct Splash<true>;

// --- Traps -------------------------------------------------------------------------------------

template <TrapKind Kind, TrapSide Side, bool OnMissOnly>
void TrapLayer<Kind, Side, OnMissOnly>::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject*) {
    g::TacticsGrid* grid = g::grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    // The miss-only forms lay nothing where a character was found.
    if (OnMissOnly && g::character_was_hit_at(*grid, cell)) return;
    Character* owner = Side == TrapSide::Owned ? d.GetSourceCharacter() : nullptr;
    g::place_trap(battlefield::create_trap_of_class(g::trap_class(Kind), d.source->entity->scene), cell, owner);
}

template struct TrapLayer<TrapKind::Damage, TrapSide::Owned, false>;
template struct TrapLayer<TrapKind::Snare, TrapSide::Owned, false>;
template struct TrapLayer<TrapKind::Bear, TrapSide::Owned, false>;
template struct TrapLayer<TrapKind::Web, TrapSide::Owned, false>;
template struct TrapLayer<TrapKind::Web, TrapSide::Neutral, false>;
template struct TrapLayer<TrapKind::Bear, TrapSide::Owned, true>;
template struct TrapLayer<TrapKind::Web, TrapSide::Neutral, true>;

void SpawnCustomTrap::OnAppliedToTile(const DamageInstance& d, iVec2D cell, int, const RukObject* data) {
    g::TacticsGrid* grid = g::grid_of(d);
    if (!grid || !grid->in_bounds(cell)) return;
    const RukObject& given = data ? *data : RukObject::shared_null;
    // The data is either an object with a "graphic" key or the graphic's name itself.
    const std::string graphic =
        given.type == RukObject::Type::Object && given.contains("graphic") ? given.child("graphic").get_string() : given.get_string();
    // A plain trap without a graphic cannot be drawn; none is laid.
    if (graphic.empty()) return;
    auto* trap = static_cast<Trap*>(battlefield::create_trap_of_class(class_id::Trap, d.source->entity->scene, graphic));
    if (!trap) return;
    // The trap takes over the hit's amount, effects and elements, so it strikes the way the hit
    // did.
    trap->damage.amount = d.amount;
    trap->damage.effects = d.effects;
    trap->damage.elements = d.elements;
    // Without this the trap would carry the effect that laid it, and springing it could lay
    // another.
    trap->damage.RemoveEffect("SpawnCustomTrap");
    g::place_trap(trap, cell, d.GetSourceCharacter());
}

void SpawnBearTrapIfHitKills::OnKilledCharacter(DamageInstance& d, Character* killed, int, const RukObject*,
                                                bool speculative) {
    Character* killer = d.GetSourceCharacter();
    if (speculative || !killer || !killed) return;
    // Done before the grid is checked, so the corpse is marked to go even when no trap can be
    // laid.
    if (killed->dead && !killed->indestructible_corpse) killed->pop_corpse_now = true;
    g::TacticsGrid* grid = killed->grid();
    // The grid comes from the killed character here, not from grid_of, so the source's entity
    // needs its own test.
    if (!grid || !grid->in_bounds(d.target_cell) || !d.source->entity) return;
    g::place_trap(battlefield::create_trap_of_class(class_id::BearTrap, d.source->entity->scene), d.target_cell, killer);
}

// --- The hit's amount --------------------------------------------------------------------------

void Math::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int stacks, const RukObject*, bool) {
    if (!target) return;
    // Replaces whatever amount the hit had. A target at 12 health takes 6, and one at 7 takes 2,
    // since a prime has exactly two divisors.
    d.amount = g::divisor_count(target->health);
    // The refund needs the spell whose mana it gives back.
    if (stacks == 2 && d.amount == 2 && d.ability && !d.HasEffect("MathRefund"))
        d.AddEffect(DamageInstance::StatusApplication{characters::intern_status_name("MathRefund"),
                                                      d.ability->cost_info.mana, 1.0, &RukObject::shared_null});
}

void MathRefund::OnDamageReport(Character* source, Character*, const DamageReport&, int stacks, const RukObject*) {
    if (source) source->GainMana(stacks, true);
}

void DamageDistanceAOEFalloff::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject* data,
                                                         bool) {
    // A zero amount has to leave here, because the last line would turn it into -1.
    if (!d.ability || d.amount == 0) return;
    const double k = data && data->type == RukObject::Type::Number ? data->get_number() : 10.0;
    const iVec2D aimed = d.ability->current_action.plain.target;
    // One less than the steps from the aimed cell, so that cell and its neighbours keep the full
    // amount; the aimed cell's -1 is absorbed by the lower bound of 1.0 in the divisor. With the
    // default 10, an amount of 30 two steps away is divided by 11 and becomes 2.
    const int dist = std::abs(d.target_cell.x - aimed.x) + std::abs(d.target_cell.y - aimed.y) - 1;
    const double f = std::clamp(1.0 / std::max(k * dist + 1.0, 1.0), 0.0, 1.0);
    const auto scaled = static_cast<int32_t>(std::trunc(d.amount * f));
    // Keeps the sign and at least one point: 5 at two steps truncates to 0 and is raised to 1, and
    // a negative amount ends at -1 or lower.
    d.amount = d.amount > 0 ? std::max(1, scaled) : std::min(-1, scaled);
}

void ExplosionIfHitSomething::OnAppliedToDamageInstance(DamageInstance& d, Character*, int, const RukObject*, bool) {
    d.AddElement(g::Element::fire);
    d.AddElement(g::Element::explosion);
}

// --- The item that made the kill ----------------------------------------------------------------

void IncreaseItemAuxOnKill::OnKilledCharacter(DamageInstance& d, Character*, int stacks, const RukObject*,
                                              bool speculative) {
    if (items::Equipment* item = g::item_of_killing_ability(d, speculative)) hold_add(item->aux, stacks);
}

void StealEquipment::OnAppliedToDamageInstance(DamageInstance& d, Character* target, int, const RukObject* data,
                                               bool speculative) {
    Character* thief = d.GetSourceCharacter();
    // Goes on only for a prediction, and only when both sides have cat data, since the slots are
    // read from there.
    if (!speculative || !target || !target->cat || !thief || !thief->cat) return;
    using items::Equipment;
    const std::string kind = data ? data->get_string_or("") : "";
    // A modifier is not taken by a hit: the word falls to the list of every slot.
    const int32_t named = items::str_to_equipment_kind(kind);
    // The order of the list is the order of the search, and the first item that qualifies ends it.
    std::vector<int32_t> kinds;
    if (named != Equipment::kOtherKind && named != Equipment::kModifier) kinds = {named};
    else if (kind == "armor") kinds = {Equipment::kNeck, Equipment::kFace, Equipment::kHead};
    else kinds = {Equipment::kWeapon, Equipment::kNeck, Equipment::kFace, Equipment::kHead, Equipment::kTrinket};
    for (int32_t k : kinds) {
        const Equipment& worn = target->cat->equipment[k];
        if (worn.empty() || !thief->cat->IsItemSlotOpen(k)) continue;
        // The worn item must have a definition and be neither sticky nor innate, and the thief's
        // own slot of that kind must be open. One match is enough: the debuff is added once,
        // however many items would qualify.
        if (!cats::item_definition(worn.name).exists() || worn.IsSticky(target->cat) || (worn.flags & Equipment::kInnate)) continue;
        d.AddEffectStacks("GenericDebuff", 10);
        return;
    }
}

void RepairOnKill::OnKilledCharacter(DamageInstance& d, Character*, int stacks, const RukObject*, bool speculative) {
    if (items::Equipment* item = g::item_of_killing_ability(d, speculative)) item->AddDurability(stacks, false);
}

}  // namespace brennic::passives
