/*
 * Applies the status lists held in passives' data at moments such as turn begins and ends, battle
 * start and end, ability use, blocked damage and spent mana. Most hooks filter the event, then
 * hand over to trigger_detail::apply_list, naming the setting keys that must not be read as
 * statuses. Counters and flags kept on the passive link one hook to a later one. DamageIfDidntAct
 * deals damage instead, and TogglableRoundEndExtraTurn keeps one extra turn queued for the round.
 */
#include "game/rules/passives/triggers/TriggerStatusPassives.h"

#include <climits>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace trigger_detail {

// Two runs of damage types are tested by range, so the result depends on the numeric order of
// those constants.
bool attack_kind(int32_t t) {
    return (t >= damage_type::physical && t <= damage_type::physical_spell) ||
           (t >= damage_type::trap && t <= damage_type::trample);
}

// A repeat made for the caster by another passive (a double cast, a counter) is marked as not
// the caster's own decision; those casts do not count as uses.
bool counted(const Ability* ability) { return ability && !ability->current_action.plain.extra; }

// The data must exist, as it is read without a check. The excluded keys matter only when the data
// itself is the list; a "statuses" child holds no settings, so they are dropped for it.
void apply_list(Passive* p, Character* target, int multiplier, int context, const std::vector<std::string>* excluded) {
    if (!target) return;
    const RukObject* list = p->data->contains("statuses") ? &p->data->child("statuses") : p->data;
    p->ApplyStatusList(list, target, p->data->contains("statuses") ? nullptr : excluded, multiplier, p->owner, context);
}

}  // namespace trigger_detail

namespace {

// Each link up to the scene is checked before the lookup, so callers need only test the result for
// null.
TurnControl* control_of(const Passive* p) {
    return p->owner && p->owner->entity && p->owner->entity->scene ? p->owner->FindSceneComponent<TurnControl>() : nullptr;
}

}  // namespace

void StatusEachTurnBegin::OnTurnBeginQueued() { trigger_detail::apply_list(this, owner); }

void ApplyStatuses::OnInit() {
    trigger_detail::apply_list(this, owner);
    // The passive is only a carrier: it hands over its statuses and goes at once.
    Remove();
}

// -1 stands for no running turn.
int64_t StatusEachTurnEndIfEnabledAtStartOfTurn::current_entry() const {
    const TurnControl* control = control_of(this);
    return control && control->current_character ? control->running_turn_id : -1;
}

void StatusEachTurnEndIfEnabledAtStartOfTurn::OnTurnBegin() { turn_entry_at_begin = current_entry(); }

void StatusEachTurnEndIfEnabledAtStartOfTurn::OnTurnEnd() {
    // The list is applied only if the turn that ends is the one noted at its beginning.
    if (current_entry() == turn_entry_at_begin) trigger_detail::apply_list(this, owner);
}

void StatusEachTurnEndForEachTurn::OnTurnEndQueued() {
    // Stopping at the largest value keeps the increment below from overflowing.
    if (turn_ends == INT32_MAX) return;
    ++turn_ends;
    // The list is applied once for each turn end so far: 1, 2 and then 3 times, 6 in all after
    // three turns.
    for (int i = 0; i < turn_ends; ++i) trigger_detail::apply_list(this, owner);
}

namespace {
template <class P> void every_x_turns(P* p) {
    ++p->turn_counter;
    // With "turns" 3 the counter stops at 1 and 2, then fires and resets on the third. A missing
    // value means 1, and 0 or less also fires every time.
    const int x = p->data->child("turns").get_int_or(1);
    if (p->turn_counter < x) return;
    p->turn_counter = 0;
    static const std::vector<std::string> excluded{"turns"};
    trigger_detail::apply_list(p, p->owner, 1, 0, &excluded);
}
}  // namespace

void StatusEveryXTurnBegins::OnTurnBeginQueued() { every_x_turns(this); }
void StatusEveryXTurnEnds::OnTurnEndQueued() { every_x_turns(this); }

