/*
 * Answers an enemy's decision while the action can still be changed. The decision handlers filter
 * the decider and the action, then test the cells the cast would hit against the owner or its
 * allies. Counterspell alters the action in place; the others leave it as it is and put an extra
 * action of the owner at the front of the turn queue. Jumps take two steps through that queue: a
 * callback that chooses the cell when it is reached, then the jump itself. Passives and characters
 * are held by handle across such delays, since either may be gone by then.
 */
#include "game/rules/passives/reactions/EnemyDecisionStatuses.h"

#include <algorithm>
#include <memory>

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageNumber.h"
#include "util/core/Random.h"

namespace brennic::passives {

namespace {

// Text, number and bool nodes give their string_value, so a bare number can serve as a name; a
// null, array or object node gives the fallback.
std::string answer_ability_name(const RukObject& v, const std::string& fallback) {
    if (v.type != RukObject::Type::String && v.type != RukObject::Type::Number && v.type != RukObject::Type::Bool)
        return fallback;
    return v.string_value;
}

TurnControl* answering_turn_control(const Passive& p) { return p.entity ? p.entity->FindSceneComponent<TurnControl>() : nullptr; }

// The owner's use of its ability on the cell, as an answer rather than a decision of its own.
TurnAction answer_with(Ability* ability, iVec2D cell, iVec2D facing, Character* owner) {
    TurnAction action = TurnAction::use_ability(ability, cell, facing, owner);
    // Counterspell passes over actions with this mark, so an answer built here is not cancelled by
    // one.
    action.plain.extra = true;
    return action;
}

}  // namespace

namespace decision_detail {

// Callers dereference p.owner and action.plain.ability without a check of their own once this
// returns true, so the null tests here must stay.
bool enemy_casts(const Passive& p, Character* decider, const TurnAction& action) {
    Character* owner = p.owner;
    if (!owner || p.removed || !decider || decider == owner) return false;
    if (owner->has_flag(static_cast<int>(Element::immobile)) || owner->has_flag(static_cast<int>(Element::stunned))) return false;
    if (action.kind() != TurnActionKind::UseAbility || !action.plain.ability) return false;
    return owner->IsEnemy(decider);
}

Ability* make_owned_ability(Character* owner, const RukObject* data, const std::string& fallback) {
    if (!owner) return nullptr;
    const std::string name = data ? answer_ability_name(data->child("ability"), fallback) : fallback;
    std::unique_ptr<Ability> made = abilities::create_ability(owner, name, nullptr);
    if (!made) return nullptr;
    // The list owns the ability through its own pointer, so the raw pointer returned stays good
    // when the list grows.
    owner->abilities.push_back(std::move(made));
    return owner->abilities.back().get();
}

}  // namespace decision_detail

// --- Counterspell ----------------------------------------------------------------------------

void Counterspell::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    // This does not go through enemy_casts, so an immobile or stunned owner still counters.
    if (!owner || removed || !decider || !owner->IsEnemy(decider, false)) return;
    // An answer a passive queued is never countered: only a character's own decision is.
    if (action.plain.extra || action.kind() != TurnActionKind::UseAbility) return;
    Ability* spell = action.plain.ability;
    if (!spell || spell->IgnoredByCastReactions() || !spell->IsSpell()) return;
    // The cost is charged here because the next line turns the decision into no action at all, and
    // the spell is not carried out.
    spell->PayCost();
    action.plain.kind = TurnActionKind::None;
    if (owner->combat_animation_queue) {
        // The popup plays later, and the RemoveStacks below may have ended this status by then.
        // The text then falls back to the countered character alone; if that character is gone
        // too, nothing is shown.
        const PooledHandle<Passive> self(this);
        const PooledHandle<Character> countered(decider);
        owner->combat_animation_queue->QueueAnimation("counterspell", [self, countered] {
            Character* d = countered.get();
            if (!d) return;
            if (Passive* s = self.get())
                s->ShowTextPopup("COMBAT_POPUP_COUNTERED", d);
            else
                PopupKey(*d, "COMBAT_POPUP_COUNTERED", "text_popup");
        });
    }
    RemoveStacks(1);
}

