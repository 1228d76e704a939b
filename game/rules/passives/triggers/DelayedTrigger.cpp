#include "game/rules/passives/triggers/DelayedTrigger.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

constexpr int kImmobile = 20;
constexpr int kStunned = 21;

// A data value read as text: a string, a number or a bool by its text; nothing else.
bool scalar_text(const RukObject& v, std::string& out) {
    if (v.type != RukObject::Type::String && v.type != RukObject::Type::Number && v.type != RukObject::Type::Bool)
        return false;
    out = v.string_value;
    return true;
}

bool on_board(const Character* c, iVec2D cell) {
    const TacticsGrid* g = c ? c->grid() : nullptr;
    return g && g->in_bounds(cell);
}

// Of the cells, those nearest to where the cast was aimed: the aim moves as little as it can.
std::vector<iVec2D> nearest_to(const std::vector<iVec2D>& cells, iVec2D aimed) {
    std::vector<iVec2D> nearest;
    int best = INT32_MAX;
    for (iVec2D c : cells) {
        const int d = std::abs(c.x - aimed.x) + std::abs(c.y - aimed.y);
        if (d < best) {
            best = d;
            nearest.clear();
        }
        if (d == best) nearest.push_back(c);
    }
    return nearest;
}

}  // namespace

// An ability a passive made for itself goes with it, and leaves no stored copy behind for a
// slot to take up again: it is freed with the retired ones once no cast of it is running.
void drop_own_ability(Character* owner, Ability* own) {
    if (!owner || !own) return;
    auto held = std::find_if(owner->abilities.begin(), owner->abilities.end(),
                             [own](const std::unique_ptr<Ability>& a) { return a.get() == own; });
    if (held == owner->abilities.end()) return;
    held->release();
    owner->abilities.erase(held);
    owner->RemoveAbility(own);
    if (auto stored = std::find(owner->stored_abilities.begin(), owner->stored_abilities.end(), own);
        stored != owner->stored_abilities.end()) {
        const auto at = std::distance(owner->stored_abilities.begin(), stored);
        owner->stored_abilities.erase(stored);
        if (at < static_cast<std::ptrdiff_t>(owner->stored_ability_slots.size()))
            owner->stored_ability_slots.erase(owner->stored_ability_slots.begin() + at);
        owner->retired_abilities.push_back(own);
        owner->abilities_retired = true;
    }
}


void DelayedTrigger::OnInit() {
    Status::OnInit();
    if (!data || !data->child("lingering").get_bool_or(false)) return;
    lingering = true;
    // A lingering cast outlives its owner: it may even land on one already dead.
    removed_on_death = false;
    if (owner && owner->grid_object) ++owner->grid_object->pending_triggers;
}

void DelayedTrigger::SetAbility(Ability* primed_by) {
    if (!primed_by || !owner) return;
    action = primed_by->current_action;
    const abilities::TargetMode mode = primed_by->target_info.target_mode;
    relative = mode != abilities::TargetMode::tile;
    if (data) {
        const RukObject& own = data->child("relative");
        if (own.type == RukObject::Type::Bool) relative = own.bool_value;
    }
    tracked_target = {};
    if (primed_by->target_info.track_target)
        if (TacticsGrid* g = owner->grid(); g && g->in_bounds(action.plain.target))
            for (TacticsObject* o : g->occupants(action.plain.target))
                if (o->character && (o->layer == TacticsLayer::Characters || o->layer == TacticsLayer::Any)) {
                    tracked_target = PooledHandle<Character>(o->character);
                    break;
                }
    std::string name = primed_by->definition_name();
    if (data && data->type == RukObject::Type::Object) scalar_text(data->child("ability"), name);
    if (std::unique_ptr<Ability> made = abilities::create_ability(owner, name, nullptr)) {
        ability = made.get();
        owner->abilities.push_back(std::move(made));
    }
    if (relative) offset = action.plain.target - owner->position();
}

void DelayedTrigger::aim(TurnAction& out) const {
    Character* tracked = tracked_target.get();
    if (tracked && tracked->dead) tracked = nullptr;
    if (tracked) {
        out.plain.target = tracked->position();
        out.plain.facing = owner->DirectionTo(tracked);
    }
    if (relative) out.plain.target = owner->position() + offset;
    if (!tracked) out.plain.facing = owner->GetFacingTowards(out.plain.target);
}

TurnAction DelayedTrigger::finish(TurnAction out) const {
    out.plain.ability = ability;
    out.plain.extra = false;
    out.plain.primed = true;
    out.plain.source = PooledHandle<Character>(owner);
    // A lingering cast goes off for an owner that is out of play or dead by then.
    if (lingering) out.plain.even_if_dead = true;
    return out;
}

TurnAction DelayedTrigger::GetAction() {
    TurnAction out = action;
    if (!owner) return finish(std::move(out));
    aim(out);
    if (!on_board(owner, out.plain.target)) {
        const iVec2D aimed = out.plain.target;
        out.plain.target = action.plain.target;
        const std::vector<iVec2D> candidates = ability ? nearest_to(ability->target_cells(), aimed) : std::vector<iVec2D>{};
        if (candidates.empty()) {
            Remove();
        } else {
            const iVec2D pick = candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
            out.plain.target = pick;
            out.plain.facing = owner->GetFacingTowards(pick);
        }
    }
    return finish(std::move(out));
}

