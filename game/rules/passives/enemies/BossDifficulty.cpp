/*
 * Each passive here acts at its own moment: health and damage factors at start, stat recompute and
 * ability refresh, the deterrent during damage previews, the others at upkeep or on frame updates.
 * The shield and status answers compare the owner's present state with a remembered flag, so they
 * fire on a change and not on every call. The extra turns are written straight into the turn
 * controller's list, with `granted` and the controller's own tally kept in step with it.
 */
#include "game/rules/passives/enemies/BossDifficulty.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/battlefield/TurnOrder.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace {

using battlefield::TurnControl;
using battlefield::TurnKind;

double data_factor(const RukObject* data) { return data ? data->get_number_or(1.0) : 1.0; }

// Cuts toward zero, so 7 at 1.5 gives 10 and -7 gives -10. The clamp comes before the cast because
// converting a double outside the int32 range is undefined.
int32_t truncated_product(int32_t v, double factor) {
    const double product = std::trunc(static_cast<double>(v) * factor);
    return static_cast<int32_t>(std::clamp(product, -2e9, 2e9));
}

// The controller refuses a character more extra turns than this in one round.
constexpr int32_t kMostTaggedTurns = 10;

}  // namespace

// --- Health and ability damage -------------------------------------------------------------

void HealthMultiplier::OnInit() {
    priority = -10;
    multiplier = data_factor(data);
    if (owner) owner->health = truncated_product(owner->health, multiplier);
}

void HealthMultiplier::ModifyDerivedStats() {
    // Multiplies whatever it finds, so each recompute has to begin from an unscaled maximum;
    // otherwise a factor of 2 would make 50 into 100 and then 200.
    if (owner) owner->max_health = truncated_product(owner->max_health, multiplier);
}

void AbilityDamageMultiplier::OnInit() {
    priority = -10;
    multiplier = data_factor(data);
}

void AbilityDamageMultiplier::OnRefreshAbility(Ability* ability) {
    if (!ability) return;
    for (DamageInstance* d : {&ability->damage_instance, &ability->splash_damage, &ability->self_damage}) {
        // The size is scaled and rounded up first and the sign put back after: 5 at 1.25 gives 7,
        // -5 gives -7, and 0 stays 0.
        const double scaled = round_up(std::abs(static_cast<double>(d->amount)) * multiplier);
        const double bounded = std::min(scaled, 2e9);
        d->amount = d->amount < 0 ? -static_cast<int32_t>(bounded) : d->amount > 0 ? static_cast<int32_t>(bounded) : 0;
    }
}

void DissuadeInstakills::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Real hits pass unchanged; one status still in force on a previewed hit is enough.
    if (!speculative) return;
    for (const DamageInstance::StatusApplication& e : damage.effects)
        if (!e.removed()) {
            damage.additive_value = -999999.0;
            return;
        }
}

// --- Answers to what the owner lost --------------------------------------------------------

void UseAbilityWhenShieldDepleted::OnPreIdleUpkeep() {
    if (removed || !owner || !data) return;
    // Either shield above 0 rearms the answer. Shield 3 clears the flag, the first upkeep at 0
    // casts, and later ones at 0 do nothing.
    if (owner->shield > 0 || owner->divine_shield > 0) used = false;
    if (used || owner->shield != 0 || owner->divine_shield != 0) return;
    const std::string ability = data->get_string_or("");
    if (ability.empty()) return;
    QueueCastNoTargetAbility(ability, false, false);
    used = true;
}

void StatusWhenStatusCompletelyRemoved::late_update() {
    if (removed || !owner || !data) return;
    const std::string status = data->child("status").get_string_or("");
    bool present = false;
    // This passive itself and those already marked removed do not count as the status being
    // present.
    if (!status.empty())
        owner->for_each_passive([&](Passive* p) { present = present || (p && p != this && !p->removed && p->IsA(status)); });
    // Fires only on the step from present to absent, so an owner who never had the status gets
    // nothing.
    if (was_present && !present) {
        if (data->contains("statuses")) {
            ApplyStatusList(&data->child("statuses"), owner, nullptr, 1, owner, 0);
        } else {
            // Here the whole data serves as the list, and "status" is skipped because it names the
            // class being watched, not something to give.
            const std::vector<std::string> skip{"status"};
            ApplyStatusList(data, owner, &skip, 1, owner, 0);
        }
    }
    was_present = present;
}

// --- Turns ---------------------------------------------------------------------------------

void ExtraTurnsPerTaggedUnit::update() {
    if (removed || !owner || !data) return;
    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    TacticsGrid* board = grid();
    if (!control || !board) return;
    // A new round starts the count from 0, so the turns are granted afresh for the helpers then
    // standing.
    if (control->round != round_seen) {
        round_seen = control->round;
        granted = 0;
    }
    const std::string tag = data->get_string_or("");
    int32_t count = 0;
    if (!tag.empty())
        for (Character* c : battlefield::scene_characters(*this))
            if (c && !c->dead && !c->destroyed && c->grid_object && !c->grid_object->removed &&
                board->in_bounds(c->position()) && c->has_tag(tag))
                ++count;
    const int64_t key = int64_t{owner->id};
    // With three helpers and one turn granted, two more are added. A break leaves `granted` short,
    // so the next update tries again.
    while (granted < count) {
        if (owner->dead || control->extra_turns[key] >= kMostTaggedTurns) break;
        // The search starts at the current entry, so a main turn already played is not found.
        auto main = control->position;
        while (main != control->turns.end() && !(main->kind == TurnKind::Main && battlefield::entry_of(*main, owner))) ++main;
        if (main == control->turns.end()) break;
        // The entry is not of the Main kind, so the search above passes over it and the removal
        // below can recognize it.
        control->turns.insert(std::next(main), battlefield::TurnOrderBuilder(control->next_entry_id).make(TurnKind::RoundEnd, owner));
        ++control->extra_turns[key];
        ++granted;
    }
    while (granted > count) {
        // Lowered even when no entry is found: a turn already played cannot be taken back, and the
        // controller's tally then stays as it is.
        --granted;
        // Starts after the current entry, so the turn being played is not erased.
        auto it = control->position == control->turns.end() ? control->turns.end() : std::next(control->position);
        while (it != control->turns.end() && !(it->kind != TurnKind::Main && battlefield::entry_of(*it, owner))) ++it;
        if (it == control->turns.end()) continue;
        control->turns.erase(it);
        --control->extra_turns[key];
    }
}

}  // namespace brennic::passives
