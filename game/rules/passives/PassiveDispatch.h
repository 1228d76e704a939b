// How battle events reach passives, in the order every caller must keep: the owner's passives in
// their list order, the auras reaching a character, and "every character" (each character's
// passives in the order the characters joined the scene, then the fight-wide passives). The
// characters, turn controller and abilities call these at the points where the events happen.
#pragma once

#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Uses.h"

namespace brennic {
class Scene;
}  // namespace brennic

namespace brennic::passives {

// Every enabled, not removed passive of every character of the scene, then every fight-wide
// passive of the scene's grid.
template <class F> void for_every_character_passive(Scene* scene, F&& fn) {
    if (!scene) return;
    ComponentTypeList* list = scene->type_list(Character::kTypeId);
    if (list) {
        ComponentListRef<Character> characters(list);
        ++list->refcount;
        // A character destroyed by an earlier hook of this walk hears nothing more.
        for (uint32_t i = 0; i < characters.size(); ++i)
            if (!characters[i]->destroyed) characters[i]->for_each_passive(fn);
    }
    Component* g = scene->first_of_type(TacticsGrid::kTypeId);
    if (!g) return;
    // A copy: a hook may register or drop a fight-wide passive.
    const std::vector<Passive*> globals = static_cast<TacticsGrid*>(g)->global_passives;
    for (Passive* p : globals)
        if (p->enabled && !p->removed && !p->destroyed) fn(p);
}

// A character's turn begins: each of its passives gets OnTurnBeginReset and BeginTurn; then, over
// the list as it is now, those that were added meanwhile (turn_began still clear) get the same;
// then every aura reaching it AuraBeginTurn, and every character's passives
// OnAnyCharacterBeginTurn.
void run_turn_begin_hooks(Character* c);
// A character's turn ends: EndTurn and OnTurnEndReset on each of its passives, AuraEndTurn on the
// auras reaching it, OnAnyCharacterEndTurn on every character's passives.
void run_turn_end_hooks(Character* c);
// The end of a round for a character: EndRound on each of its passives.
void run_round_end_hooks(Character* c);

// The damage hooks of one hit, in their order: the source's OnDealDamage and OnDealDamageLate,
// the auras reaching the source (CharacterInAuraDealDamage and its late form), each extra
// source's OnDealDamage and its auras, the backstab hook and then the backstab bonus, the
// frontstab hook, the target's OnReceiveDamage, the auras reaching it, the tiles under it, the
// source's and every extra source's OnDealtDamage, the target's OnReceivedDamage, the auras
// reaching it and the tiles under it again. Whether the blow is a backstab or a frontstab is
// judged after the deal-damage hooks, on the hit as they left it.
struct DamageHookContext {
    Character* source = nullptr;
    Character* target = nullptr;
    std::vector<Character*> extra_sources;
    bool speculative = false;
};
void receive_damage_passives(DamageInstance& damage, const DamageHookContext& hit);

}  // namespace brennic::passives
