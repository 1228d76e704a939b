/*
 * Turns hits on a passive's owner into moves, changes of facing or casts, and lets one passive
 * strike enemies that end a move in its aura. The move, counter and ability reactions filter the
 * hit in a damage hook and queue a callback on the turn control, which checks the owner again,
 * builds an action and puts it at the queue's front, at most once per decision through
 * last_decision. The facing reactions store pending_facing for late_update instead.
 * ImmediateAbilityReaction goes through the owner's animation queue and acts directly.
 */
#include "game/rules/passives/reactions/DamageReactions.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/triggers/DelayedTrigger.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace reaction_rules {

constexpr int kImmobileFlag = 20;
constexpr int kStunnedFlag = 21;

bool stunned(const Character* c) { return c->has_flag(kStunnedFlag); }

TurnControl* turn_control(Character* c) { return c ? c->FindSceneComponent<TurnControl>() : nullptr; }

// A cast on the owner's behalf: its own character, and not its own choice, so it triggers at once.
TurnAction on_behalf(TurnAction action, Character* owner) {
    action.plain.source = PooledHandle<Character>(owner);
    action.plain.extra = true;
    return action;
}

// The owner is still there to act: alive and on the board.
bool present(const Character* o) { return o && !o->dead && o->grid_object && !o->grid_object->removed; }

// Rule "one reaction per decision": the counter as the callback finds it.
bool first_of_decision(int64_t& last_decision, TurnControl* control) {
    // With decision_count at 7 and last_decision at 6, the first callback passes and stores 7; a
    // second one is refused for as long as the count stays at 7. Passing the test spends the
    // decision, so callers run it last, once they hold an action worth queueing.
    if (!control) return false;
    if (control->decision_count == last_decision) return false;
    last_decision = control->decision_count;
    return true;
}

// "ability" as the reactions that draw one read it: one entry drawn at random from a list.
std::string drawn_ability(const RukObject* data, const std::string& fallback) {
    if (!data) return fallback;
    // A list is drawn from anew on each call, so two reactions of one passive may use different
    // abilities. A missing entry or a list inside the list gives the fallback.
    const RukObject& entry = data->child("ability");
    if (!entry.exists()) return fallback;
    const RukObject& one = entry.is_container() ? entry.random_item(thread_random) : entry;
    return one.is_container() || !one.exists() ? fallback : one.get_string_or(fallback);
}

// The hit types that may set off a reaction. Types 1 and 4 are the ones the counters below treat
// as physical for melee_only and ranged_only.
bool blow_or_spell(int32_t type) {
    switch (type) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 9:
        case 10:
        case 11:
        case 12: return true;
        default: return false;
    }
}

// A hit needs a source object with a character behind it, which is why callers read
// damage.source->character without a check once this has passed. The owner's hits on itself do not
// count.
bool reactable(const Character* owner, const DamageInstance& hit) {
    if (!owner || !hit.source || !hit.source->character || !blow_or_spell(hit.type)) return false;
    return hit.source != owner->grid_object;
}

bool can_move(const Character* owner) { return !owner->has_flag(kImmobileFlag) && !stunned(owner); }

// Where the source stands, as cells. A source that has left the board is taken at its last board
// cell, so a reaction can still move relative to it. An empty result means there is no usable
// position, and `at` then stays as the caller set it.
std::vector<iVec2D> source_footprint(const Character* owner, const DamageInstance& hit, iVec2D* at) {
    const TacticsObject* source = hit.source;
    const TacticsGrid* g = owner && owner->grid_object ? owner->grid_object->grid : nullptr;
    if (!source || !g) return {};
    iVec2D cell = source->cell;
    if (!g->in_bounds(cell)) cell = source->last_board_cell;
    if (!g->in_bounds(cell)) return {};
    if (at) *at = cell;
    return source->occupied_tiles(cell);
}

