/*
 * Connects a tutorial battle to its driver and softens the battle's rules for the player's cats.
 * The listener forwards decisions, turn starts, deaths and hits to the driver, and does nothing
 * while no driver is set. The two rigs work without the driver, by rewriting incoming damage or a
 * status name in place before it takes effect.
 */
#include "game/rules/passives/field/TutorialPassives.h"

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/BattleTutorial.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"

namespace brennic::passives {

bool tutorial_party_cat(const Character* c) { return c != nullptr && c->IsPlayerCatWithData(); }

void CombatTutorialDriverEventListener::OnInit() {
    GlobalModifier::OnInit();
    active_while_dead = true;
}

void CombatTutorialDriverEventListener::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    const int32_t kind = static_cast<int32_t>(action.kind());
    // Actions of kind 0 and 1 are kept from the driver, as are the decisions of anyone who is not
    // a party cat.
    if (driver != nullptr && tutorial_party_cat(decider) && kind != 0 && kind != 1) driver->OnPlayerDecision(action);
}

void CombatTutorialDriverEventListener::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (driver != nullptr) driver->OnCharacterDies(dead);
}

void CombatTutorialDriverEventListener::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool) {
    if (driver == nullptr) return;
    if (driver->CriticalsBarred()) damage.crit_chance = 0.0;
    // A hit is noted even when it did nothing, as long as it was missed or blocked or its target
    // is dead. A plain hit of 0 on a living target goes unreported.
    if (damage.amount > 0 || (target != nullptr && target->dead) || damage.missed || damage.blocked) driver->NoteHit(target);
}

void CombatTutorialDriverEventListener::CharacterInAuraBeginTurn(Character* in_aura) {
    if (driver != nullptr) driver->OnCharacterBeginTurn(in_aura);
}

void TutorialRigCantLose::OnInit() {
    linked_item_id = -1;
    active_while_dead = true;
}

void TutorialRigCantLose::OnReceiveDamage(DamageInstance& damage, bool) {
    damage.do_not_reduce_damage = false;
    // The owner counts itself while alive, so a count of 1 with a living owner means it is the
    // last one. At 2 stacks the count no longer matters.
    int32_t standing = 0;
    if (owner != nullptr && owner->entity != nullptr)
        for (Character* c : scene_characters(*owner))
            if (tutorial_party_cat(c) && !c->dead) ++standing;
    if (standing == 1 || stacks == 2) {
        damage.non_lethal = true;
        // Even a hit that cannot miss does: the cat is not to fall in the tutorial.
        if (owner != nullptr && owner->health <= 1) {
            damage.missed = true;
            damage.cant_miss = false;
        }
    }
    // Runs whatever the count was, so a dead owner takes nothing and its body stays.
    if (owner != nullptr && owner->dead) damage.amount = 0;
}

void TutorialRigFirstRandomStat::OnReceiveStatus(Character*, std::string& status_name, int&, const RukObject*, DamageInstance*) {
    // Other statuses pass without using up the swap. The name is a reference, so the change
    // reaches the caller.
    if (used || status_name != "RandomStatUp") return;
    status_name = "StrengthUp";
    used = true;
}

}  // namespace brennic::passives