TurnAction DelayedTrigger::preview() {
    TurnAction out = action;
    aim(out);
    if (!on_board(owner, out.plain.target)) {
        const std::vector<iVec2D> candidates = ability ? nearest_to(ability->target_cells(), out.plain.target) : std::vector<iVec2D>{};
        if (candidates.empty()) {
            Remove();
            out.plain.target = action.plain.target;
        } else {
            out.plain.target = candidates.front();
            out.plain.facing = owner->GetFacingTowards(out.plain.target);
        }
    }
    return finish(std::move(out));
}

namespace {

// Whether the character still holds the ability, in a slot, among its own or among those it
// frees once no cast of theirs runs.
bool still_held(const Character& c, const Ability* a) {
    if (!a) return false;
    for (const std::unique_ptr<Ability>& own : c.abilities)
        if (own.get() == a) return true;
    return std::find(c.retired_abilities.begin(), c.retired_abilities.end(), a) != c.retired_abilities.end();
}

void fire(Character& owner, TurnAction firing) {
    Ability* cast = firing.plain.ability;
    if (!still_held(owner, cast)) return;
    owner.DoAction(std::move(firing), false);
    if (owner.casting == cast) owner.releasing_primed = true;
}

}  // namespace

void DelayedTrigger::queue_firing() {
    TurnControl* control = owner ? owner->FindSceneComponent<TurnControl>() : nullptr;
    if (!control) return;
    // Aimed when it goes off, not now: the turn's first steps may still move the owner. A trigger
    // cancelled or gone by then fires nothing.
    control->QueueCallback([self = PooledHandle<DelayedTrigger>(this)] {
        DelayedTrigger* t = self.get();
        if (!t || t->removed || !t->owner) return;
        TurnAction firing = t->GetAction();
        t->fired = true;
        fire(*t->owner, std::move(firing));
    });
}

void DelayedTrigger::OnTurnBegin() { queue_firing(); }

void DelayedTrigger::OnTurnEnd() {
    if (turn_began) Remove();
}

void DelayedTrigger::OnRoundUpkeepOffGrid() {
    if (!lingering || !owner) return;
    // The trigger goes at once, so the cast is aimed now and carried by the queue on its own.
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    TurnAction firing = GetAction();
    fired = true;
    if (control)
        control->QueueCallback([who = PooledHandle<Character>(owner), firing = std::move(firing)] {
            if (Character* o = who.get()) fire(*o, firing);
        });
    Remove();
}

void DelayedTrigger::OnRemove() {
    // An owner on its way out frees its abilities itself, the definitions they read perhaps gone.
    const bool owner_going = !owner || owner->destroyed || (owner->entity && owner->entity->being_destroyed) ||
                             (scene && scene->shutting_down);
    if (!owner_going) drop_own_ability(owner, ability);
    ability = nullptr;
    if (!lingering) return;
    lingering = false;
    if (owner && owner->grid_object && owner->grid_object->pending_triggers > 0) --owner->grid_object->pending_triggers;
}

void DelayedTrigger::late_update() {
    Status::late_update();
    if (fired || removed || !owner) return;
    if (!lingering && (owner->has_flag(kStunned) || (ability && ability->is_move && owner->has_flag(kImmobile)))) {
        Remove();
        return;
    }
    const TurnAction shown = preview();
    if (removed || !ability || !draw_area_indicator) return;
    draw_area_indicator(*this, ability->AreaCells(shown.plain.target, shown.plain.facing), "");
}

// --- "DelayCastAbility": any hit primes an ability on what it lands on.

namespace {

void delay_cast_ability(DamageInstance* hit, Character* target, Character*, int amount, const RukObject& data) {
    if (!target || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return;
    // The cast to prime is the hit's own ability, or one the data names cast as that one was: a
    // hit that carries no ability has nothing to prime.
    Ability* hit_ability = hit ? hit->ability : nullptr;
    if (!hit_ability) return;
    Entity* entity = target->entity;
    if (entity->being_destroyed) return;
    // A trigger of its own for every application: the ones already waiting stay as they are.
    auto* trigger = entity->scene->AddComponent<DelayedTrigger>(entity);
    if (!trigger) return;
    trigger->init(amount, &data, target);
    if (trigger->refused()) return;
    Ability* primed = hit_ability;
    std::string name;
    if (data.type == RukObject::Type::Object && data.contains("ability") && scalar_text(data.child("ability"), name)) {
        primed = target->FindOrCreateAbility(name);
        if (!primed) {
            // Nothing of that name to cast: no trigger waits for nothing.
            trigger->Remove();
            return;
        }
        primed->current_action = hit_ability->current_action;
    }
    trigger->SetAbility(primed);
}

constexpr InstantEffect kDelayedCastEffects[] = {
    {"DelayCastAbility", &delay_cast_ability},
};

}  // namespace

std::span<const InstantEffect> delayed_cast_effects() { return kDelayedCastEffects; }

}  // namespace brennic::passives
