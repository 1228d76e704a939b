/*
 * Changes whose side a character takes, or who picks its action, through hooks called on each
 * status. Most charms settle on a faction when stacks are added and write it into the owner at
 * each derived-stat pass, so the side lapses once that writing stops; PermanentCharm alone changes
 * the base faction. A status that answers an action request returns an AI-chosen ability or a
 * basic move picked by a metric, and an empty TurnAction when it has nothing to offer. Confusion
 * instead reacts to a cast and sends its punch through the combat animation queue.
 */
#include "game/rules/passives/minds/MindStatuses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/looks/CatLookStatuses.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/core/Random.h"
#include "util/core/HeldInt.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using status_rules::announce;

// Only a character whose brain is a PlayerBrain gets a choice here; without a brain, or with
// another kind, the action stays empty. The choice is scored with the brain's own metric and
// flagged as the AI's.
TurnAction status_rules::ai_takeover(Character* acting) {
    ai::Brain* brain = acting ? acting->brain : nullptr;
    if (!brain || !brain->has_type(ai::PlayerBrain::kTypeId)) return TurnAction();
    TurnAction choice = brain->ChooseBestAbility(brain->GetUsableAbilities(false), &brain->metric, false, false);
    choice.ai_chosen = 1;
    return choice;
}

namespace {

// The faction of those who fight only for themselves: madness and ostracism give it to their
// owner, and some charms to a boss.
constexpr int16_t kSolitary = 3;

// The side a charm's data names, when it names one.
bool faction_from_data(const RukObject& data, int32_t& out) {
    const RukObject& f = data.child("faction");
    // Without the key, out stays untouched and the caller falls back on the source's faction.
    if (!f.exists()) return false;
    out = Faction::StrToFaction(f.get_string_or(""));
    return true;
}

// boss_alone gives a boss the solitary faction in place of the charm's. A false lent does not
// clear faction_lent, so a mark set by another status in the same pass survives.
void act_for(Character* c, int32_t faction, bool boss_alone, bool lent) {
    if (!c) return;
    c->faction = static_cast<int16_t>(boss_alone && c->IsBoss() ? kSolitary : faction);
    if (lent) c->faction_lent = true;
}

// A cell the basic move reaches, chosen among the best for the metric; an empty action when the
// move cannot be made or leads nowhere.
TurnAction move_by_metric(Character* c, const ai::SpeculativeAbilityMetric& metric) {
    Ability* move = c ? c->basic_move : nullptr;
    if (!move || !move->CanUse(false) || !c->brain) return TurnAction();
    ai::TargetOptimizer* opt = c->brain->optimizer();
    if (!opt) return TurnAction();
    const std::vector<iVec2D> best = opt->best_targets(c, move, metric);
    // This has to come before the draw, which indexes into the list.
    if (best.empty()) return TurnAction();
    const iVec2D cell = best[random_index(best.size(), thread_random)];
    if (cell == c->position()) return TurnAction();
    return TurnAction::use_ability(move, cell, iVec2D{0, 0}, c);
}

}  // namespace

// --- Charms ---------------------------------------------------------------------------------

void Charmed::ModifyDerivedStats() {
    // A charm that runs out only lends its owner: the battle's end still counts it where it was.
    act_for(owner, charm_faction, true, stacks >= 0);
}

// A faction named in the data wins. Otherwise the source's faction is taken, and a trap's side,
// when there is one, replaces it and drops the source. The field is not reset first, so further
// stacks that bring no side keep the earlier one.
void Charmed::OnStacksAdded(int) {
    if (!faction_from_data(*data, charm_faction)) {
        if (Character* by = get_source()) charm_faction = by->faction;
        const int32_t trap_side = battlefield::take_damage_faction();
        if (trap_side != -1) {
            charm_faction = trap_side;
            set_source(nullptr);
        }
    }
    // A charm kept with -1 would write that value as its owner's faction at the next recompute.
    if (charm_faction == -1) Remove();
}

TurnAction Charmed::OnCharacterRequestAction(Character*) { return status_rules::ai_takeover(owner); }

// Holds only while its source can still be found. Unlike Charmed, it gives a boss the charm's side
// too, and the side counts as lent whatever the stacks.
void TempCharmed::ModifyDerivedStats() {
    if (get_source()) act_for(owner, charm_faction, false, true);
}

void TempCharmed::OnStacksAdded(int) {
    if (faction_from_data(*data, charm_faction)) return;
    if (Character* by = get_source()) charm_faction = by->faction;
}

