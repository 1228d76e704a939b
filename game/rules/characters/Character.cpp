// The battlefield's side of a character: the default hooks, the tiles it stands on, and its
// leaving the turn order.
#include "game/rules/characters/Character.h"

#include <algorithm>

#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "engine/ComponentSystem/ComponentLookup.h"

namespace brennic {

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
    if (!control || (scene && scene->shutting_down)) return;
    control->RemoveCharacter(this);
    control->tiebreaks.erase(tiebreak);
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

void Character::QueueCallback(std::function<void()> callback, bool) {
    if (callback) callback();
}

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

}  // namespace brennic