// Scores each cell once and keeps those that tie with the best, within 0.0001 because the scores
// are doubles. Scores of 3, 2 and 3 keep the first and third cell under farthest and the second
// under nearest. The score is a plain function pointer, so the lambdas passed in cannot capture;
// their state comes through `context`, which has to live until the call returns.
std::vector<iVec2D> keep_best(const std::vector<iVec2D>& cells, Keep keep, double (*score)(const void*, iVec2D),
                              const void* context) {
    if (cells.empty()) return {};
    std::vector<double> scores;
    scores.reserve(cells.size());
    for (iVec2D c : cells) scores.push_back(score(context, c));
    const double best = keep == Keep::farthest ? *std::max_element(scores.begin(), scores.end())
                                               : *std::min_element(scores.begin(), scores.end());
    std::vector<iVec2D> kept;
    for (size_t i = 0; i < cells.size(); ++i)
        if (std::abs(scores[i] - best) <= 0.0001) kept.push_back(cells[i]);
    return kept;
}

std::vector<iVec2D> keep_by_owner_distance(const Character* owner, const std::vector<iVec2D>& cells, Keep keep) {
    const iVec2D home = owner->position();
    return keep_best(
        cells, keep, [](const void* at, iVec2D c) { return static_cast<double>(manhattan(*static_cast<const iVec2D*>(at), c)); },
        &home);
}

std::vector<iVec2D> keep_by_source_distance(const Character* owner, const std::vector<iVec2D>& cells,
                                            const std::vector<iVec2D>& source, Keep keep) {
    // The distance runs from the whole footprint the owner would have at the candidate cell, not
    // from that cell alone: with tiles (0,0) and (1,0) and a source at (3,0) it is 2, not 3.
    struct Context {
        const TacticsObject* object;
        const std::vector<iVec2D>* source;
    } context{owner->grid_object, &source};
    return keep_best(
        cells, keep,
        [](const void* p, iVec2D c) {
            const auto* x = static_cast<const Context*>(p);
            return static_cast<double>(min_cell_distance(x->object->occupied_tiles(c), *x->source));
        },
        &context);
}

// Needs a non-empty list, since an empty one has no valid index to draw; both callers test for
// that first.
iVec2D pick(const std::vector<iVec2D>& cells) { return cells[static_cast<size_t>(random_index(static_cast<int>(cells.size()), thread_random))]; }

std::string text_key(const RukObject* data, const char* key, const std::string& fallback) {
    // A list under the key reads as the fallback, the same as a missing key.
    if (!data) return fallback;
    const RukObject& v = data->child(key);
    return v.exists() && !v.is_container() ? v.get_string_or(fallback) : fallback;
}

bool bool_key(const RukObject* data, const char* key, bool fallback) {
    return data ? data->child(key).get_bool_or(fallback) : fallback;
}

}  // namespace reaction_rules

namespace rr = reaction_rules;

// --- The move reactions ----------------------------------------------------------------------

template <class Self, int32_t Id, MoveTrigger Trigger>
void MoveReaction<Self, Id, Trigger>::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // This trigger covers attempts, so the amount is not looked at and a hit that does no damage
    // still sets off the move. Speculative hits must not queue real actions.
    if constexpr (Trigger == MoveTrigger::any_attempt) {
        if (!speculative) react(damage);
    } else {
        passive_detail::ignore(damage, speculative);
    }
}

template <class Self, int32_t Id, MoveTrigger Trigger>
void MoveReaction<Self, Id, Trigger>::OnAppliedStatuses(DamageInstance& damage) {
    if constexpr (Trigger != MoveTrigger::any_attempt) {
        // The other three triggers react here, and only to a hit with an amount above 0.
        if (damage.amount > 0) react(damage);
    } else {
        passive_detail::ignore(damage);
    }
}