// Waits for the last repeat: reports of 2 and 1 leave the charm in place, and the report of 0 ends
// it.
void TempCharmed::OnAbilityComplete(Ability*, int repeat_pending) {
    if (repeat_pending == 0) Remove();
}

TurnAction TempCharmed::OnCharacterRequestAction(Character* acting) { return status_rules::ai_takeover(acting); }

void ProbeCharmed::ModifyDerivedStats() {
    act_for(owner, charm_faction, true, false);
    if (owner) owner->converted = true;
}

void ProbeCharmed::OnStacksAdded(int) {
    if (Character* by = get_source()) charm_faction = by->faction;
}

namespace {
// The cat art is drawn again with or without the probe's tail; a character on its way out is
// left alone.
void redraw_tail(Passive& p) {
    Character* c = p.owner;
    // OnRemove comes through here too, when the entity or its whole scene may already be going
    // down and must not be drawn again.
    if (!c || c->destroyed || (c->entity && c->entity->being_destroyed)) return;
    if (const Scene* home = c->owning_scene(); home && home->shutting_down) return;
    character_look(p.director).refresh_cat_parts(*c);
}
}  // namespace

void ProbeCharmed::OnApplied() { redraw_tail(*this); }

// The ally test is put to the striker, so its view of the sides decides, not the owner's. A hit of
// zero or less, or of another type, leaves the charm in place.
void ProbeCharmed::OnAppliedStatuses(DamageInstance& damage) {
    if (removed || damage.amount <= 0 || (damage.type != 1 && damage.type != 4)) return;
    Character* from = damage.GetSourceCharacter();
    if (from && owner && from->IsAlly(owner, false)) Remove();
}

void ProbeCharmed::OnRemove() { redraw_tail(*this); }

void ProbeCharmed::ApplyCatParts(CatPartsRecord& parts) {
    // Once removed is set the tail entry is left alone, so a redraw made then no longer shows the
    // probe's frame.
    if (!removed) parts.visuals.entry(cats::kPartTail).frame = kProbeTail;
}

TurnAction ProbeCharmed::OnCharacterRequestAction(Character*) { return status_rules::ai_takeover(owner); }

// Base, native and current faction are written together, so the new side holds at once and later
// recomputes start from it. Without a source the factions stay as they were.
void PermanentCharm::OnInit() {
    removed_on_death = false;
    Character* by = get_source();
    if (!owner || !by) return;
    owner->base_faction = by->faction;
    owner->faction = owner->native_faction = owner->base_faction;
}

// A turn_kind of 0 is the owner's ordinary turn, in which the possession keeps out of the way.
bool Possessed::in_possessed_turn() const { return turn_began && owner && owner->turn_kind != 0; }

void Possessed::OnStacksAdded(int added) {
    if (!faction_from_data(*data, charm_faction))
        if (Character* by = get_source()) charm_faction = by->faction;
    TurnControl* control = entity ? entity->FindSceneComponent<TurnControl>() : nullptr;
    // Turns are booked when stacks land and not in the recompute, which runs many times and would
    // book them again.
    for (int i = 0; control && owner && i < repetitions(added); ++i) control->AddBonusTurn(owner, false);
}

void Possessed::ModifyDerivedStats() {
    if (!in_possessed_turn()) return;
    if (charm_faction == -1)
        Remove();
    else
        act_for(owner, charm_faction, true, true);
}

// The end of an ordinary turn goes to the base handling. The end of a possessed one takes a stack:
// 2 becomes 1 and the status stays, 1 becomes 0 and it is removed. Negative stacks are not counted
// down.
void Possessed::OnTurnEndQueued() {
    if (!in_possessed_turn()) {
        Status::OnTurnEndQueued();
        return;
    }
    if (stacks > 0) {
        --stacks;
        OnStacksRemoved(1);
        if (stacks == 0) Remove();
    }
}

TurnAction Possessed::OnCharacterRequestAction(Character*) {
    return in_possessed_turn() ? status_rules::ai_takeover(owner) : TurnAction();
}

// --- Madness --------------------------------------------------------------------------------

template <class Self, int Id> void MadnessLike<Self, Id>::ModifyDerivedStats() {
    // The explicit this is needed because owner comes from a base class that depends on the
    // template's parameters.
    if (this->owner) this->owner->faction = kSolitary;
}

