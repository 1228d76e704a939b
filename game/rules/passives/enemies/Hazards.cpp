/*
 * Runs the battle objects that poison, swallow, throw, shoot or lure characters. The poison patch,
 * black hole, twister and harpoon hand a moving character from the aura callback to a shared
 * method that holds the checks. Work that would disturb what is under way is put off: deaths wait
 * for the end of a loop or for late_update, and the harpoon fires through the turn queue. Throws
 * go through the owner's DisplacementManager, with the thrower's own cells reserved for just that
 * call.
 */
#include "game/rules/passives/enemies/Hazards.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using battlefield::TacticsGrid;
using battlefield::TacticsLayer;
using battlefield::TurnControl;
using characters::DisplacementManager;

namespace hazard_detail {

constexpr int32_t kHarpoonReach = 9;
constexpr int32_t kHarpoonShotsPerUpkeep = 5;

bool grounded(const Character* c) {
    return c->grid_object && (c->grid_object->layer == TacticsLayer::Characters || c->grid_object->layer == TacticsLayer::Any);
}

DisplacementManager* displacement_of(const Character* c) {
    return c && c->entity ? c->entity->FindSceneComponent<DisplacementManager>() : nullptr;
}

// The first character on the facing's line from the owner, within reach and on the board; its
// distance in `steps`.
Character* first_in_line(const Character& o, int32_t& steps) {
    TacticsGrid* g = o.grid();
    if (!g) return nullptr;
    // Starts at 1, so a character next to the owner is found and hides those behind it, and ends
    // at the board's edge. Only grounded characters stop the line; tiles are not asked. `steps` is
    // written just when someone is found. With facing {1, 0} from x = 3, the scan covers x = 4 to
    // 12.
    for (int32_t i = 1; i <= kHarpoonReach; ++i) {
        const iVec2D cell = o.position() + iVec2D{o.facing.x * i, o.facing.y * i};
        if (!g->in_bounds(cell)) return nullptr;
        for (Character* c : g->characters_at(cell, TacticsLayer::Any))
            if (c && c != &o && grounded(c)) {
                steps = i;
                return c;
            }
    }
    return nullptr;
}

}  // namespace hazard_detail

// --- The poison patch ------------------------------------------------------------------------

void StatusOverlappingCharactersAndDie::affect(Character* c) {
    Character* o = owner;
    if (!o || o->dead || !c || c == o) return;
    if (c->element_immunity.has(battlefield::Element::poison) || c->has_tag("poison_cloud_immune")) return;
    if (c->inanimate && !(c->grid_object && c->grid_object->tall)) return;
    if (!hazard_detail::grounded(c)) return;
    ApplyDataStatuses(c, o, 1, "statuses", 0);
    // Only marked here: dying at once would make the o->dead test turn away the others still to be
    // poisoned in OnMove's loop.
    triggered = true;
}

void StatusOverlappingCharactersAndDie::OnMove() {
    TacticsGrid* g = grid();
    if (!g || !owner || !owner->grid_object) return;
    for (iVec2D cell : owner->grid_object->occupied_tiles(owner->position()))
        for (Character* c : g->characters_at(cell, TacticsLayer::Characters)) affect(c);
}

void StatusOverlappingCharactersAndDie::CharacterInAuraMove(Character* mover) { affect(mover); }

void StatusOverlappingCharactersAndDie::late_update() {
    if (triggered && owner && !owner->dead) owner->Die(false, nullptr, false);
}

// --- The black hole ----------------------------------------------------------------------------

namespace hazard_detail {

// Off the ground: a step of the character's queue that flies it (an arc, an animated move, a leap,
// a fall) or slides it more than a cell at once.
bool in_flight(const Character& c) {
    // Only a running queue counts, so a step left in a stopped queue does not make the character
    // fly. A move from (2, 2) to (3, 3) is a walk; to (4, 2) it spans two cells and counts as
    // flight.
    const characters::CombatAnimationQueue* queue = c.combat_animation_queue;
    if (!queue || !queue->running()) return false;
    const characters::CombatAnimation& step = queue->current;
    switch (step.kind) {
        case characters::CombatAnimation::Arc:
        case characters::CombatAnimation::AnimatedMove:
        case characters::CombatAnimation::LeapOff:
        case characters::CombatAnimation::FallToDeath: return true;
        case characters::CombatAnimation::Move:
            return std::abs(step.target_cell.x - step.origin_cell.x) > 1 || std::abs(step.target_cell.y - step.origin_cell.y) > 1;
        default: return false;
    }
}

}  // namespace hazard_detail