template <class Self, int32_t Id, MoveTrigger Trigger>
void MoveReaction<Self, Id, Trigger>::react(const DamageInstance& damage) {
    Character* o = this->owner;
    if (this->removed || !o || !rr::reactable(o, damage)) return;
    if constexpr (Trigger == MoveTrigger::towards) {
        if (this->data && this->data->child("ignore_tagged_sources").exists()) {
            const std::string tag = rr::text_key(this->data, "ignore_tagged_sources", "");
            const std::vector<std::string>& tags = damage.source->character->tags;
            if (std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
        }
    }
    if (!rr::can_move(o)) return;
    Ability* move = o->FindOrCreateAbility(rr::text_key(this->data, "move_ability", "move"));
    TurnControl* control = rr::turn_control(o);
    if (!move || !control) return;
    // The callback runs later from the turn queue, when this passive may be gone, so it holds a
    // handle and does nothing if the handle no longer resolves.
    const PooledHandle<Self> self(static_cast<Self*>(this));
    if constexpr (Trigger == MoveTrigger::when_damaged || Trigger == MoveTrigger::any_attempt) {
        // The weights are copied now, so the move is chosen with the metric as it stood when the
        // hit came. A weights entry in the data replaces the brain's metric with a preset.
        SpeculativeAbilityMetric weights = o->brain ? o->brain->metric : SpeculativeAbilityMetric{};
        if (this->data && this->data->child("weights").exists())
            weights = MetricFromPresets(o, "default", rr::text_key(this->data, "weights", "default"));
        control->QueueAction(TurnAction::make_callback([self, move, weights] {
            if (Self* p = self.get()) p->move_by_weights(move, weights);
        }));
    } else {
        // The source's cells are also fixed at the time of the hit: if it moves before the
        // callback runs, the owner still moves relative to where it stood.
        iVec2D at{0, 0};
        std::vector<iVec2D> source = rr::source_footprint(o, damage, &at);
        if (source.empty()) return;
        control->QueueAction(TurnAction::make_callback([self, move, source, at] {
            if (Self* p = self.get()) p->move_from_source(move, source, at);
        }));
    }
}

// Asked again in the callback, since whatever ran between the hit and the callback may have
// killed, stunned, immobilised or removed the owner.
template <class Self, int32_t Id, MoveTrigger Trigger> bool MoveReaction<Self, Id, Trigger>::owner_still_able() const {
    const Character* o = this->owner;
    return !this->removed && rr::present(o) && rr::can_move(o);
}

template <class Self, int32_t Id, MoveTrigger Trigger> void MoveReaction<Self, Id, Trigger>::queue_front(TurnAction action) {
    TurnControl* control = rr::turn_control(this->owner);
    // Several hits within one decision each queue a callback, but only the first to arrive here
    // with an action moves the owner.
    if (!rr::first_of_decision(last_decision, control)) return;
    control->QueueActionFront(rr::on_behalf(std::move(action), this->owner));
}

template <class Self, int32_t Id, MoveTrigger Trigger>
void MoveReaction<Self, Id, Trigger>::move_by_weights(Ability* move, const SpeculativeAbilityMetric& weights) {
    Character* o = this->owner;
    if (!owner_still_able() || !o->brain) return;
    TurnAction action = o->brain->RandomActionForAbility(move, &weights);
    // Finding no action returns before queue_front, so the decision stays free for a later
    // callback.
    if (action.kind() == TurnActionKind::None) return;
    queue_front(std::move(action));
}

template <class Self, int32_t Id, MoveTrigger Trigger>
void MoveReaction<Self, Id, Trigger>::move_from_source(Ability* move, const std::vector<iVec2D>& source, iVec2D source_cell) {
    Character* o = this->owner;
    if (!owner_still_able()) return;
    const RukObject* d = this->data;
    if constexpr (Trigger == MoveTrigger::towards) {
        // The form and status conditions are read when the callback runs, not when the hit lands,
        // so a form change or a status gained in between counts.
        if (d && d->child("check_in_form").exists()) {
            const auto* forms = o->entity ? o->entity->GetComponent<FormChanger>() : nullptr;
            if (!forms || forms->current_form != rr::text_key(d, "check_in_form", "")) return;
        }
        if (d && d->child("check_has_status").exists()) {
            const std::string wanted = rr::text_key(d, "check_has_status", "");
            bool held = false;
            o->for_each_passive([&](Passive* p) { held = held || p->IsA(wanted); });
            if (!held) return;
        }
    }
    std::vector<iVec2D> cells = move->TargetTiles();
    if (cells.empty()) return;
    if constexpr (Trigger == MoveTrigger::away) {
        // Distance travelled comes first, and distance from the source settles what is left. With
        // the owner at (5,5), the source at (4,5) and cells (8,5), (2,5) and (7,5), this filter
        // drops (7,5), 2 away against 3, and the next one picks (8,5), 4 from the source against
        // 2. With move_far off only the source counts.
        if (rr::bool_key(d, "move_far", true)) cells = rr::keep_by_owner_distance(o, cells, rr::Keep::farthest);
        cells = rr::keep_by_source_distance(o, cells, source, rr::Keep::farthest);
    } else {
        if (rr::bool_key(d, "do_not_move_on_top", false))
            for (size_t i = 0; i < cells.size();) {
                // A rejected cell is overwritten by the last one and the same index is tested
                // again. The order may change freely because the final pick is random. This runs
                // before the distance filters, or a cell on top of the source would win as the
                // nearest.
                if (min_cell_distance(o->grid_object->occupied_tiles(cells[i]), source) == 0) {
                    cells[i] = cells.back();
                    cells.pop_back();
                } else {
                    ++i;
                }
            }
        // move_far narrows the choice to the longest steps before nearness to the source is
        // judged. move_short below therefore decides something only when move_far is off, since
        // otherwise the remaining cells are all equally far from the owner.
        if (rr::bool_key(d, "move_far", true)) cells = rr::keep_by_owner_distance(o, cells, rr::Keep::farthest);
        cells = rr::keep_by_source_distance(o, cells, source, rr::Keep::nearest);
        if (rr::bool_key(d, "move_short", false)) cells = rr::keep_by_owner_distance(o, cells, rr::Keep::nearest);
        // The cells left all share one distance to the source, so the first stands for the rest.
        // If the best move would end exactly as near as the owner already is, say 3 against 3, the
        // owner stays put.
        if (rr::bool_key(d, "can_move_zero", false) && !cells.empty() &&
            min_cell_distance(o->grid_object->occupied_tiles(cells.front()), source) ==
                min_cell_distance(o->grid_object->occupied_tiles(), source))
            cells.clear();
        if (rr::bool_key(d, "face_towards_after", false))
            if (TurnControl* control = rr::turn_control(o)) {
                // Put at the front before the move is; the move then goes in front of it, so the
                // turn follows the move. It is queued even when can_move_zero has cleared the
                // list, so an owner that stays put still turns to the source.
                const PooledHandle<Character> who(o);
                control->QueueCallbackFront([who, source_cell] {
                    if (Character* c = who.get(); c && !c->dead) c->Face(c->GetFacingTowards(source_cell), false, true);
                });
            }
    }
    if (cells.empty()) return;
    const iVec2D to = rr::pick(cells);
    queue_front(TurnAction::use_ability(move, to, o->GetFacingTowards(to), o));
}

// The member bodies are templates defined in this source file, so a class built on MoveReaction
// needs its instantiation here or code elsewhere that uses it fails to link.
template class MoveReaction<MoveWhenDamaged, class_id::MoveWhenDamaged, MoveTrigger::when_damaged>;
template class MoveReaction<MoveAfterAnyAttemptedAttack, class_id::MoveAfterAnyAttemptedAttack, MoveTrigger::any_attempt>;
template class MoveReaction<MoveAwayFromDamageSource, class_id::MoveAwayFromDamageSource, MoveTrigger::away>;
template class MoveReaction<MoveTowardsDamageSource, class_id::MoveTowardsDamageSource, MoveTrigger::towards>;

// --- The facing reactions --------------------------------------------------------------------

template <class Self, int32_t Id, bool Away> void FacingReaction<Self, Id, Away>::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = this->owner;
    if (this->removed || !o || !rr::reactable(o, damage)) return;
    if (!damage.ability && rr::bool_key(this->data, "ability_damage_only", false)) return;
    if (rr::stunned(o) || o->dead) return;
    // A blow with a direction is judged by that direction: a hit travelling (1,0) makes
    // FaceAwayLastDamage look along (1,0) and FaceLastDamage along (-1,0). An owner already facing
    // one of the wanted directions is left as it is; otherwise one of them is drawn at random.
    if (damage.direction != iVec2D{0, 0}) {
        const CellList wanted = directions_towards(Away ? damage.direction : iVec2D{-damage.direction.x, -damage.direction.y});
        if (wanted.empty() || std::find(wanted.begin(), wanted.end(), o->facing) != wanted.end()) return;
        pending_facing = wanted[static_cast<size_t>(random_index(static_cast<int>(wanted.size()), thread_random))];
    } else {
        const TacticsGrid* g = o->grid_object ? o->grid_object->grid : nullptr;
        // Without a direction the source's cell decides, so a source that is off the board causes
        // no turn.
        if (!g || !g->in_bounds(damage.source->cell)) return;
        const iVec2D towards = o->GetFacingTowards(damage.source->cell);
        pending_facing = Away ? iVec2D{-towards.x, -towards.y} : towards;
    }
    // Written to the hit itself, and only when there is a turn to show in place of the hit
    // animation.
    if (pending_facing != iVec2D{0, 0} && rr::bool_key(this->data, "override_hit_animation", false))
        damage.force_no_hit_animation = true;
}