void Counterspell::late_update() {
    Status::late_update();
    if (!owner || removed) return;
    // Other animation states are left to run; the primed pose is taken up again once the state is
    // back at one of these two.
    if (owner->animation_state != 0 && owner->animation_state != 7) return;
    if (character_look(owner->director).has_animation(*owner, "counterspell_primed"))
        owner->SetAnimationState(0, "counterspell_primed");
}

// --- Body guard ------------------------------------------------------------------------------

void BodyGuard::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    if (!decision_detail::enemy_casts(*this, decider, action)) return;
    const std::vector<iVec2D> area = action.plain.ability->AreaCells(action.plain.target, action.plain.facing);
    std::vector<Character*> guarded;
    for (Character* c : battlefield::scene_characters(*owner))
        if (c && c != owner && !c->dead && c->grid_object && owner->IsAlly(c) && CellsHitCharacter(area, c))
            guarded.push_back(c);
    if (guarded.empty()) return;
    // The empty check above guarantees at least one entry, so the index is in range: three allies
    // give 0, 1 or 2.
    Character* ally = guarded[static_cast<size_t>(random_index(static_cast<int>(guarded.size()), thread_random))];
    Ability* guard = decision_detail::make_owned_ability(owner, data, "BodyGuardSwap");
    TurnControl* control = answering_turn_control(*this);
    // Leaving here keeps the stack, which is spent once the guard is really queued.
    if (!guard || !control) return;
    const iVec2D cell = ally->position();
    // The guard turns to face the attacker: if the decider looks along {1, 0} to reach the ally,
    // the guard's facing is {-1, 0}.
    const iVec2D towards = decider->GetFacingTowards(cell);
    control->QueueActionFront(answer_with(guard, cell, {-towards.x, -towards.y}, owner));
    RemoveStacks(1);
}

// --- Backflip --------------------------------------------------------------------------------

void BackflipWhenTargeted::OnInit() {
    Status::OnInit();
    // Made once and reused by each jump of this status; when it comes back null, the decision
    // handler does nothing.
    jump_ability = decision_detail::make_owned_ability(owner, data, "ShadowstepDodge");
}

void BackflipWhenTargeted::OnRemove() {
    Status::OnRemove();
    // The ability stays with the owner's abilities (a jump under way still needs it); the status
    // no longer uses it.
    jump_ability = nullptr;
}

namespace {

// Picks the cell of the jump out of `area` when the queue reaches it: any cell the jump reaches,
// then one of those out of the area where there is one.
iVec2D jump_cell(Ability& jump, const std::vector<iVec2D>& area, bool& any) {
    const std::vector<iVec2D> candidates = jump.target_cells();
    any = !candidates.empty();
    if (!any) return {0, 0};
    // This first draw stands when the whole reach lies inside the area. With five candidates, two
    // of them in the area, a second draw among the other three replaces it. Dropping the first
    // draw could change what later users of thread_random get.
    iVec2D cell = candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    std::vector<iVec2D> safe;
    for (iVec2D c : candidates)
        if (std::find(area.begin(), area.end(), c) == area.end()) safe.push_back(c);
    if (!safe.empty()) cell = safe[static_cast<size_t>(random_index(static_cast<int>(safe.size()), thread_random))];
    return cell;
}

}  // namespace

namespace {

// The owner jumps out of the area of the enemy's decided cast before it lands; `jumped` runs on
// the passive once the jump is queued.
template <class Jumper, class Jumped>
void jump_out_of_the_way(Jumper& p, const TurnAction& action, Jumped jumped) {
    // Worked out now and moved into the callback, because the action is a reference that the
    // callback must not rely on later.
    std::vector<iVec2D> area = action.plain.ability->AreaCells(action.plain.target, action.plain.facing);
    if (!p.CellsHitCharacter(area, p.owner)) return;
    TurnControl* control = answering_turn_control(p);
    if (!control) return;
    const PooledHandle<Passive> self(&p);
    control->QueueCallbackFront([self, jumped, area = std::move(area)] {
        auto* s = static_cast<Jumper*>(self.get());
        // The cast holds because the handle was made from this same Jumper. A status removed in
        // the meantime has also cleared jump_ability, so its waiting jump is dropped.
        if (!s || s->removed || !s->owner || !s->jump_ability) return;
        bool any = false;
        const iVec2D cell = jump_cell(*s->jump_ability, area, any);
        TurnControl* tc = answering_turn_control(*s);
        if (!any || !tc) return;
        tc->QueueActionFront(answer_with(s->jump_ability, cell, s->owner->facing, s->owner));
        // Runs last, since it may remove the passive, and after the checks, so a jump with nowhere
        // to go costs no stack.
        jumped(*s);
    });
}

}  // namespace