void BlackHolePassive::pull(Character* c) {
    // What fell in lies at the hole's centre until something brings it back: drawing it in again at
    // every idle upkeep would keep the battle busy for good.
    if (!c || !owner || c == owner || c->being_pulled_in || (c->dead && c->fallen_out)) return;
    apply_status("BlackHoleSuck", c, 1, nullptr, owner, nullptr, false, true);
}

void BlackHolePassive::late_update() {
    Passive::late_update();
    if (!owner || !data) return;
    const double r = data->get_number_or(0.0);
    // Raised by r, the centre makes a sphere that rests on the owner's position rather than one
    // half sunk below it.
    const Vec3D centre{owner->display_position.x, owner->display_position.y + r, owner->display_position.z};
    for (Character* c : battlefield::scene_characters(*this)) {
        if (!c || c == owner) continue;
        const bool on_pickups = c->grid_object && c->grid_object->layer == TacticsLayer::Pickups;
        // A character standing on the ground is left to the aura, even inside the sphere; only
        // flight, a height above 0.1 or the Pickups layer lets the distance decide.
        if (!hazard_detail::in_flight(*c) && !(c->display_position.y > 0.1) && !on_pickups) continue;
        const double dx = c->display_position.x - centre.x;
        // Measured from half a unit above the character's position. With r = 2 and the hole at
        // height 0, a character at height 1 and 1.5 to the side has dy = -0.5 and lies about 1.58
        // away, under 2.25, so it is pulled.
        const double dy = c->display_position.y + 0.5 - centre.y;
        const double dz = c->display_position.z - centre.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < r + 0.25) pull(c);
    }
}

// --- The twister ------------------------------------------------------------------------------

void TwisterFling::OnInit() {
    SetAuraRange(0, false);
    active_while_dead = true;
}