// Carries out the turn the hook stored. pending_facing is cleared only after Face, so while the
// owner is stunned the turn waits and is tried again at the next update.
template <class Self, int32_t Id, bool Away> void FacingReaction<Self, Id, Away>::late_update() {
    Character* o = this->owner;
    if (!o || this->removed) return;
    const bool turn_animations = rr::bool_key(this->data, "use_turn_animations", false);
    // FaceLastDamage with turn animations also waits for a running animation to end, unless it
    // overrides the hit animation; the stored facing survives this return.
    if constexpr (!Away)
        if (!rr::bool_key(this->data, "override_hit_animation", false) && turn_animations && o->IsAnimationBusy()) return;
    if (rr::stunned(o) || o->dead || pending_facing == iVec2D{0, 0}) return;
    o->Face(pending_facing, false, turn_animations);
    pending_facing = {0, 0};
}

template class FacingReaction<FaceLastDamage, class_id::FaceLastDamage, false>;
template class FacingReaction<FaceAwayLastDamage, class_id::FaceAwayLastDamage, true>;

// --- The reactions that cast -----------------------------------------------------------------

void CounterAttack::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = owner;
    if (removed || !o || damage.amount <= 0 || !rr::reactable(o, damage)) return;
    // Both range filters demand a physical type as well: a ranged hit of type 2 passes neither,
    // and with both keys set nothing passes.
    const bool physical = damage.type == 1 || damage.type == 4;
    if (rr::bool_key(data, "melee_only", false) && !(physical && !damage.ranged)) return;
    if (rr::bool_key(data, "ranged_only", false) && !(physical && damage.ranged)) return;
    // A missing chance counts as 1.0 here, against 0.15 in ChanceToBlockAndCounter. The owner's
    // luck_bonus goes into both rolls.
    const double chance = data ? data->child("chance").get_percent_or(1.0) : 1.0;
    if (!random_chance_luck(chance, o->luck_bonus, thread_random)) return;
    TurnControl* control = rr::turn_control(o);
    if (rr::stunned(o) || !control) return;
    const PooledHandle<CounterAttack> self(this);
    // The hit is copied into the callback because the reference need not outlive this call.
    control->QueueAction(TurnAction::make_callback([self, hit = damage] {
        if (CounterAttack* p = self.get()) p->counter(hit);
    }));
}