void BackflipWhenTargeted::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    if (!decision_detail::enemy_casts(*this, decider, action) || !jump_ability) return;
    jump_out_of_the_way(*this, action, [](BackflipWhenTargeted& s) { s.RemoveStacks(1); });
}

void ChanceToBackflip::OnInit() { jump_ability = decision_detail::make_owned_ability(owner, data, "ShadowstepDodge"); }

void ChanceToBackflip::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    if (!decision_detail::enemy_casts(*this, decider, action) || !jump_ability) return;
    const double chance = data ? data->child("chance").get_percent_or(0.5) : 0.5;
    // The roll comes before the area test, so it is also made for enemy casts that would miss the
    // owner.
    if (!random_chance_luck(chance, owner->luck_bonus, thread_random)) return;
    jump_out_of_the_way(*this, action, [](ChanceToBackflip&) {});
}

// --- The passives that guard and dodge ---------------------------------------------------------

void ProtectTargetedAllies::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    if (!decision_detail::enemy_casts(*this, decider, action)) return;
    const std::vector<iVec2D> area = action.plain.ability->AreaCells(action.plain.target, action.plain.facing);
    const std::string filter = answer_ability_name(data->child("target_filter"), "any");
    std::vector<Character*> guarded;
    for (Character* c : battlefield::scene_characters(*owner)) {
        if (!c || c == owner || c->dead || !c->grid_object || !owner->IsAlly(c) || !CellsHitCharacter(area, c)) continue;
        // The rfind at position 0 is a prefix test: the filter "rat" admits a character named
        // "rat_king" but not "big_rat", unless that one carries the tag "rat".
        if (filter != "any" && c->name.rfind(filter, 0) != 0 && !c->has_tag(filter)) continue;
        guarded.push_back(c);
    }
    if (guarded.empty()) return;
    Character* ally = guarded[static_cast<size_t>(random_index(static_cast<int>(guarded.size()), thread_random))];
    Ability* guard = owner->FindOrCreateAbility(answer_ability_name(data->child("ability"), "none"));
    TurnControl* control = answering_turn_control(*this);
    if (!guard || !control) return;
    const iVec2D cell = ally->position();
    const std::vector<iVec2D> reach = guard->target_cells();
    // The reach is tested for the one ally drawn; if its cell is out of reach, no other ally is
    // tried. BodyGuard makes no such test.
    if (std::find(reach.begin(), reach.end(), cell) == reach.end()) return;
    const iVec2D towards = decider->GetFacingTowards(cell);
    control->QueueActionFront(answer_with(guard, cell, {-towards.x, -towards.y}, owner));
}

void DodgeWhenTargeted::OnAnyCharacterMakesDecision(Character* decider, TurnAction& action) {
    if (!decision_detail::enemy_casts(*this, decider, action)) return;
    std::vector<iVec2D> area = action.plain.ability->AreaCells(action.plain.target, action.plain.facing);
    if (!CellsHitCharacter(area, owner)) return;
    // The ability is looked up by name at each decision instead of being made in OnInit, so an
    // owner without it does not dodge.
    Ability* jump = owner->FindAbility(answer_ability_name(data->child("ability"), "none"), true);
    TurnControl* control = answering_turn_control(*this);
    if (!jump || !control) return;
    const PooledHandle<Passive> self(this);
    const PooledHandle<Character> who(owner);
    control->QueueCallbackFront([self, who, jump, area = std::move(area)] {
        Passive* p = self.get();
        Character* c = who.get();
        // The owner may have died between the decision and this callback, so it is checked again
        // before a cell is drawn.
        if (!p || p->removed || !c || c->dead) return;
        bool any = false;
        const iVec2D cell = jump_cell(*jump, area, any);
        TurnControl* tc = answering_turn_control(*p);
        if (!any || !tc) return;
        tc->QueueActionFront(answer_with(jump, cell, c->facing, c));
    });
}

}  // namespace brennic::passives
