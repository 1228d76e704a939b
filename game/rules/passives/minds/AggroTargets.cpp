/*
 * Chooses whom the owner goes after. The target passives keep their choice in a handle, set by
 * damage hooks or by a search of the scene, and ModifyDerivedStats copies it to the owner's aggro
 * target. Others answer TauntPriority with a score, one of them by reading that same aggro target.
 * Choosing and copying are separate steps, so a new choice reaches the owner at the next
 * ModifyDerivedStats. Pack hunters also write their choice into each other.
 */
#include "game/rules/passives/minds/AggroTargets.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace aggro_detail {

// A null character, one without a grid object and one standing outside the bounds all count as off
// the board.
bool aggro_on_grid(const Character* c) {
    if (!c || !c->grid_object) return false;
    const battlefield::TacticsGrid* g = c->grid();
    return g && g->in_bounds(c->position());
}

// Alive, on the board and an enemy of the owner: what a hunter may chase.
bool aggro_huntable(const Character* owner, const Character* c) {
    return owner && c && !c->dead && aggro_on_grid(c) && owner->IsEnemy(c, false);
}

// Drops empty entries only; the dead and the allies stay in, so callers filter for themselves.
std::vector<Character*> aggro_scene_characters(const Character* owner) {
    std::vector<Character*> out;
    if (!owner || !owner->entity) return out;
    ComponentListRef<Character> all = owner->GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i]) out.push_back(all[i]);
    return out;
}

Character* aggro_pick(const std::vector<Character*>& from) {
    // An empty list is answered first, since there is no index to draw from it.
    if (from.empty()) return nullptr;
    return from[static_cast<size_t>(random_index(static_cast<int>(from.size()), thread_random))];
}

// The stored target as the owner's aggro target while it lives and is the owner's enemy.
void aggro_copy_enemy(Character* owner, const PooledHandle<Character>& chosen) {
    Character* t = chosen.get();
    // A handle that no longer resolves, or a target that has stopped being an enemy, leaves the
    // owner's present aggro target as it is.
    if (owner && t && owner->IsEnemy(t, false)) owner->aggro_target = chosen;
}

}  // namespace aggro_detail

using namespace aggro_detail;

void AggroTargetIsLastEnemyThatDealtDamage::CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage,
                                                                         bool speculative) {
    if (speculative || removed || !owner || !target) return;
    Character* from = damage.GetSourceCharacter();
    // Harm a character does to itself and harm dealt by the owner name no one to hunt.
    if (!from || damage.amount <= 0 || from == target || from == owner) return;
    if (!owner->IsAlly(target, false) || !owner->IsEnemy(from, false)) return;
    chosen = PooledHandle<Character>(from);
}

void AggroTargetIsLastEnemyThatDealtDamage::ModifyDerivedStats() { aggro_copy_enemy(owner, chosen); }

void AggroTargetIsLastAttackedBy::OnReceivedDamageReport(const DamageReport& report) {
    // Unlike the passive above, this looks only at reports to the owner and not at the amount, so
    // an enemy's hit that did no damage also counts.
    Character* from = report.damage ? report.damage->GetSourceCharacter() : nullptr;
    if (owner && from && owner->IsEnemy(from, false)) chosen = PooledHandle<Character>(from);
}

void AggroTargetIsLastAttackedBy::ModifyDerivedStats() { aggro_copy_enemy(owner, chosen); }

void AggroTargetIsLowestHealthEnemyTillItDies::ModifyDerivedStats() {
    if (!owner) return;
    // The choice is kept while it can be hunted, even if another enemy drops to lower health
    // meanwhile.
    if (!aggro_huntable(owner, chosen.get())) {
        std::vector<Character*> lowest;
        int32_t low = INT32_MAX;
        for (Character* c : aggro_scene_characters(owner)) {
            if (!aggro_huntable(owner, c)) continue;
            // A new low throws away the earlier ties. Healths 7, 4, 4 leave the two fours in the
            // list, and one of them is drawn at random.
            if (c->health < low) lowest.clear(), low = c->health;
            if (c->health == low) lowest.push_back(c);
        }
        if (Character* pick = aggro_pick(lowest)) chosen = PooledHandle<Character>(pick);
    }
    if (chosen.get()) owner->aggro_target = chosen;
}