void CounterAttack::counter(const DamageInstance& hit) {
    Character* o = owner;
    Character* attacker = hit.source ? hit.source->character : nullptr;
    if (removed || !rr::present(o) || rr::stunned(o) || !attacker || !o->brain) return;
    std::vector<std::string> names;
    const RukObject& entry = data ? data->child("ability") : RukObject::shared_null;
    if (entry.is_container())
        for (const RukObject& e : entry.children) names.push_back(e.get_string_or("attack"));
    else
        names.push_back(rr::text_key(data, "ability", "attack"));
    // The names are tried in order, and the first with an action that hits the attacker ends the
    // search. If the first of two cannot reach, the second is used; but once an action is found,
    // an already spent decision cancels the counter and does not lead on to the next name.
    for (const std::string& name : names) {
        Ability* a = o->FindOrCreateAbility(name);
        if (!a) continue;
        TurnAction action = rr::on_behalf(ai::find_action_hitting_target(o->brain, a, attacker), o);
        if (action.kind() == TurnActionKind::None) continue;
        // Under without_orienting the owner may not turn to counter, so an action that needs
        // another facing is passed over for the next name.
        if (rr::bool_key(data, "without_orienting", false) && action.plain.facing != o->facing) continue;
        TurnControl* control = rr::turn_control(o);
        if (rr::first_of_decision(last_decision, control)) control->QueueActionFront(std::move(action));
        return;
    }
}

