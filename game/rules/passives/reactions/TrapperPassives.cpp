/*
 * Runs the traps of all three kinds through one shared body, with the differences settled at
 * compile time by Kind. A move inside the aura arrives at CharacterInAuraMove, and a Trapper's own
 * finished move at OnEndMove; both choose a victim and hand it to Trap. Trap goes through its
 * refusals, puts itself off with a timed callback while the victim is still crossing, then looks
 * for a strike, holds the victim, marks the trap as spent and acts. A refusal on that path spends
 * nothing, so the order of these steps matters.
 */
#include "game/rules/passives/reactions/TrapperPassives.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "game/rules/battlefield/GridDirections.h"

namespace brennic::passives {

namespace trapper_rules {

constexpr int kStunnedFlag = 21;
// How long a victim still crossing the trapper's cells is let go on before it is looked at again.
constexpr double kLookAgainSeconds = 0.05;

int sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// In the middle of a cast of its own; the walk that brought an on-self-move trapper next to its
// victim does not count, or it could never strike where it stops.
bool busy(const Character* c) {
    const Ability* a = c->casting;
    return a && a->casting && !a->cast_done && !a->is_move;
}

// A missing entry, a null or the number 0 does not count: only a literal false does.
bool explicitly_false(const RukObject& v) { return v.type == RukObject::Type::Bool && !v.bool_value; }

// A single value names the ability itself.
bool single_value(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

bool overlaps(const std::vector<iVec2D>& a, const std::vector<iVec2D>& b) {
    return std::any_of(a.begin(), a.end(), [&](iVec2D c) { return std::find(b.begin(), b.end(), c) != b.end(); });
}

// A removed disguise can still be in the component list, so presence alone is not enough.
bool has_live_disguise(const Entity* e) {
    if (!e) return false;
    for (const Component* c : e->components)
        if (c && !c->destroyed && c->has_type(class_id::Disguised) && !static_cast<const Passive*>(c)->removed) return true;
    return false;
}

// Unmasks the trapper: every disguise it wears goes.
void drop_disguises(Entity* e) {
    if (!e) return;
    // Gathered first and removed afterwards, so that a removal may change the component list
    // without upsetting the walk over it. Each handle is asked again before use, in case an
    // earlier removal took that disguise along.
    std::vector<PooledHandle<Passive>> worn;
    for (Component* c : e->components)
        if (c && !c->destroyed && c->has_type(class_id::Disguised) && !static_cast<Passive*>(c)->removed)
            worn.emplace_back(static_cast<Passive*>(c));
    for (const PooledHandle<Passive>& p : worn)
        if (Passive* d = p.get()) d->Remove();
}

}  // namespace trapper_rules

template <class Self, class Base, int32_t Id, TrapperKind Kind> void TrapperLike<Self, Base, Id, Kind>::OnInit() {
    Base::OnInit();
    if constexpr (Kind == TrapperKind::disguised) {
        this->SetAuraRange(1, false);
    } else {
        const RukObject& range = this->data ? this->data->child("range") : RukObject::shared_null;
        // Anything but a number means 1, and a large number is capped at kFarthestReach. Zero or
        // less leaves the loop below without a pass, so the aura gets no offsets. A range of 2
        // gives eight: the four cells one step away, then the four two steps away, with no
        // diagonals and not the owner's own cell.
        const int r = range.type == RukObject::Type::Number ? std::min(range.int_value, kFarthestReach) : 1;
        this->ClearAuraTiles();
        this->aura_offsets.clear();
        for (int i = 1; i <= r; ++i)
            for (iVec2D o : {iVec2D{i, 0}, iVec2D{0, i}, iVec2D{-i, 0}, iVec2D{0, -i}}) this->aura_offsets.push_back(o);
        if (this->owner) this->SetAuraTiles(this->owner->position());
    }
}

template <class Self, class Base, int32_t Id, TrapperKind Kind>
bool TrapperLike<Self, Base, Id, Kind>::under_way() const {
    const Character* o = this->owner;
    const TurnControl* control = o ? o->template FindSceneComponent<TurnControl>() : nullptr;
    return o && o->started && control && control->battle_began;
}

template <class Self, class Base, int32_t Id, TrapperKind Kind>
bool TrapperLike<Self, Base, Id, Kind>::qualifies(Character* mover) const {
    if (!mover || !this->owner) return false;
    if (this->owner->IsEnemy(mover, false)) return true;
    // The disguised kind stops here, so its data cannot open it to anyone but enemies.
    if constexpr (Kind == TrapperKind::disguised) return false;
    return this->data && trapper_rules::explicitly_false(this->data->child("enemies_only"));
}

template <class Self, class Base, int32_t Id, TrapperKind Kind>
void TrapperLike<Self, Base, Id, Kind>::CharacterInAuraMove(Character* mover) {
    // Trap checks neither of the last two conditions itself, so whoever calls it with a fresh
    // victim has to do so first.
    if (this->removed || !under_way() || !qualifies(mover)) return;
    Trap(mover);
}

template <class Self, class Base, int32_t Id, TrapperKind Kind>
std::string TrapperLike<Self, Base, Id, Kind>::ability_name() const {
    const RukObject& d = this->data ? *this->data : RukObject::shared_null;
    // Here the data as a whole is the name, while the other kinds read it from the "ability" entry
    // of an object. Plain data "bite" therefore means "bite" for a disguised trapper but "attack"
    // for the other two.
    if constexpr (Kind == TrapperKind::disguised) return trapper_rules::single_value(d) ? d.get_string_or("attack") : "attack";
    const RukObject& named = d.child("ability");
    return d.type == RukObject::Type::Object && trapper_rules::single_value(named) ? named.get_string_or("attack") : "attack";
}

template <class Self, class Base, int32_t Id, TrapperKind Kind>
Ability* TrapperLike<Self, Base, Id, Kind>::strike_ability() {
    Character* o = this->owner;
    const std::string name = ability_name();
    // The status can make its owner strike with an ability it did not have; the other kinds need
    // one that is already there.
    if constexpr (Kind == TrapperKind::status) return o->FindOrCreateAbility(name);
    Ability* a = o->FindAbility(name, true);
    // A name its owner lacks is the data's mistake: said once a strike, and the trap stays ready.
    if (!a && name != "none") Logger::warning("couldn't locate ability " + name + " in FindAbility", "Passives");
    return a;
}

// A victim standing on a cell with something it cannot be held on top of is let through.
template <class Self, class Base, int32_t Id, TrapperKind Kind>
bool TrapperLike<Self, Base, Id, Kind>::held_off_by_sharers(Character* victim) const {
    TacticsGrid* g = this->grid();
    // Without a grid or a body there are no cells to share, so nothing speaks against holding the
    // victim.
    if (!g || !victim->grid_object) return false;
    for (iVec2D cell : victim->grid_object->occupied_tiles()) {
        if (!g->in_bounds(cell)) continue;
        for (Character* other : g->characters_at(cell, TacticsLayer::Characters)) {
            if (!other || other == victim) continue;
            const bool two_cell_mirrored = other->grid_object && other->grid_object->mirrored;
            if (two_cell_mirrored || other->knockback_immune || other->definition->child("knockback_immune").get_bool_or(false))
                return true;
        }
    }
    return false;
}

// Whether the victim is still on its way across the owner: a cast of its that carries it along
// a path over the owner's cells, or a push whose next step lands on them.
template <class Self, class Base, int32_t Id, TrapperKind Kind>
bool TrapperLike<Self, Base, Id, Kind>::crossing_owner(Character* victim) const {
    TacticsObject* body = victim->grid_object;
    const bool on_board = body && !body->removed;
    Ability* cast = victim->casting;
    // Only casts count here, not plain moves: a victim that is merely walking can be struck at
    // once. The disguised kind looks at the cast even when the body is off the board.
    if ((on_board || Kind == TrapperKind::disguised) && cast && cast->casting && !cast->cast_done && !cast->is_move) {
        const TurnAction& a = cast->current_action;
        // The path is taken from the cell the cast began at, not from where the victim is now.
        if (this->CellsHitCharacter(cast->MovementPath(cast->cast_origin, a.plain.target, a.plain.facing))) return true;
    }
    if constexpr (Kind == TrapperKind::disguised) return false;
    if (Kind == TrapperKind::status && !on_board) return false;
    if (!body || body->knockback == iVec2D{0, 0} || !this->owner->grid_object) return false;
    const iVec2D v = body->knockback;
    const int ax = std::abs(v.x), ay = std::abs(v.y);
    // The push goes along its longer axis, and diagonally when both are equal: a knockback of (3,
    // -1) steps by (1, 0), one of (2, -2) by (1, -1).
    const iVec2D step{ax >= ay ? trapper_rules::sign(v.x) : 0, ay >= ax ? trapper_rules::sign(v.y) : 0};
    // The whole footprint is moved by the step and compared, so a victim of several cells counts
    // as soon as one of them would land on the owner.
    return trapper_rules::overlaps(body->occupied_tiles(body->cell + step), this->owner->grid_object->occupied_tiles());
}

// Trap runs again from the top and may book another look, so the looks repeat until the victim is
// no longer crossing or another check turns it away.
template <class Self, class Base, int32_t Id, TrapperKind Kind>
void TrapperLike<Self, Base, Id, Kind>::look_again_later(Character* victim) {
    Scene* own_scene = this->entity ? this->entity->scene : nullptr;
    const PooledHandle<Self> self(static_cast<Self*>(this));
    const PooledHandle<Character> who(victim);
    // Either may be gone by then: the second look is skipped.
    schedule_callback(own_scene, trapper_rules::kLookAgainSeconds, [self, who] {
        Self* trapper = self.get();
        Character* v = who.get();
        if (trapper && v && !trapper->removed) trapper->Trap(v);
    });
}

template <class Self, class Base, int32_t Id, TrapperKind Kind>
void TrapperLike<Self, Base, Id, Kind>::Trap(Character* victim) {
    Self& self = static_cast<Self&>(*this);
    Character* o = this->owner;
    if (!o || !victim || victim->dead || this->removed) return;
    if constexpr (Kind == TrapperKind::disguised) {
        // This kind has no triggered flag: the disguise is its charge, and without one there is no
        // strike.
        if (!trapper_rules::has_live_disguise(this->entity)) return;
    } else if (self.triggered) {
        return;
    }
    // A stunned trapper keeps its charge but books no further look, so a victim that was being
    // waited for is let go.
    if (o->has_flag(trapper_rules::kStunnedFlag)) return;
    const RukObject& d = this->data ? *this->data : RukObject::shared_null;
    TurnControl* control = o->template FindSceneComponent<TurnControl>();
    // Here the setting spares a victim whose own turn it is; without a turn control it has no
    // effect.
    if constexpr (Kind == TrapperKind::passive)
        if (d.child("non_active_turn_only").get_bool_or(false) && control && control->current_character == victim) return;
    // Holding is the default, and the data has to switch it off. The sharers matter only to a trap
    // that holds; one that does not strikes regardless of them.
    const bool hold = Kind == TrapperKind::disguised || d.child("cancel_movement").get_bool_or(true);
    if (hold && held_off_by_sharers(victim)) return;
    // Asked before the ability is looked up, so that a missing one is not logged again at each
    // look.
    if (crossing_owner(victim)) {
        look_again_later(victim);
        return;
    }
    Ability* ability = strike_ability();
    if (!ability) return;
    TurnAction strike = ai::find_action_hitting_target(o->brain, ability, victim);
    strike.plain.source = PooledHandle<Character>(o);
    strike.plain.extra = true;
    // With no strike that reaches the victim, or while the owner is busy casting, the attempt is
    // dropped rather than postponed. The victim keeps its movement and the trap its charge.
    if (strike.kind() == TurnActionKind::None || trapper_rules::busy(o)) return;
    if (hold) {
        // Both kinds of motion have to end: the steps still queued and what is left of a push.
        victim->CancelQueuedMovement(true);
        if (victim->grid_object) victim->grid_object->knockback = {0, 0};
    }
    // Set before the strike lands, so that the victim its hit pushes on is not struck twice.
    if constexpr (Kind == TrapperKind::disguised)
        trapper_rules::drop_disguises(this->entity);
    else
        self.triggered = true;
    o->DoAction(std::move(strike), true);
    // The stack goes after the strike, and nothing touches the status afterwards, since losing its
    // last stack may end it. The triggered flag stays set, so further stacks wait for the next
    // idle.
    if constexpr (Kind == TrapperKind::status) self.RemoveStacks(1);
}

void Trapper::OnEndMove() {
    const RukObject& d = data ? *data : RukObject::shared_null;
    if (!owner || !d.child("on_self_move").get_bool_or(false) || !under_way()) return;
    const TurnControl* control = owner->FindSceneComponent<TurnControl>();
    // The same setting as in Trap, but asked of the owner: a move in its own turn sets off
    // nothing, while one made in somebody else's turn still can.
    if (d.child("non_active_turn_only").get_bool_or(false) && control && control->current_character == owner) return;
    TacticsGrid* g = grid();
    if (!g || !owner->grid_object) return;
    std::vector<Character*> enemies, others;
    // Only the neighbouring cells are searched, whatever "range" says.
    for (iVec2D cell : owner->grid_object->neighbor_tiles(owner->position(), false)) {
        if (!g->in_bounds(cell)) continue;
        // One character is taken per cell, the first on a layer that can hold one; inanimate ones
        // are passed over.
        Character* next = nullptr;
        for (TacticsObject* occupant : g->occupants(cell))
            if (occupant->character &&
                (occupant->layer == TacticsLayer::Characters || occupant->layer == TacticsLayer::Any)) {
                next = occupant->character;
                break;
            }
        if (!next || next->inanimate) continue;
        if (owner->IsEnemy(next, false)) enemies.push_back(next);
        // Enemies qualify too and so stand in both lists. That does no harm, because this list is
        // used only when there is no enemy at all.
        if (qualifies(next)) others.push_back(next);
    }
    const std::vector<Character*>& pool = enemies.empty() ? others : enemies;
    if (pool.empty()) return;
    // One draw only: if Trap turns this neighbour down, no other is tried.
    Trap(pool[static_cast<size_t>(random_index(static_cast<int>(pool.size()), thread_random))]);
}

// The template's bodies live in this .cpp, so each kind has to be instantiated here; a new one
// without its line would fail to link.
template class TrapperLike<Trapper, Passive, class_id::Trapper, TrapperKind::passive>;
template class TrapperLike<Trapper_Status, Status, class_id::Trapper_Status, TrapperKind::status>;
template class TrapperLike<DisguisedTrapper, Passive, class_id::DisguisedTrapper, TrapperKind::disguised>;

}  // namespace brennic::passives