template <class Self, int Id>
void MadnessLike<Self, Id>::OnDealDamage(DamageInstance& damage, Character* target, bool speculative) {
    Character* mad = this->owner;
    // Only previews are reweighted; a real hit passes through unchanged.
    if (!speculative || !mad || !mad->grid_object || !target || !target->grid_object) return;
    damage.can_backstab = false;
    const iVec2D cast_from = mad->grid_object->cell;
    int d = 0;
    // A hit on itself has distance 0. Otherwise the nearest pair of occupied tiles counts, in
    // steps along the axes, so a large body is measured from its closest edge: from (2,3) to (4,4)
    // is 2 + 1 = 3.
    if (target != mad) {
        d = INT32_MAX;
        for (iVec2D a : mad->grid_object->occupied_tiles(cast_from))
            for (iVec2D b : target->grid_object->occupied_tiles()) d = std::min(d, std::abs(a.x - b.x) + std::abs(a.y - b.y));
        // No pair was compared, so one of the two occupies no tiles; 0 keeps the weight from
        // shrinking to nothing.
        if (d == INT32_MAX) d = 0;
    }
    // A home of -5000, -5000 counts as not set; the cast cell takes its place and m becomes 0.
    const iVec2D home = mad->preview_home == iVec2D{-5000, -5000} ? cast_from : mad->preview_home;
    const int m = std::abs(cast_from.x - home.x) + std::abs(cast_from.y - home.y);
    // A scale of 0 counts as 1, since the next line divides by it.
    const double scale = target->ai_scale != 0.0 ? target->ai_scale : 1.0;
    // Four cells to the target halve the weight, and so do ten cells walked. With d = 2 and m = 5
    // both factors are 2^-0.5, which together make 0.5.
    damage.aux_scale = damage.aux_scale / scale * std::exp2(-0.25 * d) * std::exp2(-0.1 * m);
}

template <class Self, int Id> TurnAction MadnessLike<Self, Id>::OnCharacterRequestAction(Character* acting) {
    return status_rules::ai_takeover(acting);
}

// The template's member bodies are in this source file, so each kind of madness needs its
// instantiation here for its hooks to link.
template class MadnessLike<Madness, class_id::Madness>;
template class MadnessLike<TempMadness, class_id::TempMadness>;
template class MadnessLike<PermanentMadness, class_id::PermanentMadness>;

void Madness::OnTurnEndQueued() {
    if (permanent)
        Status::OnTurnEndQueued();
    else
        TickDown(true);
}

void Madness::OnStacksAdded(int) { status_rules::keep_endless(*this, permanent); }

void TempMadness::OnAbilityComplete(Ability*, int repeat_pending) {
    if (repeat_pending == 0) Remove();
}

// --- Fear, attraction -----------------------------------------------------------------------

void Fear::OnInit() {
    if (owner) characters::character_look(director).set_face(*owner, "terror");
}

void Fear::OnRemove() {
    // Puts on the face named "default", whatever the owner wore before the fear.
    if (owner) characters::character_look(director).set_face(*owner, "default");
}

void Fear::OnTurnBeginQueued() {
    if (owner) characters::character_look(director).set_face(*owner, "terror");
    announce(*this, "COMBAT_POPUP_FEAR");
}

TurnAction Fear::OnCharacterRequestAction(Character* acting) {
    if (!acting) return TurnAction();
    return move_by_metric(acting, ai::MetricFromPresets(acting, "default", "stay_far_always_move"));
}

void Attraction::OnTurnBeginQueued() { announce(*this, "COMBAT_POPUP_ATTRACTION"); }

TurnAction Attraction::OnCharacterRequestAction(Character* acting) {
    Character* to = get_source();
    if (!acting || !to || !owner) return TurnAction();
    TacticsGrid* g = to->grid();
    // A source off the board gives no cell to walk to. Asking CanUse here as well keeps the aggro
    // target untouched when no move can follow.
    if (!g || !g->in_bounds(to->position()) || !acting->basic_move || !acting->basic_move->CanUse(false)) return TurnAction();
    // The target is set before the metric is built and the move chosen, as the "towards_aggro"
    // preset needs it. The enemy flag is raised only for that choice and lowered before the
    // recompute.
    owner->aggro_target = PooledHandle<Character>(to);
    owner->aggro_target_is_enemy = true;
    TurnAction pull = move_by_metric(acting, ai::MetricFromPresets(acting, "default", "towards_aggro"));
    owner->aggro_target_is_enemy = false;
    // The pull's source stays the aggro target through the recompute, which clears it.
    owner->recompute_stats(nullptr, true);
    owner->aggro_target = PooledHandle<Character>(to);
    return pull;
}