void ChanceToBlockAndCounter::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    Character* o = owner;
    // Speculative hits leave before the roll, so they neither draw a random number nor get blocked
    // here.
    if (removed || !o || speculative || damage.amount <= 0 || !rr::reactable(o, damage)) return;
    const bool physical = damage.type == 1 || damage.type == 4;
    if (rr::bool_key(data, "melee_only", false) && !(physical && !damage.ranged)) return;
    if (rr::bool_key(data, "ranged_only", false) && !(physical && damage.ranged)) return;
    if (rr::bool_key(data, "backstab_only", false) && !damage.backstabbed) return;
    if (rr::stunned(o)) return;
    const double chance = data ? data->child("chance").get_percent_or(0.15) : 0.15;
    if (!random_chance_luck(chance, o->luck_bonus, thread_random)) return;
    // The block is written to the incoming hit and stands by itself: the counter queued below may
    // find no action, or the decision already spent, without undoing it.
    damage.blocked = true;
    damage.knockback = 0;
    TurnControl* control = rr::turn_control(o);
    if (!control) return;
    const PooledHandle<ChanceToBlockAndCounter> self(this);
    control->QueueAction(TurnAction::make_callback([self, hit = damage] {
        if (ChanceToBlockAndCounter* p = self.get()) p->counter(hit);
    }));
}

void ChanceToBlockAndCounter::counter(const DamageInstance& hit) {
    Character* o = owner;
    Character* attacker = hit.source ? hit.source->character : nullptr;
    if (removed || !rr::present(o) || !attacker || !o->brain) return;
    // The attack is looked up and not created, unlike in CounterAttack, so without one the block
    // goes unanswered.
    Ability* a = o->FindAbility("attack", false);
    if (!a) return;
    TurnAction action = rr::on_behalf(ai::find_action_hitting_target(o->brain, a, attacker), o);
    if (action.kind() == TurnActionKind::None) return;
    TurnControl* control = rr::turn_control(o);
    if (rr::first_of_decision(last_decision, control)) control->QueueActionFront(std::move(action));
}

void CobraReflex::OnInit() {
    Passive::OnInit();
    SetAuraRange(1, false);
    Character* o = owner;
    // An ability already set is kept, so a second init does not add another one to the owner.
    if (!o || ability) return;
    // The data is the ability's name itself.
    const std::string name = data && data->exists() && !data->is_container() ? data->get_string_or("") : "";
    std::unique_ptr<Ability> made = abilities::create_ability(o, name, nullptr);
    if (!made) return;
    made->is_basic_attack = true;
    // The owner's list takes ownership in the next step and `ability` stays a plain pointer, so it
    // is read before the move and cleared in OnRemove.
    ability = made.get();
    o->abilities.push_back(std::move(made));
}

void CobraReflex::OnRemove() {
    Passive::OnRemove();
    // While the owner or the scene is being torn down, the ability list is left alone; otherwise
    // the ability that OnInit added is taken away again.
    const bool owner_going = !owner || owner->destroyed || (owner->entity && owner->entity->being_destroyed) ||
                             (scene && scene->shutting_down);
    if (!owner_going) drop_own_ability(owner, ability);
    ability = nullptr;
}

void CobraReflex::CharacterInAuraEndMove(Character* mover) {
    Character* o = owner;
    TurnControl* control = rr::turn_control(o);
    // One strike at a time: while one is pending, other movers are ignored and not recorded, so a
    // later move of theirs can still set the reflex off.
    if (removed || !o || !o->started || !control || !control->battle_began || pending || !mover) return;
    if (std::find(triggered.begin(), triggered.end(), mover) != triggered.end() || !o->IsEnemy(mover, false)) return;
    pending = true;
    // Recorded when the strike is queued, so an enemy in the list does not set off the reflex
    // again; strike takes it out if it was out of reach.
    triggered.push_back(mover);
    const PooledHandle<CobraReflex> self(this);
    const PooledHandle<Character> target(mover);
    control->QueueAction(TurnAction::make_callback([self, target] {
        if (CobraReflex* p = self.get()) p->strike(target.get());
    }));
}

void CobraReflex::strike(Character* mover) {
    // Cleared before the first return, or a strike that fails would leave the reflex blocked.
    pending = false;
    Character* o = owner;
    if (removed || !o || rr::stunned(o) || !ability || !o->brain) return;
    TurnAction action = mover ? rr::on_behalf(ai::find_action_hitting_target(o->brain, ability, mover), o) : TurnAction{};
    if (action.kind() != TurnActionKind::None) {
        // No last_decision test here: `pending` and `triggered` are what limit this strike.
        if (TurnControl* control = rr::turn_control(o)) control->QueueActionFront(std::move(action));
        return;
    }
    // Out of reach: its next move may set the reflex off again.
    std::erase(triggered, mover);
}