void TwisterFling::Fling(Character* c) {
    Character* o = owner;
    TacticsGrid* g = grid();
    // Tall and knockback-immune characters stay put, but can still end the twister: OnMove and
    // CharacterInAuraMove judge that by grounded() alone.
    if (!o || !c || c == o || !g || !c->grid_object || c->grid_object->tall || c->knockback_immune) return;
    c->InterruptActions();
    c->CancelQueuedMovement(false);
    DisplacementManager* m = hazard_detail::displacement_of(o);
    if (!m || m->IsBeingDisplaced(c)) return;
    // Reserved for this one throw and released by clear_reserved at the end; a return added in
    // between would leave the cells reserved.
    if (o->grid_object)
        for (iVec2D cell : o->grid_object->occupied_tiles(o->position())) m->reserve(cell);
    const RukObject& d = data ? *data : RukObject::shared_null;
    const int32_t lo = d.child("min_dist").get_int_or(0), hi = d.child("max_dist").get_int_or(5);
    const iVec2D at = o->position();
    // Lists the board cells whose Manhattan distance from the twister, not from the character,
    // lies between lo and hi, both included. From (4, 4) with 2 and 3, (6, 4) fits while (5, 4)
    // and (6, 6) do not. If none fits, the aim is {0, 0}.
    std::vector<iVec2D> cells;
    for (int32_t y = 0; y < static_cast<int32_t>(g->height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(g->width); ++x) {
            const int32_t dist = std::abs(x - at.x) + std::abs(y - at.y);
            if (lo <= dist && dist <= hi) cells.push_back({x, y});
        }
    const iVec2D to = cells.empty() ? iVec2D{0, 0} : cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
    DamageInstance hit = MakeDamageInstance(d.child("damage").get_int_or(0), nullptr, true);
    hit.type = damage_type::knockblock;
    hit.target_cell = to;
    const iVec2D v = to - c->position();
    const auto sign = [](int n) { return (n > 0) - (n < 0); };
    // An axis is dropped when the other is at least twice as long: v = (1, -3) gives {0, -1}, (3,
    // 2) gives {1, 1}, and a zero v gives {0, 0}.
    hit.direction = {std::abs(v.y) >= 2 * std::abs(v.x) ? 0 : sign(v.x), std::abs(v.x) < 2 * std::abs(v.y) ? sign(v.y) : 0};
    c->OnElementInfluence(battlefield::ElementList(battlefield::Element::wind));
    // The landing may run later, so it holds handles: the twister can die in the same OnMove that
    // threw the character. With no damage the landing does nothing, contact included; otherwise it
    // hits the character under a fresh id, then the tile, then makes contact with whoever else
    // stands at the aimed cell.
    PooledHandle<Character> who(c), by(o);
    m->DisplaceCharacterTo(
        c, to, DisplacementManager::BounceNearby, 3.0,
        [who, by, hit, to] {
            Character* t = who.get();
            if (!t || !t->grid_object || hit.amount == 0) return;
            DamageInstance landed = hit;
            landed.id = DamageInstance::NextID();
            if (Character* twister = by.get()) twister->OnConstructDamage(landed);
            t->grid_object->ReceiveDamage(landed, false);
            if (TacticsGrid* grid = t->grid()) {
                grid->damage_tile(landed, to);
                for (Character* other : grid->characters_at(to, TacticsLayer::Characters))
                    if (other != t) {
                        other->MadeContact(t);
                        t->MadeContact(other);
                    }
            }
        },
        0, 999, -1.0, 1.0, true);
    m->clear_reserved();
}

void TwisterFling::OnMove() {
    Character* o = owner;
    TacticsGrid* g = grid();
    if (!o || !g || !o->grid_object) return;
    bool dies = false;
    for (iVec2D cell : o->grid_object->occupied_tiles(o->position()))
        for (Character* c : g->characters_at(cell, TacticsLayer::Any)) {
            Fling(c);
            if (c != o && hazard_detail::grounded(c)) dies = true;
        }
    // The blast at the four neighbours spares every twister.
    const int64_t blast_id = DamageInstance::NextID();
    // All four blasts share one id; listing it as received beforehand makes a twister treat them
    // as already taken.
    for (Character* c : battlefield::scene_characters(*g))
        if (c->grid_object && c->entity && c->entity->GetComponent<TwisterFling>()) c->grid_object->received_damage_ids.push_back(blast_id);
    const iVec2D at = o->position();
    for (iVec2D step : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}}) {
        DamageInstance blast = MakeDamageInstance(0, nullptr, true);
        blast.id = blast_id;
        blast.AddElement(battlefield::Element::wind);
        blast.direction = step;
        blast.target_cell = at - step;
        if (!g->in_bounds(at - step)) continue;
        // Iterates over a copy, as taking damage can change who occupies the cell.
        const TacticsGrid::CellOccupants copy = g->occupants(at - step);
        for (battlefield::TacticsObject* occupant : copy) occupant->ReceiveDamage(blast, false);
    }
    if (dies && !o->dead) o->Die(false, nullptr, false);
}

void TwisterFling::CharacterInAuraMove(Character* mover) {
    Fling(mover);
    if (owner && mover && mover != owner && hazard_detail::grounded(mover) && !owner->dead) owner->Die(false, nullptr, false);
}

// --- The launch pad --------------------------------------------------------------------------

void FlingObjectsOnTop::CharacterInAuraEndMove(Character* mover) {
    Character* o = owner;
    DisplacementManager* m = hazard_detail::displacement_of(o);
    TacticsGrid* g = grid();
    if (!o || !mover || !m || !g || m->IsBeingDisplaced(mover) || !o->grid_object) return;
    for (iVec2D cell : o->grid_object->occupied_tiles(o->position())) m->reserve(cell);
    // The pad's own cell is at distance 0 and so is on the list; with 2 stacks, away from the
    // edges, that makes 13 cells.
    std::vector<iVec2D> cells;
    const iVec2D at = o->position();
    for (int32_t y = 0; y < static_cast<int32_t>(g->height); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(g->width); ++x)
            if (std::abs(x - at.x) + std::abs(y - at.y) <= stacks) cells.push_back({x, y});
    const iVec2D to = cells.empty() ? iVec2D{0, 0} : cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))];
    m->DisplaceCharacterTo(mover, to, DisplacementManager::Nearest, 3.0, nullptr, 0, 999, -1.0, 1.0, true);
    m->clear_reserved();
}

// --- The harpoon trap ------------------------------------------------------------------------