void StatusEachTurnBeginIfHasStatus::OnTurnBeginQueued() {
    if (!owner) return;
    const std::string wanted = data->child("status").get_string_or("");
    const bool consume = data->child("consume").get_bool_or(false);
    bool found = false;
    owner->for_each_passive([&](Passive* p) {
        if (wanted.empty() || !p->IsA(wanted)) return;
        found = true;
        // There is no early stop, so with "consume" every matching passive is removed, not just
        // the first.
        if (consume) p->Remove();
    });
    if (!found) {
        queued_hook_acted = false;
        return;
    }
    static const std::vector<std::string> excluded{"status", "animation", "consume"};
    if (data->contains("animation") && owner->combat_animation_queue) {
        // The animation runs later, when this passive may be gone, so the callback holds a handle
        // and does nothing if it no longer resolves. The consumed statuses are removed already,
        // before the animation plays.
        PooledHandle<Passive> self(this);
        owner->combat_animation_queue->QueueAnimation(data->child("animation").get_string_or(""), [self] {
            if (Passive* p = self.get()) trigger_detail::apply_list(p, p->owner, 1, 0, &excluded);
        });
        queued_hook_acted = false;
        return;
    }
    trigger_detail::apply_list(this, owner, 1, 0, &excluded);
}

// The first two checks answer 1 or 0, while the unused points are returned as a quantity: 3 move
// points left give 3. A missing owner gives 0.
int turn_end_check_value(const Character* owner, TurnEndCheck check) {
    if (!owner) return 0;
    switch (check) {
        case TurnEndCheck::didnt_move: return owner->turn_ability_uses[1] == 0 ? 1 : 0;
        case TurnEndCheck::didnt_act: return owner->turn_ability_uses[2] == 0 && owner->turn_ability_uses[3] == 0 ? 1 : 0;
        case TurnEndCheck::unused_move_points: return owner->move_points;
        case TurnEndCheck::unused_act_points: return owner->act_points;
    }
    return 0;
}

bool DamageIfDidntAct::IsActive() { return owner && owner->turn_ability_uses[3] == 0; }

void DamageIfDidntAct::OnTurnEndQueued() {
    if (!IsActive()) {
        // Clearing the flag reports that this queued hook did nothing.
        queued_hook_acted = false;
        return;
    }
    DamageOwner(stacks, nullptr, false, nullptr, false);
}

void StatusOnBattleEnd::OnInit() {
    if (data->child("even_if_dead").get_bool_or(false)) active_while_dead = true;
}

void StatusOnBattleEnd::OnBattleEnd() {
    // A dead owner still gets the list when OnInit found "even_if_dead" set.
    if (!owner || (owner->dead && !active_while_dead)) return;
    static const std::vector<std::string> excluded{"even_if_dead"};
    trigger_detail::apply_list(this, owner, 1, 0, &excluded);
}

void StatusIfBattleAlreadyBegan::OnInit() {
    const TurnControl* control = control_of(this);
    if (control && control->battle_began) trigger_detail::apply_list(this, owner);
    // Removed in either case, so a passive that arrives before the battle begins does not wait for
    // it.
    Remove();
}

void StatusAlliesOnBattleStart::OnBattleStart() {
    if (!owner) return;
    // Applying statuses to one ally may destroy another, so handles are kept and each is resolved
    // just before use.
    std::vector<PooledHandle<Character>> allies;
    for (Character* c : scene_characters(*owner))
        if (c != owner && owner->IsAlly(c)) allies.emplace_back(c);
    for (const PooledHandle<Character>& h : allies)
        if (Character* c = h.get()) trigger_detail::apply_list(this, c);
}

void StatusAfterCastSpell::OnCastAbility(Ability* ability) {
    if (trigger_detail::counted(ability) && ability->IsSpell()) spell_cast_seen = true;
}