void AggroTargetIsLowestMaxHealthCat::choose() {
    std::vector<Character*> lowest;
    int32_t low = INT32_MAX;
    for (Character* c : aggro_scene_characters(owner)) {
        if (!aggro_huntable(owner, c) || !c->IsPlayerCatWithData()) continue;
        if (c->max_health < low) lowest.clear(), low = c->max_health;
        if (c->max_health == low) lowest.push_back(c);
    }
    Character* now = chosen.get();
    // Keeps the present target while it is still among the lowest. This runs at each late update,
    // so drawing again would make the target jump between tied cats.
    if (now && std::find(lowest.begin(), lowest.end(), now) != lowest.end()) return;
    // With no cat to hunt the pick is null, which empties the choice.
    chosen = PooledHandle<Character>(aggro_pick(lowest));
}

void AggroTargetIsLowestMaxHealthCat::late_update() {
    if (!removed && owner) choose();
}

void AggroTargetIsLowestMaxHealthCat::ModifyDerivedStats() {
    if (!owner) return;
    // Covers a call that comes before the first late update or after the chosen cat is gone.
    if (!chosen.get()) choose();
    // Copied even when empty, so the owner's aggro target is cleared when no cat qualifies.
    owner->aggro_target = chosen;
}

void AggroTargetIsCurrentTurn::late_update() {
    if (removed || !owner) return;
    auto* control = owner->FindSceneComponent<battlefield::TurnControl>();
    if (control) chosen = PooledHandle<Character>(control->current_character);
}

void AggroTargetIsCurrentTurn::ModifyDerivedStats() {
    // On the owner's own turn the aggro target is left alone, so the owner does not target itself.
    if (owner && chosen.get() != owner) owner->aggro_target = chosen;
}

int PrioritizeAggroTarget::TauntPriority(Character* other) {
    if (!owner) return 0;
    return owner->aggro_target.get() == other ? stacks : 0;
}

int PrioritizePlayerCats::TauntPriority(Character* other) {
    return other && other->IsPlayerCatWithData() ? stacks : 0;
}

int PrioritizeWeakestEnemy::TauntPriority(Character* other) {
    // The ranking is built only while the list is empty; later calls reuse it.
    if (ranked.empty()) {
        ranked = aggro_scene_characters(owner);
        auto strength = [](const Character* c) { return c->health + c->shield; };
        std::sort(ranked.begin(), ranked.end(),
                  [&](const Character* a, const Character* b) { return strength(a) > strength(b); });
        rank.clear();
        int32_t counter = 0, lowest = INT32_MAX;
        for (const Character* c : ranked) {
            // The list runs from strongest to weakest and the number rises only when the strength
            // falls, so ties share a rank. Strengths 9, 6, 6, 2 get ranks 1, 2, 2, 3, giving the
            // weakest the highest priority.
            if (strength(c) < lowest) ++counter, lowest = strength(c);
            rank[c] = counter;
        }
    }
    // A character outside the ranking gets 0, below all ranked ones.
    return rank[other];
}

void PackHunting::late_update() {
    if (removed || !owner) return;
    if (!aggro_huntable(owner, chosen.get())) {
        Character* weakest = nullptr;
        // The strict comparison keeps the first found among equals, with no random draw.
        for (Character* c : aggro_scene_characters(owner))
            if (aggro_huntable(owner, c) && (!weakest || c->health < weakest->health)) weakest = c;
        if (weakest) chosen = PooledHandle<Character>(weakest);
    }
    std::vector<PackHunting*> pack;
    if (entity && entity->scene) {
        ComponentListRef<PackHunting> all = GetSceneComponents<PackHunting>();
        for (uint32_t i = 0; i < all.size(); ++i) {
            PackHunting* p = all[i];
            // The pack is the other hunters whose owners share this owner's faction; this one is
            // left out so that it can adopt their target below.
            if (p && p != this && !p->removed && p->owner && p->owner->faction == owner->faction) pack.push_back(p);
        }
    }
    // A packmate's valid target overrides this hunter's own, even a weaker one just found: if this
    // one picked a foe at 4 health and a mate already hunts one at 9, all go for the 9. The test
    // keeps a dead target from spreading. After a kill, the first hunter to update picks anew and
    // hands its pick to the rest.
    for (PackHunting* p : pack)
        if (aggro_huntable(p->owner, p->chosen.get())) {
            chosen = p->chosen;
            break;
        }
    for (PackHunting* p : pack) p->chosen = chosen;
}

