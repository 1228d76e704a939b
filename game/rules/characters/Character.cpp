// A character: the default hooks, the tiles it stands on, its leaving the turn order, and its
// passive list with the auras that reach it.
#include "game/rules/characters/Character.h"

#include <algorithm>
#include <utility>

#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "util/Logger.h"

namespace brennic {

Character::Character() = default;
Character::~Character() { release_owned(); }

void Character::end() {
    TurnControl* control = FindSceneComponent<TurnControl>();
    if (casting) {
        // The pointer, not the handle: the handle stops resolving as the character goes.
        if (control) {
            TurnAction& running = control->current_action;
            if (running.kind() == TurnActionKind::UseAbility && running.plain.source.pointer == this &&
                (!running.plain.ability || running.plain.ability == casting))
                running.plain.kind = TurnActionKind::None;
        }
        casting = nullptr;
    }
    portrait_clip.reset();
    if (control && !(scene && scene->shutting_down)) {
        control->RemoveCharacter(this);
        control->tiebreaks.erase(tiebreak);
    }
    release_owned();
}

void Character::ReceiveDamage(const DamageInstance& incoming) {
    if (dead) return;
    // The tiles under the character have their say first (water puts out burns, ice adds
    // freezing ...), on a copy: the caller's damage goes on to other occupants unchanged.
    DamageInstance damage = incoming;
    const std::vector<TacticsTile*> under = standing_tiles();
    for (TacticsTile* t : under) t->ModifyOccupantDamage(this, damage, false);
    for (TacticsTile* t : under) t->ModifyOccupantDamageLate(this, damage, false);
    health -= damage.amount;
    for (const DamageInstance::StatusApplication& e : damage.effects)
        if (!e.removed) add_status(e.name, e.stacks);
    if (health <= 0) dead = true;
    // The character's own elements act on the tiles under it.
    const ElementList mine = get_elements();
    for (TacticsTile* t : standing_tiles()) t->ApplyElements(mine);
}

std::vector<SpeculativeDamageResult> Character::SpeculativeDamage(const DamageInstance& damage, bool, bool) {
    return {{this, damage.amount}};
}

bool Character::IsAlly(const Character* other, bool) const {
    return other && Faction::AreAllied(faction, other->faction);
}

bool Character::IsEnemy(const Character* other, bool) const {
    return other && Faction::AreEnemies(faction, other->faction);
}

void Character::QueueCallback(std::function<void()> callback, bool cancelable) {
    if (combat_animation_queue)
        combat_animation_queue->QueueCallback(std::move(callback), cancelable);
    else if (callback)
        callback();
}

void Character::QueueDelayFront(double seconds) {
    if (combat_animation_queue) combat_animation_queue->QueueDelayFront(seconds, nullptr);
}

bool Character::IsAnimationBusy() const { return combat_animation_queue && combat_animation_queue->IsBusy(); }

int32_t Character::status_stacks(std::string_view name) const {
    for (const auto& [n, stacks] : statuses)
        if (n == name) return stacks;
    return 0;
}

void Character::add_status(std::string_view name, int32_t stacks) {
    for (auto& [n, s] : statuses)
        if (n == name) {
            s += stacks;
            return;
        }
    statuses.emplace_back(std::string(name), stacks);
}

ElementList Character::bits_as_elements(size_t first) const {
    ElementList e;
    for (size_t i = 0; i < 64; ++i)
        if (flags.test(first + i)) e.words[i / 32] |= 1u << (i % 32);
    return e;
}

void Character::set_bits_from(size_t first, const ElementList& e) {
    for (size_t i = 0; i < 64; ++i) flags.set(first + i, (e.words[i / 32] >> (i % 32) & 1u) != 0);
}

std::vector<TacticsTile*> Character::standing_tiles() const {
    std::vector<TacticsTile*> out;
    const TacticsObject* o = grid_object;
    if (dead || !o || !o->grid || o->removed) return out;
    const bool above = o->flying || o->ignores_tiles;
    const bool wet = o->is_in_water(o->cell);
    for (iVec2D c : o->occupied_tiles(o->cell)) {
        for (const TacticsObject* occupant : o->grid->occupants(c)) {
            TacticsTile* t = occupant->tile;
            if (!t || occupant->removed) continue;
            if (above && !t->tall && !(o->always_triggers_traps && t->has_type(class_id::Trap))) continue;
            if (t->liquid && !wet) continue;
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
        }
    }
    return out;
}

void Character::for_each_standing_tile(const std::function<void(TacticsTile*)>& fn) const {
    for (TacticsTile* t : standing_tiles()) fn(t);
}

ElementList Character::get_standing_tile_elements() const {
    ElementList e;
    for (TacticsTile* t : standing_tiles()) e |= t->elements;
    return e;
}


TacticsGrid* Character::grid() const { return entity ? entity->FindSceneComponent<TacticsGrid>() : nullptr; }

iVec2D Character::position() const { return grid_object ? grid_object->cell : iVec2D{}; }

bool Character::off_grid() const { return !grid_object || grid_object->off_grid; }

bool Character::has_tag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

const std::vector<Passive*>& Character::get_passives() {
    // A walk in progress keeps the list as it is; the list is rebuilt by the first call after it.
    if (passive_iteration > 0 || !entity) return passive_list_;
    if (!passives_dirty && passive_list_dead_ == dead) return passive_list_;
    passive_list_.clear();
    for (Component* c : entity->components) {
        if (!c || c->destroyed || !c->has_type(Passive::kTypeId)) continue;
        Passive* p = static_cast<Passive*>(c);
        if (p->removed || (dead && !p->active_while_dead)) continue;
        passive_list_.push_back(p);
    }
    sort_passives(passive_list_);
    passives_dirty = false;
    passive_list_dead_ = dead;
    return passive_list_;
}

const std::vector<Passive*>& Character::get_affecting_auras() {
    TacticsGrid* g = grid();
    if (aura_iteration_ > 0) return auras_;
    const uint64_t stamp = g ? g->aura_stamp : 0;
    if (stamp == auras_stamp_) return auras_;
    std::vector<Passive*> previous = std::move(auras_);
    auras_.clear();
    auras_stamp_ = stamp;
    if (!g) return auras_;
    std::vector<Passive*> candidates;
    if (grid_object && !off_grid())
        for (iVec2D cell : grid_object->occupied_tiles(position()))
            if (g->in_bounds(cell))
                for (Passive* p : g->auras_at(cell)) candidates.push_back(p);
    candidates.insert(candidates.end(), g->global_passives.begin(), g->global_passives.end());
    for (Passive* p : candidates) {
        if (!p->enabled || p->destroyed || !p->entity || !p->entity->active || p->entity->being_destroyed) continue;
        if (p->owner == this && !p->aura_affects_owner) continue;
        if (p->owner && p->owner->dead && !p->active_while_dead) continue;
        if (p->owner && !p->aura_affects_enemies && p->owner->IsEnemy(this)) continue;
        if (p->owner && !p->aura_affects_allies && p->owner->IsAlly(this)) continue;
        if (!p->aura_required_tag.empty() && !has_tag(p->aura_required_tag)) continue;
        if (std::find(auras_.begin(), auras_.end(), p) == auras_.end()) auras_.push_back(p);
    }
    sort_passives(auras_);
    // Of two neighbouring auras of one class that do not stack, the one with more stacks goes
    // (the earlier on a tie).
    for (size_t i = 1; i < auras_.size();) {
        Passive* a = auras_[i - 1];
        Passive* b = auras_[i];
        if (a->type_id() == b->type_id() && !b->aura_stacks) {
            auras_.erase(auras_.begin() + static_cast<ptrdiff_t>(b->stacks > a->stacks ? i : i - 1));
            continue;
        }
        ++i;
    }
    bool refresh = false;
    for (const std::vector<Passive*>* list : {&previous, &auras_})
        for (Passive* p : *list)
            if (!p->destroyed && p->refreshes_item_effects) refresh = true;
    if (refresh) recompute_item_effects();
    return auras_;
}

ElementList Character::get_elements() const {
    ElementList elements = innate_elements();
    // Building the passive list only refreshes its cache.
    const_cast<Character*>(this)->for_each_passive([&](Passive* p) { elements |= p->get_elements(); });
    return elements;
}

ElementList Character::get_affecting_elements() {
    ElementList elements = get_elements();
    if (TacticsGrid* g = grid())
        for (Passive* p : g->global_passives)
            if (!p->removed && !p->destroyed) elements |= p->get_elements();
    return elements;
}

void Character::OnElementInfluence(const ElementList& elements) {
    for_each_passive([&](Passive* p) { p->OnElementInfluence(elements); });
}

Ability* Character::FindAbility(std::string_view ability_name, bool quiet) const {
    if (ability_name == "none") return nullptr;
    for (const std::unique_ptr<Ability>& a : abilities)
        if (a->name == ability_name) return a.get();
    if (!quiet) Logger::warning("couldn't locate ability " + std::string(ability_name) + " in FindAbility", "data");
    return nullptr;
}

Ability* Character::FindOrCreateAbility(const std::string& ability_name) {
    if (Ability* found = FindAbility(ability_name, true)) return found;
    if (!ability_maker) return nullptr;
    std::unique_ptr<Ability> made = ability_maker(ability_name, this);
    if (!made) return nullptr;
    abilities.push_back(std::move(made));
    return abilities.back().get();
}

void Character::DoAction(TurnAction action) {
    if (action.kind() != TurnActionKind::UseAbility || !action.plain.ability) return;
    if (dead && !action.plain.even_if_dead) return;
    Ability* ability = action.plain.ability;
    ability->trigger(std::move(action));
}

}  // namespace brennic
