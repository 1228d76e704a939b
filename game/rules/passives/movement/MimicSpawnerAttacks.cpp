/*
 * Repeats the spawner's basic attacks from the owner's own cell. A cast by the living spawner sets
 * busy, finds or creates the owner's copy of the ability, and casts it at once or queues it. While
 * busy is set, further casts are ignored, and the mimic pointer tells the refresh hook which
 * ability should receive the spawner's modifiers.
 */
#include "game/rules/passives/movement/MimicSpawnerAttacks.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

Character* MimicSpawnerAttacks::living_spawner() const {
    Character* s = owner ? owner->spawner.get() : nullptr;
    return s && !s->dead ? s : nullptr;
}

void MimicSpawnerAttacks::ModifyDerivedStats() {
    if (Character* s = living_spawner()) {
        owner->bonus_range = s->bonus_range;
        owner->bonus_melee_range = s->bonus_melee_range;
    }
}

void MimicSpawnerAttacks::OnRefreshAbility(Ability* ability) {
    Character* s = living_spawner();
    if (!ability || ability != mimic || !s) return;
    s->for_each_passive([ability](Passive* p) {
        // The spawner's statuses are left out; its other passives work on the copy as they would
        // on its own ability.
        if (!dynamic_cast<Status*>(p)) p->OnRefreshAbility(ability);
    });
}

void MimicSpawnerAttacks::OnIdleUpkeep() {
    mimic = nullptr;
    busy = false;
}

Ability* MimicSpawnerAttacks::copy_of(const std::string& name) {
    // Looked up among the owner's abilities, so that a copy the owner no longer holds is not used.
    for (const std::unique_ptr<Ability>& a : owner->abilities)
        if (a && a->definition_name() == name && std::find(made.begin(), made.end(), a.get()) != made.end()) return a.get();
    std::unique_ptr<Ability> created = abilities::create_ability(owner, name, nullptr);
    if (!created) return nullptr;
    made.push_back(created.get());
    owner->abilities.push_back(std::move(created));
    // The created pointer has been moved from by now, so the address comes from the list; moving
    // the unique_ptr left the ability itself in place.
    return made.back();
}

void MimicSpawnerAttacks::CharacterInAuraOnCastAbility(Character* caster, Ability* ability) {
    Character* s = living_spawner();
    if (busy || removed || !s || caster != s || !ability || !ability->IsBasicAttack(false)) return;
    busy = true;
    mimic = copy_of(ability->definition_name());
    if (!mimic) return;
    mimic->counts_as_basic_attack = true;
    const iVec2D aim = ability->current_action.plain.target;
    // With stacks -1, a spawner at (2, 2) aiming at (4, 2) gives the offset (-2, 0), so an owner
    // at (6, 5) strikes (4, 5); with stacks 1 it would strike (8, 5).
    const iVec2D offset{stacks * (aim.x - s->position().x), stacks * (aim.y - s->position().y)};
    const iVec2D facing{stacks * s->facing.x, stacks * s->facing.y};
    const iVec2D target{owner->position().x + offset.x, owner->position().y + offset.y};
    const TacticsGrid* g = grid();
    // Stays busy: the copy waits for the next idle upkeep.
    if (!g || !g->in_bounds(target)) return;
    if (!mimic->MovesCaster(owner->position(), target, facing) && !mimic->HasTag("cant_be_simulcast")) {
        TurnAction action = TurnAction::use_ability(mimic, target, facing, owner);
        action.plain.extra = true;
        owner->Face(facing, true, false);
        owner->DoAction(std::move(action), true);
        return;
    }
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    if (!control) return;
    // The offset is captured, not the target, so the aim is measured from wherever the owner
    // stands when the entry runs. The handle covers a passive gone by then, and the mimic check
    // drops an entry whose copy was cleared or replaced meanwhile.
    control->QueueCallbackFront([self = PooledHandle<MimicSpawnerAttacks>(this), copy = mimic, offset, facing] {
        MimicSpawnerAttacks* m = self.get();
        if (!m || m->removed || !m->owner || m->mimic != copy) return;
        Character* o = m->owner;
        TurnAction action = TurnAction::use_ability(copy, {o->position().x + offset.x, o->position().y + offset.y}, facing, o);
        action.plain.extra = true;
        o->Face(facing, true, false);
        o->DoAction(std::move(action), true);
    });
}

void MimicSpawnerAttacks::CharacterInAuraAbilityComplete(Character*, Ability*, int repeat_pending) {
    // The caster is not looked at: any completed cast reported here with no repeat pending frees
    // the double for its next copy.
    if (repeat_pending == 0) busy = false;
}

}  // namespace brennic::passives
