/*
 * Answers targeting questions through another ability of the same owner and, when cast, hands the
 * owner an action for that ability. refresh_data looks the ability up by name and takes over its
 * settings, and the overrides go through forward, which asks the cloned ability or falls back to a
 * plain answer. Both share the forwarding_ counter: while it is raised live_cloned returns null,
 * which ends a circle of clones. OnTrigger strikes nothing itself; it queues the follow-up action
 * and then the end of its own cast.
 */
#include "game/rules/abilities/CloneAbility.h"

#include <algorithm>

#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/MotionAbilitySupport.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"

namespace brennic::abilities {

// Compares addresses and does not touch what cloned points to until a match is found, because a
// dropped ability may already be destroyed. Both the owner's own list and the wider
// get_abilities(true) are searched, as refresh_data may have found it in either.
Ability* CloneAbility::live_cloned() {
    if (!cloned || !owner || forwarding_ > 0) return nullptr;
    // The owner may have dropped the ability since the last refresh: only one it still holds is
    // asked.
    for (const std::unique_ptr<Ability>& a : owner->abilities)
        if (a.get() == cloned) return cloned;
    for (Ability* a : owner->get_abilities(true))
        if (a == cloned) return cloned;
    return nullptr;
}

// Takes the question twice, as asked of the clone and as a plain answer. If A clones B and B
// clones A, A raises its counter and asks B, B raises its own and asks A, and A now has no live
// clone and answers plainly. That answer travels back through both.
template <class R, class Ask, class Plain> R CloneAbility::forward(Ask ask, Plain plain) {
    // The clone answers for what it clones now, not for what it cloned at the last refresh.
    if (forwarding_ == 0) RefreshIfStale();
    if (Ability* c = live_cloned()) {
        ++forwarding_;
        R r = ask(c);
        --forwarding_;
        return r;
    }
    return plain();
}

void CloneAbility::refresh_data() {
    Ability::refresh_data();
    // Cleared before the lookup, so after a failed one the ability behaves as a plain one instead
    // of keeping the old pointer.
    cloned = nullptr;
    if (!owner || forwarding_ > 0) return;
    const std::string wanted = motion::key_text(def("cloned_ability"), "");
    Ability* found = owner->FindAbility(wanted, true);
    // An ability that names itself counts as not found.
    if (!found || found == this) {
        Logger::warning("couldn't locate ability " + wanted, "abilities");
        return;
    }
    cloned = found;
    ++forwarding_;
    // Brought up to date before its settings are read below, or this ability would take over stale
    // values.
    cloned->RefreshIfStale();
    --forwarding_;
    // The cloned ability decides whether there is a separate AI ability, but its name comes from
    // this ability's own definition. ai_ability pointing to this means there is none; any other
    // value is owned here and deleted before it is replaced. It is rebuilt when the name differs
    // or when there was none.
    if (cloned->def("ai_ability").exists()) {
        const std::string ai_name = motion::key_text(def("ai_ability"), "");
        if (ai_ability == this || !ai_ability || ai_ability->name != ai_name) {
            if (ai_ability != this) delete ai_ability;
            // Set before the creation is tried, so if nothing is made the pointer does not stay on
            // the deleted ability.
            ai_ability = this;
            if (std::unique_ptr<Ability> made = create_ability(owner, ai_name, nullptr)) ai_ability = made.release();
        }
    } else {
        if (ai_ability != this) delete ai_ability;
        ai_ability = this;
    }
    Ability& c = *cloned;
    target_info = c.target_info;
    damage_instance = c.damage_instance;
    splash_damage = c.splash_damage;
    self_damage = c.self_damage;
    damage_from_data = c.damage_from_data;
    splash_from_data = c.splash_from_data;
    self_from_data = c.self_from_data;
    bonus_damage_based_on_range = c.bonus_damage_based_on_range;
    disallow_cost_modification = c.disallow_cost_modification;
    chain_pending = c.chain_pending;
    super_armor_active = c.super_armor_active;
    use_super_armor = c.use_super_armor;
    temp_knockback_immune = c.temp_knockback_immune;
    dont_visualize_ai = c.dont_visualize_ai;
    uses_this_fight = c.uses_this_fight;
    x_value = c.x_value;
    temporary_statuses = c.temporary_statuses;
    temporary_passives = c.temporary_passives;
    animation_override = c.animation_override;
    ai_weight_scale = c.ai_weight_scale;
    ai_base_score = c.ai_base_score;
    base_score_requires_aoe = c.base_score_requires_aoe;
    override_trample_damage = c.override_trample_damage;
    is_move = c.is_move;
    hit_counter = c.hit_counter;
    // Target settings have just been replaced, so patterns worked out from the earlier ones no
    // longer hold and must be built again.
    range_pattern_valid = false;
    aoe_pattern_valid = false;
}

std::vector<iVec2D> CloneAbility::TargetTilesFrom(iVec2D source) {
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->TargetTilesFrom(source); },
                                        [&] { return Ability::TargetTilesFrom(source); });
}
std::vector<iVec2D> CloneAbility::TargetTiles() {
    // The fallback goes through this class's own TargetTilesFrom, which asks for a live clone once
    // more and ends in the plain answer if there is still none.
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->TargetTiles(); }, [&] { return TargetTilesFrom(owner_cell()); });
}
std::vector<iVec2D> CloneAbility::AOETiles(iVec2D target, iVec2D facing) {
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->AOETiles(target, facing); },
                                        [&] { return Ability::AOETiles(target, facing); });
}
std::vector<iVec2D> CloneAbility::MovementPath(iVec2D from, iVec2D target, iVec2D facing) {
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->MovementPath(from, target, facing); },
                                        [&] { return Ability::MovementPath(from, target, facing); });
}
std::vector<iVec2D> CloneAbility::TargetDirections(iVec2D cell) {
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->TargetDirections(cell); },
                                        [&] { return Ability::TargetDirections(cell); });
}
std::vector<iVec2D> CloneAbility::DisplayTargetTiles(iVec2D cell) {
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->DisplayTargetTiles(cell); },
                                        [&] { return Ability::TargetTilesFrom(cell); });
}
std::vector<iVec2D> CloneAbility::DirectionalAreaTiles(iVec2D cell) {
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->DirectionalAreaTiles(cell); },
                                        [&] { return Ability::DirectionalAreaTiles(cell); });
}
std::vector<iVec2D> CloneAbility::AreaTiles(iVec2D target, iVec2D facing) {
    return forward<std::vector<iVec2D>>([&](Ability* c) { return c->AreaTiles(target, facing); },
                                        [&] { return Ability::AreaTiles(target, facing); });
}
iVec2D CloneAbility::CastEndCell(iVec2D target, iVec2D facing) {
    // With nothing to ask, the cast is taken to end where the owner stands.
    return forward<iVec2D>([&](Ability* c) { return c->CastEndCell(target, facing); }, [&] { return owner_cell(); });
}
bool CloneAbility::TargetIsValid(iVec2D target, iVec2D orientation) {
    return forward<bool>([&](Ability* c) { return c->TargetIsValid(target, orientation); },
                         [&] { return Ability::TargetIsValid(target, orientation); });
}
bool CloneAbility::MeetsCastConditions() {
    return forward<bool>([&](Ability* c) { return c->MeetsCastConditions(); }, [&] { return Ability::MeetsCastConditions(); });
}

void CloneAbility::OnTrigger() {
    // Starts from the current action, so the follow-up keeps the target and facing the player or
    // AI chose for this cast; the ability, extra and retrigger fields are replaced.
    TurnAction action = current_action;
    action.plain.ability = cloned;
    // The follow-up is paid by this cast, and is the cloned ability's own first cast.
    action.plain.extra = true;
    action.plain.retrigger_count = 0;
    if (use_super_armor) QueueDisableSuperArmor();
    // Tested now, and again when the step plays, because the owner may lose the ability while
    // earlier steps run.
    if (live_cloned())
        motion::queue_step_callback(owner, [this, action] {
            if (owner && live_cloned()) owner->SetPendingAction(action);
        });
    // Queued after the follow-up step, so the pending action is already set when this cast reports
    // its end.
    queue_cast_complete(*this);
}

}  // namespace brennic::abilities