void StatusAfterCastSpell::OnAbilityComplete(Ability*, int repeat_pending) {
    // While repeats are pending the flag stays set, so a spell cast several times over gives its
    // statuses once, after the last completion.
    if (repeat_pending != 0 || !spell_cast_seen) return;
    spell_cast_seen = false;
    trigger_detail::apply_list(this, owner);
}

void StatusOnUseAbilityWithTag::OnCastAbility(Ability* ability) {
    if (!trigger_detail::counted(ability)) return;
    if (data->child("exclude_basicattack").get_bool_or(false) && ability->IsBasicAttack(false)) return;
    if (!ability->HasTag(data->child("tag").get_string_or(""))) return;
    static const std::vector<std::string> excluded{"tag", "exclude_basicattack"};
    trigger_detail::apply_list(this, owner, 1, 0, &excluded);
}

void StatusOnUseAbilityWithManaCost::OnCastAbility(Ability* ability) {
    // The cost must match exactly: with "mana" 3 an ability costing 4 does not count. A missing
    // value means 1.
    if (!trigger_detail::counted(ability) || ability->cost_info.mana != data->child("mana").get_int_or(1)) return;
    static const std::vector<std::string> excluded{"mana"};
    trigger_detail::apply_list(this, owner, 1, 0, &excluded);
}

void StatusOnUseElementAbility::OnInit() {
    // A missing "element" matches no ability, nor does one no element answers to (warned of).
    const std::string name = data->child("element").get_string_or("");
    element = name.empty() ? 0 : static_cast<int32_t>(passive_element(name, type_name()));
}

void StatusOnUseElementAbility::OnCastAbility(Ability* ability) {
    if (element == 0 || !trigger_detail::counted(ability)) return;
    if (!ability->damage_instance.elements.has(static_cast<Element>(element))) return;
    static const std::vector<std::string> excluded{"element"};
    trigger_detail::apply_list(this, owner, 1, 0, &excluded);
}

void ScaledStatusOnHolyShieldBlock::OnReceivedDamageReport(const DamageReport& report) {
    if (report.divine_shield_damage <= 0 || !report.damage || report.damage->amount <= 0) return;
    // The multiplier is the hit's amount, not the shield damage reported: a hit of 7 that took 1
    // from the divine shield applies the list with 7.
    trigger_detail::apply_list(this, owner, report.damage->amount);
}

void ScaledStatusOnSpendMana::OnSpendMana(Ability*, int& cost) { trigger_detail::apply_list(this, owner, cost); }

// Safe to call repeatedly: an id of 0 or more from the current round means the turn is already
// queued. An id from another round is dropped first, so it cannot block a new request.
void TogglableRoundEndExtraTurn::ensure_queued() {
    TurnControl* control = owner && entity ? entity->FindSceneComponent<TurnControl>() : nullptr;
    if (!control) return;
    if (control->round != extra_turn_round) extra_turn_id = -1;
    if (extra_turn_id >= 0) return;
    // A refused entry (the owner cannot act, or holds its ten extra turns) is asked for again the
    // next time.
    extra_turn_id = control->AddRoundEndTurn(owner, false);
    extra_turn_round = control->round;
}

void TogglableRoundEndExtraTurn::OnInit() { ensure_queued(); }

void TogglableRoundEndExtraTurn::OnRoundBegin() {
    // The id belongs to the round before, so it is cleared to let the new round get its own turn.
    extra_turn_id = -1;
    ensure_queued();
}

void TogglableRoundEndExtraTurn::on_enable() {
    Passive::on_enable();
    ensure_queued();
}

void TogglableRoundEndExtraTurn::on_disable() {
    if (extra_turn_id == -1) return;
    TurnControl* control = entity ? entity->FindSceneComponent<TurnControl>() : nullptr;
    // The id is cleared only if the removal succeeds. Otherwise it stays, and enabling again in
    // the same round does not queue a second turn.
    if (control && control->RemoveBonusTurn(owner, extra_turn_id)) extra_turn_id = -1;
}

}  // namespace brennic::passives