namespace reaction_rules {

// The amount test of the casting reactions: a hit that hurt, or one the data lets count anyway.
bool passes_amount_gate(const RukObject* d, const DamageInstance& hit, bool knockback_clause) {
    // An amount of 0 needs even_on_0_damage together with the hit's own show_damage_on_0, or
    // knockback where the caller admits that clause, as AbilityReaction does and
    // ImmediateAbilityReaction does not. A blocked hit passes under even_if_blocked whatever its
    // amount.
    if (hit.amount > 0) return true;
    if (hit.amount == 0 && bool_key(d, "even_on_0_damage", false) && hit.show_damage_on_0) return true;
    if (knockback_clause && bool_key(d, "even_on_0_damage_if_knockback", false) && hit.knockback != 0) return true;
    return hit.blocked && bool_key(d, "even_if_blocked", false);
}

// The target of the casting reactions: the owner's cell, or a farthest faced candidate cell.
bool reaction_target(const RukObject* d, Character* o, Ability* a, iVec2D& target) {
    // Without target_furthest_valid the owner's own cell is the target. With it, faced candidates
    // at distances 2, 4 and 4 leave the two at 4, and one is drawn. False means that no candidate
    // is faced, and callers then drop the cast.
    target = o->position();
    if (!bool_key(d, "target_furthest_valid", false)) return true;
    std::vector<iVec2D> cells;
    for (iVec2D c : a->TargetTiles())
        if (o->IsFacingTowards(c)) cells.push_back(c);
    cells = keep_by_owner_distance(o, cells, Keep::farthest);
    if (cells.empty()) return false;
    target = pick(cells);
    return true;
}

bool ability_type(int32_t type) { return type == 1 || type == 2 || type == 3 || type == 4 || type == 9 || type == 10 || type == 11 || type == 12; }

}  // namespace reaction_rules

void AbilityReaction::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = owner;
    const RukObject* d = data;
    if (removed || !o || !rr::passes_amount_gate(d, damage, true) || !rr::reactable(o, damage)) return;
    Character* from = damage.source->character;
    TurnControl* control = rr::turn_control(o);
    if (!control) return;
    if (rr::bool_key(d, "backstabs_only", false) && !o->IsBackstabbedBy(damage)) return;
    if (rr::bool_key(d, "ability_damage_only", false) && !(damage.ability && rr::ability_type(damage.type))) return;
    if (rr::bool_key(d, "ranged_only", false) && !((damage.type == 1 || damage.type == 4) && damage.ranged)) return;
    if (rr::bool_key(d, "only_when_not_your_turn", false) && control->current_character == o) return;
    if (rr::bool_key(d, "enemies_only", false) && !o->IsEnemy(from)) return;
    // Measured between whole footprints, so a large body counts as adjacent by its nearest tile.
    if (rr::bool_key(d, "adjacent_only", false) &&
        min_cell_distance(damage.source->occupied_tiles(), o->grid_object->occupied_tiles()) > 1)
        return;
    if (rr::bool_key(d, "contact_only", false) && !damage.MakesContact()) return;
    const double chance = d ? d->child("chance").get_percent_or(1.0) : 1.0;
    if (!random_chance(chance, thread_random) || rr::stunned(o)) return;
    if (rr::bool_key(d, "cancel_knockback", false)) {
        // Changes the hit at once, whether or not the queued cast finds a valid target later.
        damage.knockback = 0;
        damage.hint_dont_lowgravboost = true;
    }
    const PooledHandle<AbilityReaction> self(this);
    control->QueueAction(TurnAction::make_callback([self, direction = damage.direction] {
        if (AbilityReaction* p = self.get()) p->cast(direction);
    }));
}

