/*
 * Statuses that wait, by turns, by stacks gained, by seconds or for a condition, and then either
 * apply the list in their data or take back what they granted. The turn-based ones call
 * RemoveStacks and look at `removed` right after, which tells them whether the last stack has just
 * gone. Those that run on time or a condition check once per late_update, after the base class has
 * had its turn. Grants are held through component handles, so one that has vanished in the
 * meantime is simply skipped.
 */
#include "game/rules/passives/turns/CountdownStatuses.h"

#include <string>
#include <tuple>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldWait.h"

namespace brennic::passives {

namespace countdown_detail {

void apply_own_list(Passive& p, std::initializer_list<const char*> excluded) {
    if (!p.data) return;
    // Without a "statuses" entry the data itself is the list, and its settings stand beside the
    // statuses. The excluded keys keep those from being applied: with "delay" and "DamageUp" in
    // the data, only DamageUp must reach the owner.
    const RukObject* list = p.data->contains("statuses") ? &p.data->child("statuses") : p.data;
    const std::vector<std::string> keys(excluded.begin(), excluded.end());
    p.ApplyStatusList(list, p.owner, &keys, 1, nullptr, 0);
}

void apply_list_and_go(Status& s) {
    // A repeated call finds `removed` set, so the list is applied once.
    if (s.removed) return;
    apply_own_list(s, {"stacks"});
    s.Remove();
}

namespace {

bool flag(const RukObject* data, const char* key, bool fallback) {
    return data ? data->child(key).get_bool_or(fallback) : fallback;
}

// A status that would be refused on its owner as it is set up grants nothing, for it never hears
// its own removal.
bool owner_refuses(const Status& s) {
    return s.removed_on_death && s.owner && s.owner->dead && !s.owner->taking_corpse_hit;
}

void remove_granted(const ComponentHandle& h) {
    if (Component* c = h.get()) {
        // The cast relies on these handles being filled with passives only, as both callers do.
        auto* p = static_cast<Passive*>(c);
        if (!p->removed) p->Remove();
    }
}

}  // namespace

}  // namespace countdown_detail

using namespace countdown_detail;

int Temporary::turns() const {
    return data ? data->child("turns").get_int_or(1) : 1;
}

void Temporary::OnInit() {
    Status::OnInit();
    granted_name = data ? data->child("status").get_string_or("") : "";
    granted_stacks = data ? data->child("stacks").get_int_or(1) : 1;
    // The last of these keys that is true, in this order, chooses the event.
    expiry = turn_end;
    // The first key defaults to true and the others to false, so data with only "expires_on_move"
    // set ends in move, and data with both the begin-turn and damage keys in damage_taken.
    for (auto [key, value, fallback] : {std::tuple{"expires_on_end_turn", turn_end, true},
                                        std::tuple{"expires_on_appliers_turn", appliers_turn, false},
                                        std::tuple{"expires_on_begin_turn", turn_begin, false},
                                        std::tuple{"expires_on_move", move, false},
                                        std::tuple{"expires_on_damage_taken", damage_taken, false}})
        if (flag(data, key, fallback)) expiry = value;
    // This status's own stacks count the events left, whatever number it arrived with; "stacks" in
    // the data belongs to the granted status. With "turns" 3 and "stacks" 2, two stacks are
    // granted for three events.
    stacks = turns();
    if (!owner || owner_refuses(*this) || granted_name.empty()) return;
    // Data is known to exist here, since without it the granted name would be empty.
    const RukObject& given = data->child("data");
    Passive* made = nullptr;
    // Names known as statuses go through apply_status with stacks and a source; any other name is
    // attached as a passive, where the stacks play no part. If nothing comes of it, the handle is
    // empty and removal has nothing to undo.
    if (is_status(granted_name))
        made = apply_status(granted_name, owner, granted_stacks, &given, get_source(), nullptr, true, true);
    else
        made = attach_passive_of_class(granted_name, owner, given, false);
    granted = ComponentHandle(made);
}

// A new application restarts the count instead of adding to it: with 1 of 3 turns left it goes
// back to 3.
void Temporary::OnStacksAdded(int) { stacks = turns(); }

void Temporary::OnTurnBegin() {
    if (expiry == turn_begin) RemoveStacks(1);
}

void Temporary::OnTurnEnd() {
    if (expiry == turn_end) RemoveStacks(1);
}

void Temporary::OnEndMove() {
    if (expiry == move) RemoveStacks(1);
}

void Temporary::OnAnyCharacterBeginTurn(Character* whose_turn) {
    if (expiry != appliers_turn) return;
    Character* applier = get_source();
    // A turn that belongs to nobody counts only when there is no applier either; otherwise it must
    // be the applier's own turn.
    if (whose_turn ? applier && whose_turn == applier : !applier) RemoveStacks(1);
}

void Temporary::OnReceivedDamageReport(const DamageReport& report) {
    // A broken divine-shield charge alone does not count.
    if (expiry == damage_taken && (report.health_damage > 0 || report.shield_damage > 0)) RemoveStacks(1);
}

void Temporary::OnRemove() {
    remove_granted(granted);
    // Emptying the handle lets a further call pass without effect.
    granted = {};
}

void DelayedStatusApplication::OnTurnBegin() {
    RemoveStacks(1);
    // With 3 stacks the list arrives as the owner's third turn begins, on the call that takes the
    // last stack. The owner is still needed at this point, after the removal.
    if (removed) apply_own_list(*this, {"stacks", "keyword_tooltip"});
}

void StatusAfterXTurns::OnTurnEnd() {
    // The end of the turn in which the status arrived counts too, if the owner is the one taking
    // it.
    RemoveStacks(1);
    if (removed) apply_own_list(*this, {"stacks"});
}

void StatusAfterXStacks::OnStacksAdded(int added) {
    // Data without its threshold is reported once, on arrival, and never fires.
    if (!data || !data->contains("threshold")) {
        // Stacks equal to those just added mean there were none before, which marks the arrival.
        if (stacks == added) Logger::warning("StatusAfterXStacks WITHOUT \"threshold\" ON " + (owner ? owner->name : std::string("nobody")), "construction");
        return;
    }
    const int threshold = data->child("threshold").get_int_or(0);
    if (threshold <= 0) return;
    // Widened first, so the subtraction cannot overflow.
    const int64_t before = static_cast<int64_t>(stacks) - added;
    // It fires only when this addition crosses the threshold: at 5, going from 4 to 6 fires and
    // from 6 to 8 does not. Stacks that fall below and climb over it again fire once more.
    if (before < threshold && threshold <= stacks) apply_own_list(*this, {"threshold", "stack_key", "expires_on_end_turn"});
}

void StatusAfterXStacks::OnTurnEnd() {
    if (flag(data, "expires_on_end_turn", false)) Remove();
}


template <class Self, int32_t Id> void TimedDelay<Self, Id>::OnInit() {
    Status::OnInit();
    // The countdown goes on after the owner's death, so its list is still applied.
    this->removed_on_death = false;
    time_left = this->data ? held_wait_seconds(this->data->child("delay").get_number_or(0.0),
                                               (this->owner ? this->owner->name + ": " : std::string()) + this->type_name())
                           : 0.0;
    // The tag sits on the entity for as long as the wait lasts, and release() has to take it off
    // again.
    if (this->entity && !this->entity->being_destroyed && this->scene)
        wait_tag = this->scene->template AddComponent<PendingAnimationTag>(this->entity);
}

template <class Self, int32_t Id> void TimedDelay<Self, Id>::release() {
    // Clearing the pointer afterwards makes a second release harmless.
    if (wait_tag && this->scene) this->scene->destroy_component(wait_tag, true);
    wait_tag = nullptr;
}

template <class Self, int32_t Id> void TimedDelay<Self, Id>::OnRemove() { release(); }

template class TimedDelay<TimeDelayStatusApplication, class_id::TimeDelayStatusApplication>;
template class TimedDelay<VisualCountDownThenApplyStatus, class_id::VisualCountDownThenApplyStatus>;

void TimeDelayStatusApplication::late_update() {
    Status::late_update();
    if (removed) return;
    // Scaled time is counted, so the wait follows the game's speed and not the clock.
    time_left -= scaled_dt();
    // Reaching exactly 0 is not yet enough.
    if (time_left >= 0.0) return;
    apply_own_list(*this, {"delay"});
    Remove();
}

void VisualCountDownThenApplyStatus::OnInit() {
    // The base call must come first: it sets time_left from the data, which is then adjusted
    // below.
    TimedDelay::OnInit();
    // Without a "delay" it counts down the five numbers it shows, with its half second before them.
    const bool timed = data && data->child("delay").type == RukObject::Type::Number;
    // A "delay" of 2 gives 2.5 seconds and none gives 5.5. A "delay" that is not a number is
    // treated as absent.
    time_left = (timed ? time_left : 5.0) + 0.5;
}

void VisualCountDownThenApplyStatus::late_update() {
    Status::late_update();
    if (removed) return;
    time_left -= scaled_dt();
    // At most one number is shown per frame, so a short delay catches up quickly: with 2.5 left
    // and next_number at 5, the numbers 5, 4 and 3 come on successive frames and 2 waits for its
    // time.
    if (time_left <= next_number) {
        const std::string number = std::to_string(next_number);
        Vec3D at{0, 0, 0};
        const TacticsGrid* g = grid();
        // An owner off the board has no usable place, so the popup falls back to the origin.
        if (owner && owner->grid_object && g && g->in_bounds(owner->position())) at = owner->display_position + Vec3D{0, 0.5, 0};
        if (show_countdown_popup && !(scene && scene->shutting_down)) show_countdown_popup(*this, at, next_number == 0 ? "!!!" : number);
        if (director) director->presentation().play_sound_event("TimerChallengeCountdown_" + number, owner);
        --next_number;
    }
    // Here exactly 0 is enough, unlike in the plain delay above.
    if (time_left > 0.0) return;
    apply_own_list(*this, {"delay"});
    Remove();
}

template <class Self, int32_t Id> void TemporaryGrants<Self, Id>::OnInit() {
    Status::OnInit();
    granted.clear();
    if (!this->owner || !this->data || owner_refuses(*this)) return;
    auto grant = [&](const std::string& name, const RukObject& value) {
        // An entry naming this very class would grant itself without end.
        if (name == this->type_name()) return;
        granted.push_back(ComponentHandle(attach_passive_of_class(name, this->owner, value, true)));
    };
    if (this->data->is_container()) {
        // Each entry's name is the class to attach and its value that passive's data. "status" is
        // left out because TempPassiveWhileHasStatus reads it as the status to watch for.
        for (const RukObject& entry : *this->data)
            if (entry.name != "status") grant(entry.name, entry);
    } else if (this->data->exists()) {
        // A single value that is not a container grants one passive, under the value's own name.
        grant(this->data->name, *this->data);
    }
}

template <class Self, int32_t Id> void TemporaryGrants<Self, Id>::OnRemove() {
    for (const ComponentHandle& h : granted) remove_granted(h);
}

template class TemporaryGrants<TempPassiveWhileHasStatus, class_id::TempPassiveWhileHasStatus>;
template class TemporaryGrants<TempPassiveUntilSettled, class_id::TempPassiveUntilSettled>;

void TempPassiveWhileHasStatus::late_update() {
    Status::late_update();
    if (removed || !owner) return;
    const std::string wanted = data ? data->child("status").get_string_or("") : "";
    for (Passive* p : owner->get_passives())
        if (p && p != this && !p->removed && p->IsA(wanted)) return;
    Remove();
}

void TempPassiveUntilSettled::late_update() {
    Status::late_update();
    if (removed || !owner) return;
    const auto* knockbacks = FindSceneComponent<battlefield::KnockbackManager>();
    const auto* displacements = FindSceneComponent<characters::DisplacementManager>();
    // A missing manager counts as no movement, so without both of them the grants go on the first
    // update. Otherwise push and displacement must both be over.
    const bool pushed = knockbacks && owner->grid_object && knockbacks->IsKnockedBack(owner->grid_object, false);
    const bool displaced = displacements && displacements->IsBeingDisplaced(owner);
    if (!pushed && !displaced) Remove();
}

}  // namespace brennic::passives
