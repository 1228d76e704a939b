/*
 * Turns battle events into statuses or into actions outside the owner's turn. The two Terminator2
 * passives raise their flag within the event and queue a callback that holds a pooled handle to
 * the passive; the action is chosen only when that callback runs, and then goes to the front of
 * the turn queue. The robot and the chaser filter their event and hand the target to
 * QueueMoveAndCastTargetedAbility. The skin queues nothing and compares a status count with the
 * one stored at its last late update.
 */
#include "game/rules/passives/enemies/Terminators.h"

#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace rr = reaction_rules;
using battlefield::TurnControl;

namespace terminator_detail {

// Absent data reads as the shared null object, so the lookups below fall back to their defaults
// without a null check.
const RukObject& terminator_data(const Passive& p) { return p.data ? *p.data : RukObject::shared_null; }

TurnControl* terminator_control(Character* c) { return c ? c->FindSceneComponent<TurnControl>() : nullptr; }

// Ahead of everything queued, as the terminator's own and not its choice, so it plays at once.
void terminator_front(TurnControl* control, TurnAction action, Character* owner) {
    // An action of kind None is dropped, so a brain that found nothing to do leaves the queue
    // untouched.
    if (!control || action.kind() == TurnActionKind::None) return;
    action.plain.source = PooledHandle<Character>(owner);
    action.plain.extra = true;
    control->QueueActionFront(std::move(action));
}

}  // namespace terminator_detail

using namespace terminator_detail;

void TerminatorSkin::late_update() {
    Character* o = owner;
    if (removed || !o) return;
    const RukObject& d = terminator_data(*this);
    const std::string counted = d.child("status").get_string_or("");
    if (counted.empty()) return;
    int32_t count = 0;
    o->for_each_passive([&](Passive* p) {
        if (p && !p->removed && p->IsA(counted)) count += p->stacks;
    });
    // Only a fall is acted on. The first update starts from 0 and merely records the count, and a
    // rise is stored so that the groups below it can be passed again.
    if (count < last_count) {
        // The group's own threshold key sits among its statuses, so it is named here as one to
        // leave out.
        static const std::vector<std::string> kNotAStatus{"stacks"};
        const RukObject& groups = d.child("groups");
        for (const RukObject& group : groups) {
            const int32_t s = group.child("stacks").get_int_or(0);
            // A fall from 5 to 2 applies the groups at 4 and 2 but not the one at 1 (not reached
            // yet) nor one at 5 (5 is not above itself). One fall can pass several groups, which
            // apply in data order.
            if (count <= s && s < last_count) ApplyStatusList(&group, o, &kNotAStatus, 1, o, 0);
        }
    }
    last_count = count;
}

void Terminator2Chase::CharacterInAuraEndMove(Character* mover) {
    Character* o = owner;
    if (once || removed || !o || !mover || !o->IsEnemy(mover)) return;
    TurnControl* control = terminator_control(o);
    // A foe pushed or moved during someone else's turn draws no lunge and leaves the flag unspent.
    if (!control || control->current_character != mover) return;
    const RukObject& d = terminator_data(*this);
    Ability* lunge = o->FindAbility(d.type == RukObject::Type::String ? d.get_string_or("") : "", true);
    // Set before the ability is checked, so a missing ability spends the reaction as well.
    once = true;
    if (!lunge) return;
    PooledHandle<Terminator2Chase> self(this);
    control->QueueCallback([self, lunge] {
        Terminator2Chase* p = self.get();
        if (!p || p->removed || !p->owner || !p->owner->brain) return;
        terminator_front(terminator_control(p->owner), p->owner->brain->RandomActionForAbility(lunge, nullptr), p->owner);
    });
}

void Terminator2Run::OnDodgedDamage(const DamageInstance&) {
    Character* o = owner;
    if (once || removed || !o) return;
    Ability* move = o->FindAbility(terminator_data(*this).child("move_ability").get_string_or(""), true);
    once = true;
    TurnControl* control = terminator_control(o);
    if (!control) return;
    PooledHandle<Terminator2Run> self(this);
    control->QueueCallback([self, move] {
        if (Terminator2Run* p = self.get()) p->run(move);
    });
}

void Terminator2Run::run(Ability* move) {
    Character* o = owner;
    if (removed || !o || !o->brain || !move) return;
    // A copy, so the move weights loaded for this dash do not stay in the brain.
    ai::SpeculativeAbilityMetric weights = o->brain->metric;
    try {
        ai::LoadMoveWeights(o, rr::text_key(data, "move_weights", ""), weights);
    } catch (const ai::AIPresetError& e) {
        // The brain's own weights are used unchanged.
        Logger::warning(std::string("Terminator2Run on ") + o->name + ": " + e.what(), "data");
        // A load that failed partway may have changed some weights already, so the copy is taken
        // afresh.
        weights = o->brain->metric;
    }
    ai::TargetOptimizer* optimizer = o->brain->optimizer();
    if (!optimizer) return;
    const std::vector<iVec2D> best = optimizer->best_targets(o, move, weights);
    if (best.empty()) return;
    const iVec2D cell = rr::pick(best);
    // When the chosen cell is the owner's own it stays put, though the dodge has already spent the
    // reaction.
    if (cell == o->position()) return;
    terminator_front(terminator_control(o), TurnAction::use_ability(move, cell, iVec2D{0, 0}, o), o);
}

void SecurityBotProtect::CharacterInAuraReceivedDamageReport(Character* hit, const DamageReport& report) {
    Character* o = owner;
    if (triggered || removed || !o || !hit || !report.damage || !rr::blow_or_spell(report.damage->type)) return;
    Character* attacker = apply_detail::character_of(report.damage->source);
    if (!attacker) return;
    if (rr::bool_key(data, "enemies_only", false) && !o->IsEnemy(attacker)) return;
    if (rr::bool_key(data, "not_on_kill", false) && report.killed) return;
    const std::string tag = rr::text_key(data, "tag_restriction", "any");
    if (tag != "any" && !hit->has_tag(tag)) return;
    // Damage taken wholly by a shield counts: 0 health and 3 shield is a hurt, 0 in all three is
    // not.
    const bool hurt = report.health_damage > 0 || report.shield_damage > 0 || report.divine_shield_damage > 0;
    if (!o->IsAlly(hit) || !hurt || hit == attacker || attacker == o) return;
    // Raised only after every filter has passed, so a hit that does not qualify leaves the
    // reaction ready for a later one.
    triggered = true;
    QueueMoveAndCastTargetedAbility(rr::text_key(data, "ability", "attack"), rr::text_key(data, "move", "move"), attacker);
}

void TerminatorChase::CharacterInAuraOnCastAbility(Character* caster, Ability* ability) {
    Character* o = owner;
    // A cast a passive, trap or recast started is not the caster's own.
    if (triggered || removed || !o || !caster || !ability || ability->current_action.plain.extra) return;
    if (!o->IsEnemy(caster) || !ability->IsSpell()) return;
    triggered = true;
    QueueMoveAndCastTargetedAbility(rr::text_key(data, "ability", "attack"), rr::text_key(data, "move", "move"), caster);
}

}  // namespace brennic::passives
