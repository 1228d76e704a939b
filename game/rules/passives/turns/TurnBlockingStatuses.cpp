/*
 * Gives the turn-blocking and turn-giving statuses their effect through the hooks they override. A
 * lost turn comes from answering the owner's action request with a forced end of turn; the
 * immobilising statuses instead drop queued movement and report the immobile element, leaving
 * action requests alone. Grappled and Grappling are two halves on two characters: the held side
 * creates the other and measures the distance, and the holder's side ends once its partner is
 * gone. Drowsy becomes Sleep at a turn's end, and blows can wear Sleep down before its turns do.
 */
#include "game/rules/passives/turns/TurnBlockingStatuses.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/turns/BonusTurnStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"

namespace brennic::passives {

using status_rules::announce;
using status_rules::forced_end_of_turn;
using status_rules::stunned_elements;

// --- Stun, immobility -----------------------------------------------------------------------

void Stun::OnInit() { priority = -999; }

void Stun::OnApplied() {
    // A stun lands mid-action: what the owner had queued is dropped and its cast stops.
    if (owner) owner->InterruptActions();
}

void Stun::OnTurnBeginQueued() { announce(*this, "COMBAT_POPUP_STUNNED"); }

TurnAction Stun::OnCharacterRequestAction(Character*) { return forced_end_of_turn(); }

ElementList Stun::get_elements() { return stunned_elements(); }

void Stun::late_update() {
    if (owner) owner->SetAnimationState(characters::kAnimStunned);
}

void Immobile::OnApplied() {
    if (owner) owner->CancelQueuedMovement(true);
    // Applied with no stacks, it still drops the queued movement, then goes at once.
    if (stacks == 0) Remove();
}

void Immobile::OnTurnBeginQueued() { announce(*this, "COMBAT_POPUP_IMMOBILE"); }

ElementList Immobile::get_elements() { return ElementList(Element::immobile); }

void PermanentImmobile::OnApplied() {
    if (owner) owner->CancelQueuedMovement(true);
}

ElementList PermanentImmobile::get_elements() { return ElementList(Element::immobile); }

// --- Grappling ------------------------------------------------------------------------------

void Grappling::late_update() {
    if (removed) return;
    // An empty handle, a destroyed component and one merely marked removed all count as gone, so
    // this half ends even while its partner is still in memory.
    Grappled* held = grappled.get();
    if (!held || held->destroyed || held->removed) Remove();
}

void Grappled::OnInit() {
    Character* by = get_source();
    if (!by) return;
    // The hold is one act: the grappler's half takes no redirect of its own.
    Status* partner = apply_status("Grappling", by, 1, nullptr, by, nullptr, false, false);
    // The result is a plain Status, so its type is checked before the cast. Without this handle
    // the new Grappling would remove itself at its next late_update.
    if (partner && partner->has_type(Grappling::kTypeId)) static_cast<Grappling*>(partner)->grappled = PooledHandle<Grappled>(this);
}

void Grappled::OnApplied() {
    if (owner) owner->CancelQueuedMovement(true);
}

ElementList Grappled::get_elements() { return ElementList(Element::immobile); }

void Grappled::late_update() {
    if (removed || !owner) return;
    Character* by = get_source();
    bool holds = by && !by->dead && by->grid_object && !by->grid_object->removed && owner->grid_object;
    if (holds) {
        // Shortest distance over every pair of cells, so large characters are measured from their
        // nearest edges. Diagonals count as two: (3,4) to (3,5) is 1 and holds, (3,4) to (4,5) is
        // 2 and lets go. With no cells on one side it stays INT_MAX and the hold ends.
        int nearest = INT_MAX;
        for (iVec2D a : by->grid_object->occupied_tiles())
            for (iVec2D b : owner->grid_object->occupied_tiles())
                nearest = std::min(nearest, std::abs(a.x - b.x) + std::abs(a.y - b.y));
        holds = nearest < 2;
    }
    if (!holds) Remove();
}

// --- Lost turns -----------------------------------------------------------------------------

void SkipNextTurn::OnInit() { priority = -999; }

void SkipNextTurn::OnTurnBeginQueued() {
    ShowTextPopup("COMBAT_POPUP_EXERTED");
    // Set at turn begin, not on arrival: a status gained mid-turn leaves it false, so the request
    // gets an empty TurnAction.
    armed = true;
}

TurnAction SkipNextTurn::OnCharacterRequestAction(Character*) { return armed ? forced_end_of_turn() : TurnAction(); }

void EndTurn::OnInit() { priority = -999; }

TurnAction EndTurn::OnCharacterRequestAction(Character*) { return forced_end_of_turn(); }

TurnAction AIControlNextTurn::OnCharacterRequestAction(Character* acting) {
    return turn_began ? bonus_turn_detail::ai_controlled_choice(*this, acting) : TurnAction();
}

// --- Sleep ----------------------------------------------------------------------------------

template <class Self, int Id> TurnAction SleepLike<Self, Id>::OnCharacterRequestAction(Character*) {
    return forced_end_of_turn();
}

template <class Self, int Id> ElementList SleepLike<Self, Id>::get_elements() { return stunned_elements(); }

template <class Self, int Id> void SleepLike<Self, Id>::OnReceivedDamage(DamageInstance& damage, bool) {
    // Nobody misses a sleeper, and the sleeper flinches in its sleep.
    damage.cant_miss = true;
    damage.accuracy = 1.0;
    damage.hit_animation_alt = "sleepHit";
}

// The template's bodies are in this source file, so other source files can only link to the
// instantiations named here; a further SleepLike status needs its own line.
template class SleepLike<Sleep, class_id::Sleep>;
template class SleepLike<SleepParalysis, class_id::SleepParalysis>;

void Sleep::OnInit() {
    priority = -999;
    if (!owner) return;
    characters::character_look(director).play_once(*owner, "sleepStart", {});
    owner->for_each_passive([](Passive* p) {
        if (!p->removed) p->OnFallAsleep();
    });
}

void Sleep::OnRemove() {
    if (!owner) return;
    characters::character_look(director).play_once(*owner, "sleepEnd", {});
    if (!owner->dead) ShowTextPopup("COMBAT_POPUP_WAKEUP");
}

void Sleep::late_update() {
    if (owner) owner->SetAnimationState(characters::kAnimSleep);
}

void Sleep::OnTurnBeginQueued() {
    if (stacks > 1) ShowTextPopup("COMBAT_POPUP_SLEEPING");
    PlayTick("");
}

int Sleep::stacks_woken(int stacks, double luck) {
    int woken = 0;
    const int rolled = std::min(stacks, kRolledStacks);
    for (int i = 0; i < rolled; ++i)
        if (random_luck_roll(-luck, thread_random) < kWakeChance) ++woken;
    if (stacks > kRolledStacks) {
        const double rest = static_cast<double>(stacks) - kRolledStacks;
        // Closed form of the roll above: good luck is the chance that one of luck + 1 draws falls
        // under 0.25, bad luck that all of 1 - luck do. With 180 stacks, 80 are left for this sum:
        // luck 0 wakes 20 of them, luck 1 wakes 35 (0.4375), luck -1 wakes 5 (0.0625).
        const double share = luck > 0.0 ? 1.0 - std::pow(0.75, luck + 1.0) : std::pow(0.25, 1.0 - luck);
        woken += static_cast<int>(std::lround(rest * share));
    }
    return std::min(woken, stacks);
}

void Sleep::OnAppliedStatuses(DamageInstance& damage) {
    if (removed || !owner || damage.amount <= 0 || !status_rules::is_blow(damage.type)) return;
    // The blow that puts the owner to sleep does not wake it.
    if (damage.HasEffect("Sleep")) return;
    if (stacks <= 0) return;
    const int woken = stacks_woken(stacks, owner->luck_bonus);
    if (woken == 0) return;
    // stacks_woken never returns more than it was given, so the count stops at zero exactly and
    // the test below catches it.
    stacks -= woken;
    OnStacksRemoved(woken);
    if (stacks == 0) Remove();
}

void Drowsy::OnTurnEndQueued() {
    // Comes before Remove because the count and the source are read from this status: three stacks
    // of Drowsy become three of Sleep.
    if (owner) apply_status("Sleep", owner, stacks, nullptr, get_source(), nullptr, false, true);
    ShowTextPopup("COMBAT_POPUP_FALLASLEEP");
    Remove();
}

void Enrage::OnTurnEndQueued() {
    if (owner && entity)
        if (TurnControl* control = entity->FindSceneComponent<TurnControl>()) control->AddBonusTurn(owner, false);
    // Two stacks last two turn ends: the first leaves one, the second removes the status.
    if (stacks > 0) {
        --stacks;
        OnStacksRemoved(1);
        if (stacks == 0) Remove();
    }
    ShowTextPopup("COMBAT_POPUP_MAD");
}

}  // namespace brennic::passives