void Attraction::late_update() {
    if (removed) return;
    Character* to = get_source();
    if (!to || to == owner) Remove();
}

// --- Confusion, ostracism -------------------------------------------------------------------

namespace {

// The blow a confused character gives itself. Its confusion builds it while it is still there, so
// that the hit names the status as its source; one gone meanwhile leaves the same blow unnamed.
// A blow the art shows with its own animation plays no hit reaction over it.
DamageInstance self_punch(Character& me, Passive* confusion, bool animated) {
    // Strength of 0 or less still gives a blow of 1.
    const int32_t amount = std::max(1, me.stats[Character::kStr]);
    DamageInstance hit;
    if (confusion) {
        hit = confusion->MakeDamageInstance(amount, nullptr, false);
    } else {
        hit.amount = amount;
        hit.type = damage_type::from_passive;
        hit.target_cell = me.position();
        // With no status to build the hit, the owner's passives are run over it by hand so that
        // their changes still apply.
        me.for_each_passive([&hit](Passive* p) { p->OnConstructDamage(hit); });
    }
    hit.source = me.grid_object;
    hit.hit_tag = "damagesource_confusion";
    hit.force_no_hit_animation = animated;
    return hit;
}

}  // namespace

void Confusion::OnCastAbility(Ability* ability) {
    if (!owner || !ability) return;
    // An ability marked as a move is skipped only when mana does not matter to the owner; basic
    // moves are skipped for everyone.
    if ((!owner->mana_matters && ability->is_move) || ability->IgnoredByCastReactions() || ability->IsBasicMove()) return;
    // A cast made on the owner's behalf (a repeat, a chain, a forced cast) is not its own muddled
    // decision.
    if (ability->current_action.plain.extra) return;
    announce(*this, "COMBAT_POPUP_CONFUSED");
    CombatAnimationQueue* queue = owner->combat_animation_queue;
    if (queue) {
        if (characters::character_look(owner->director).has_animation(*owner, "thinking"))
            queue->QueueAnimation("thinking", nullptr);
        else
            queue->QueueDelay(1.0, {});
    }
    Character* by = get_source();
    // The roll receives the owner's luck minus the source's: 7 against 4 gives 3. A self-inflicted
    // confusion gives 0, and a missing source counts as luck 0, so 7 stays 7. A result of 0.33 or
    // more spares the owner.
    const double x = by ? (by == owner ? 0.0 : by->stats[Character::kLck] - owner->stats[Character::kLck])
                        : -static_cast<double>(owner->stats[Character::kLck]);
    if (random_luck_roll(-x, thread_random) >= kSelfPunchChance) return;
    // The punch may run later from the queue, when the character or the status is gone. Handles
    // are looked up again at that point, where plain pointers could dangle.
    PooledHandle<Character> self(owner);
    PooledHandle<Passive> status(this);
    auto punch = [self, status] {
        Character* c = self.get();
        if (!c || !c->entity) return;
        c->InterruptActions();
        // Passives of every character in the scene are told, not just the owner's.
        for_every_character_passive(c->entity->scene, [c](Passive* p) {
            if (!p->removed) p->OnEnemyConfused(c);
        });
        const bool animated = characters::character_look(c->director).has_animation(*c, "punchSelf");
        auto hit_self = [self, status, animated] {
            Character* me = self.get();
            if (!me) return;
            DamageInstance hit = self_punch(*me, status.get(), animated);
            me->ReceiveDamage(hit);
        };
        CombatAnimationQueue* q = c->combat_animation_queue;
        // The blow goes to the front of the queue, ahead of what is still waiting there. Without a
        // queue it lands at once.
        if (!q)
            hit_self();
        else if (animated)
            q->QueueAnimationFront("punchSelf", hit_self);
        else
            q->QueueCallbackFront(hit_self, true);
    };
    // Queued behind the thinking animation or delay, so the punch follows it.
    if (queue)
        queue->QueueCallback(punch, true);
    else
        punch();
}

void Ostracized::ModifyDerivedStats() {
    // Madness writes faction and this writes native_faction, so both can hold in the same pass.
    if (owner) owner->native_faction = kSolitary;
}

}  // namespace brennic::passives