void PackHunting::ModifyDerivedStats() {
    if (owner) owner->aggro_target = chosen;
}

// A flat 1, whatever the stacks.
int PackHunting::TauntPriority(Character* other) { return chosen.get() == other ? 1 : 0; }

FormChanger* CerberubsAggroTargetBehavior::changer() {
    // The cached form changer is used until it is gone or removed, then looked up again, so
    // callers must accept null.
    if (FormChanger* f = form_changer.get(); f && !f->removed) return f;
    form_changer = PooledHandle<FormChanger>(owner ? form_changer_of(owner) : nullptr);
    return form_changer.get();
}

void CerberubsAggroTargetBehavior::OnInit() {
    changer();
    // Only text will do, because the damage hook gives up on an empty form name. Missing data
    // reads as null and so warns as well.
    const RukObject& alert = data ? data->child("alert_form") : RukObject::shared_null;
    if (owner && alert.type != RukObject::Type::String)
        Logger::warning("CerberubsAggroTargetBehavior on " + owner->name + ": its data has no \"alert_form\"; it never wakes",
                        "data");
}

void CerberubsAggroTargetBehavior::OnReceivedDamageReport(const DamageReport& report) {
    // Once alerted, further backstabs are ignored, so the first attacker stays the target until
    // the alert ends.
    if (alerted || !owner || !data || !report.backstab) return;
    const std::string alert = data->child("alert_form").get_string_or("");
    if (alert.empty()) return;
    // Damage soaked up by either kind of shield wakes it too; only a hit that did nothing to all
    // three is ignored.
    if (report.health_damage <= 0 && report.shield_damage <= 0 && report.divine_shield_damage <= 0) return;
    Character* from = report.damage ? report.damage->GetSourceCharacter() : nullptr;
    if (!from || !owner->IsEnemy(from, false)) return;
    chosen = PooledHandle<Character>(from);
    alerted = true;
    if (FormChanger* f = changer()) f->ChangeForm(alert, false);
    owner->CancelPrimed();
}

void CerberubsAggroTargetBehavior::ModifyDerivedStats() {
    if (owner && chosen.get()) owner->aggro_target = chosen;
}

void CerberubsAggroTargetBehavior::late_update() {
    if (removed || !owner || !alerted) return;
    FormChanger* f = changer();
    const std::string alert = data ? data->child("alert_form").get_string_or("") : std::string();
    // The alert lasts exactly as long as the alert form, so a change of form made elsewhere ends
    // it here.
    if (f && f->current_form != alert) {
        alerted = false;
        std::string back = data ? data->child("default_form").get_string_or("") : std::string();
        // Data without a "default_form" sends it back to the form it began in.
        if (back.empty()) back = f->initial_form;
        f->ChangeForm(back, false);
        // Both must be cleared: ModifyDerivedStats copies only a live choice, so an empty one
        // alone would leave the old target on the owner.
        owner->aggro_target = {};
        chosen = {};
        return;
    }
    Character* t = owner->aggro_target.get();
    // The owner keeps turning toward its target at each step, but not while a queued animation
    // plays. Having no queue counts as not busy.
    if (t && !(owner->combat_animation_queue && owner->combat_animation_queue->IsBusy()))
        owner->Face(owner->DirectionTo(t), false, false);
}

}  // namespace brennic::passives