void HarpoonTrapPassive::OnInit() {
    // Offsets run along all four axes and do not depend on the facing, which check() and fire()
    // read at the time. Distances 2 to 9 give 32 offsets; distance 1 is left out, in line with
    // fire(), which refuses an adjacent target.
    ClearAuraTiles();
    aura_offsets.clear();
    for (int32_t i = 2; i <= hazard_detail::kHarpoonReach; ++i)
        for (iVec2D d : {iVec2D{i, 0}, iVec2D{0, i}, iVec2D{-i, 0}, iVec2D{0, -i}}) aura_offsets.push_back(d);
    if (owner) SetAuraTiles(owner->position());
}

void HarpoonTrapPassive::CharacterInAuraEndMove(Character* mover) {
    const TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    if (owner && owner->started && control && control->battle_began) check(mover);
}

// The trap's own move names no mover, so check() skips the test for who came first and leaves the
// target to fire().
void HarpoonTrapPassive::OnEndMove() { CharacterInAuraEndMove(nullptr); }

void HarpoonTrapPassive::OnIdleUpkeep() {
    busy = false;
    casts_this_upkeep = 0;
}

void HarpoonTrapPassive::check(Character* mover) {
    Character* o = owner;
    if (removed || !o || hook_pending || o->casting || busy || casts_this_upkeep >= hazard_detail::kHarpoonShotsPerUpkeep) return;
    if (mover) {
        int32_t steps = 0;
        if (hazard_detail::first_in_line(*o, steps) != mover) return;
    }
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (!control) return;
    // Held until fire() runs, so several moves before then queue just one shot.
    hook_pending = true;
    PooledHandle<HarpoonTrapPassive> self(this);
    control->QueueCallback([self] {
        if (HarpoonTrapPassive* p = self.get()) p->fire();
    });
}

void HarpoonTrapPassive::fire() {
    hook_pending = false;
    Character* o = owner;
    if (removed || !o) return;
    int32_t steps = 0;
    // Looked up anew, since the line may have changed since check() queued this.
    Character* target = hazard_detail::first_in_line(*o, steps);
    if (!target || steps == 1 || (target->inanimate && target->knockback_immune)) return;
    const RukObject& named = data ? data->child("ability") : RukObject::shared_null;
    Ability* shot = o->FindAbility(named.type == RukObject::Type::String ? named.get_string_or("attack") : "attack", true);
    TurnControl* control = o->FindSceneComponent<TurnControl>();
    if (!shot || !control) return;
    PooledHandle<HarpoonTrapPassive> self(this);
    // Both entries go to the front, so the later one runs first: the cast, then the callback that
    // clears busy. Queued the other way round, busy would end before the shot.
    control->QueueActionFront(TurnAction::make_callback([self] {
        if (HarpoonTrapPassive* p = self.get()) p->busy = false;
    }));
    TurnAction cast = TurnAction::use_ability(shot, o->position(), o->facing, o);
    cast.plain.extra = true;
    control->QueueActionFront(std::move(cast));
    busy = true;
    ++casts_this_upkeep;
}

// --- The bait --------------------------------------------------------------------------------

void BaitAura::start() {
    AuraBase::start();
    const Character* laid_by = owner ? owner->spawner.get() : nullptr;
    // Copied once at start, so the side stays the same whatever later becomes of the one who laid
    // it; with no spawner it is 0.
    bait_faction = laid_by ? laid_by->faction : 0;
}

TurnAction BaitAura::CharacterInAuraRequestAction(Character* c) {
    Character* o = owner;
    if (!o || !c || !c->basic_move || !c->basic_move->CanUse(false)) return TurnAction();
    if (c->has_flag(20) || c->has_flag(21)) return TurnAction();
    const bool include_allies = data && data->child("include_allies").get_bool_or(false);
    if (!include_allies && battlefield::Faction::AreAllied(bait_faction, c->faction)) return TurnAction();
    // The walk is forced only when the bait's cell is among the move's targets; otherwise the
    // empty action leaves the character to choose for itself.
    const std::vector<iVec2D> reach = c->basic_move->TargetTiles();
    if (std::find(reach.begin(), reach.end(), o->position()) == reach.end()) return TurnAction();
    TurnAction walk = TurnAction::use_ability(c->basic_move, o->position(), c->facing, c);
    walk.ai_chosen = 1;
    return walk;
}

}  // namespace brennic::passives