void AbilityReaction::cast(iVec2D hit_direction) {
    Character* o = owner;
    if (removed || !rr::present(o)) return;
    Ability* a = o->FindOrCreateAbility(rr::drawn_ability(data, "attack"));
    iVec2D target;
    if (!a || !rr::reaction_target(data, o, a, target)) return;
    iVec2D facing = o->facing;
    if (rr::bool_key(data, "match_knockback_direction", false)) {
        // The hit's direction is to become the facing of the cast, so a hit without one cannot be
        // matched and nothing is cast.
        if (hit_direction == iVec2D{0, 0}) return;
        facing = hit_direction;
    }
    if (rr::bool_key(data, "verify_target", false) && !a->TargetIsValid(target, o->facing)) return;
    // Tested before first_of_decision, so a cast the owner cannot make leaves the decision free.
    if (!a->CanCast(false)) return;
    TurnControl* control = rr::turn_control(o);
    if (rr::first_of_decision(last_decision, control))
        control->QueueActionFront(rr::on_behalf(TurnAction::use_ability(a, target, facing, o), o));
}

void ImmediateAbilityReaction::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = owner;
    const RukObject* d = data;
    // There is no reactable test here, so the owner's own hits and hits without a source character
    // can count too, which is why `from` may be null. While a cast is pending, further hits are
    // ignored.
    if (removed || !o || !rr::passes_amount_gate(d, damage, false) || pending) return;
    Character* from = damage.source ? damage.source->character : nullptr;
    if (rr::bool_key(d, "backstabs_only", false) && !o->IsBackstabbedBy(damage)) return;
    if (rr::bool_key(d, "ability_damage_only", false) && !(damage.ability && rr::ability_type(damage.type))) return;
    if (rr::bool_key(d, "only_when_not_your_turn", false))
        if (TurnControl* control = rr::turn_control(o); control && control->current_character == o) return;
    if (rr::bool_key(d, "buddy_damage_only", false)) {
        // Looked up on first need and kept. If no Buddy is found this hit is dropped, and the next
        // one searches again.
        if (!buddy) buddy = o->entity ? o->entity->GetComponent<Buddy>() : nullptr;
        auto* b = static_cast<Buddy*>(buddy);
        if (!b) return;
        if (b->buddy.get() != from) return;
    }
    // Both thresholds include their own value: with health_threshold 10 the owner reacts at 10
    // health but not at 11, and with damage_threshold 5 a hit of 5 counts and one of 4 does not.
    if (d && d->child("health_threshold").exists() && o->health > d->child("health_threshold").get_int_or(0)) return;
    if (d && d->child("damage_threshold").exists() && damage.amount < d->child("damage_threshold").get_int_or(0)) return;
    if (rr::bool_key(d, "cancel_knockback", false)) {
        damage.knockback = 0;
        damage.hint_dont_lowgravboost = true;
    }
    CombatAnimationQueue* queue = o->combat_animation_queue;
    if (!queue) return;
    pending = true;
    const PooledHandle<ImmediateAbilityReaction> self(this);
    // Uses the owner's animation queue, so the cast does not take a place among the queued turn
    // actions. The handle covers a passive that is gone by then.
    queue->QueueCallbackFront(
        [self] {
            if (ImmediateAbilityReaction* p = self.get()) p->cast();
        },
        true);
    // Added after the callback but also at the front, so the wait comes ahead of the cast while an
    // animation is still running.
    if (o->IsAnimationBusy()) queue->QueueWaitForAnimationFront(nullptr);
}

void ImmediateAbilityReaction::cast() {
    // Cleared first, so that whichever return is taken below, the next hit can react again.
    pending = false;
    Character* o = owner;
    if (removed || !rr::present(o)) return;
    Ability* a = o->FindAbility(rr::drawn_ability(data, "attack"), false);
    iVec2D target;
    if (!a || !rr::reaction_target(data, o, a, target)) return;
    if (!a->CanCast(false) || (rr::stunned(o) && !rr::bool_key(data, "even_if_stunned", false))) return;
    // DoAction below runs the cast directly, so it must not start inside a cast the owner is
    // already making. The reaction is then lost, not postponed.
    if (o->casting) return;
    o->DoAction(rr::on_behalf(TurnAction::use_ability(a, target, o->facing, o), o), true);
}

void AllyDamageReaction::OnAppliedStatuses(DamageInstance& damage) {
    Character* o = owner;
    // reactable comes before the ally test because that test reads the source's character; it also
    // rules out the owner's hits on itself.
    if (removed || !o || damage.amount <= 0 || !rr::reactable(o, damage)) return;
    if (!o->IsAlly(damage.source->character) || rr::stunned(o)) return;
    QueueCastFacingTargetAbility(rr::text_key(data, "ability", ""), false);
}

}  // namespace brennic::passives
