/*
 * Turns a melee cast into steps on the owner's animation queue, whose callbacks deal the hits
 * while the steps play. A cast rolls its hit count, queues the attack and then queues its own
 * completion, so the end comes behind the hits; a placeholder cast that finds nobody just
 * completes. The callbacks go through melee_castpoint, which asks the hooks, strikes and raises
 * hit_counter. The placeholder kind also keeps its target on the knockback and displacement
 * managers' lists between hits. The callbacks capture the ability as a bare pointer, so it has to
 * outlive its queued steps.
 */
#include "game/rules/abilities/MeleeAttackAbility.h"

#include <algorithm>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/TeleportAbility.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"
#include "util/core/Random.h"

namespace brennic::abilities {

namespace {

// A character without a director gets the headless view, so animation lookups need no null check.
CharacterView& melee_view_of(const Character& c) {
    return c.director ? character_view(*c.director) : character_view_headless();
}

bool melee_has_animation(const Character* c, const std::string& name) {
    return c && melee_view_of(*c).has_animation(*c, name);
}

std::string default_attack_of(const Character* c) {
    if (!c || c->default_attack_animation.empty()) return "attack";
    return c->default_attack_animation;
}

// In these modes the target is a cell in its own right, so melee_castpoint leaves it alone when
// the owner moves. In the other modes the target is re-anchored to the owner's cell.
bool is_tile_mode(TargetMode m) {
    return m == TargetMode::tile || m == TargetMode::random_tile || m == TargetMode::random_closest_tile ||
           m == TargetMode::random_farthest_tile;
}

}  // namespace

// The span is hi + 1 - lo because the cast to int32_t drops the fraction: with bounds 2 and 4, a
// roll of 0.5 gives 2 + int(1.5) = 3, and any roll from 0 up to but not including 1 stays within 2
// to 4. Without an owner the luck is 0.
int32_t roll_hit_count(const Ability& a) {
    const double luck = a.owner ? a.owner->luck_bonus : 0.0;
    const int32_t lo = a.target_info.multihit_min, hi = a.target_info.multihit_max;
    return lo + static_cast<int32_t>(random_luck_roll(luck, thread_random) * (hi + 1 - lo));
}

void melee_castpoint(Ability& a, bool first_castpoint, const std::function<void()>& strike) {
    if (a.HearHitHooks()) {
        if (first_castpoint)
            a.Castpoint(true, false);
        else
            a.cast_serial = Ability::NextCastSerial();
        // A directional attack follows an owner that was moved since the cast began.
        if (!is_tile_mode(a.target_info.target_mode) && a.owner && a.owner->grid_object && a.grid) {
            const iVec2D at = a.owner->grid_object->cell;
            // The area is worked out again only when the owner really stands elsewhere and on the
            // board; the facing of the cast is kept.
            if (!(at == a.current_action.plain.target) && a.grid->in_bounds(at)) {
                a.current_action.plain.target = at;
                a.hit_cells = a.HitTiles(at, a.current_action.plain.facing);
            }
        }
        // An empty std::function means the default strike on the area, while a lambda with an
        // empty body counts as set and strikes nothing. MultiHitMeleeAttackAbility relies on that
        // difference.
        if (strike) {
            strike();
        } else {
            // The loop runs over a copy, so a hit that changes hit_cells cannot disturb the
            // iteration.
            const std::vector<iVec2D> cells = a.hit_cells;
            for (iVec2D c : cells) a.HitCell(c, -1, 255);
        }
    }
    // A cancelled hit counts too. The placeholder attack finds its last hit by this counter, which
    // must therefore keep pace with the castpoints and not with the hits that landed.
    ++a.hit_counter;
}

// --- MeleeAttackAbility ------------------------------------------------------------------------

MeleeAttackAbility::MeleeAttackAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {}

// Later choices override earlier ones: the base animation, then the primed one, the damage
// thresholds and the ally one. A missing key keeps what was chosen before it.
std::string MeleeAttackAbility::attack_animation() {
    const RukObject& g = GetGraphics();
    std::string chosen = cast_text_or(g.child("animation"), "Default");
    if (owner_has_primed_ability(owner)) chosen = cast_text_or(g.child("primed_alt_animation"), chosen);
    const RukObject& thresholds = g.child("damage_threshold_altanimations");
    if (thresholds.type == RukObject::Type::Object)
        for (const RukObject& entry : thresholds.children) {
            // Entries map an animation name to the least damage that shows it. The last match in
            // data order wins, not the highest threshold: with 25 damage, entries of 10 then 20
            // give the second, and 20 then 10 give the one for 10. Thresholds should thus be
            // listed in rising order.
            const double threshold = entry.get_number_or(0.0);
            if (damage_instance.amount >= threshold && melee_has_animation(owner, entry.name)) chosen = entry.name;
        }
    // One ally anywhere on the in-bounds cells of the area is enough.
    if (g.contains("ally_animation") && grid && owner) {
        bool ally = false;
        for (iVec2D c : AreaCells(current_action.plain.target, current_action.plain.facing))
            if (grid->in_bounds(c))
                for (Character* other : grid->characters_at(c, TacticsLayer::Any))
                    ally = ally || owner->IsAlly(other, false);
        if (ally) chosen = cast_text_or(g.child("ally_animation"), chosen);
    }
    // "Default" is resolved last, so an override that says "Default" also ends at the owner's own
    // attack.
    if (chosen == "Default") chosen = default_attack_of(owner);
    return chosen;
}

void MeleeAttackAbility::OnTrigger() {
    const std::string animation = attack_animation();
    hit_count = roll_hit_count(*this);
    const bool dont_orient = GetGraphics().child("dont_orient").get_bool_or(false);
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, [this] {
        melee_castpoint(*this, hit_counter == 0, nullptr);
    });
    // One animation carries all the hits: its callback is set to run hit_count times, and
    // hit_counter tells the first run from the later ones.
    step.callback_count = hit_count;
    step.face_direction = dont_orient ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, step);
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// --- MultiHitMeleeAttackAbility ----------------------------------------------------------------

MultiHitMeleeAttackAbility::MultiHitMeleeAttackAbility(Character* ability_owner, const RukObject& definition,
                                                       Ability* parent)
    : Ability(ability_owner, definition, parent) {}

void MultiHitMeleeAttackAbility::OnTrigger() {
    const RukObject& g = GetGraphics();
    const std::string start = cast_text_or(g.child("start"), "Default");
    const std::string loop = cast_text_or(g.child("loop"), "Default");
    const std::string end = cast_text_or(g.child("end"), "Default");
    hit_count = roll_hit_count(*this);
    // When start and end differ, even a one-hit cast needs two steps so that the end is shown. One
    // hit gives start and end, two hits give the same pair with both striking, and three give
    // start, loop, end.
    const int32_t steps = std::max(hit_count, start == end ? 1 : 2);
    const bool dont_orient = g.child("dont_orient").get_bool_or(false);
    for (int32_t i = 0; i < steps; ++i) {
        const std::string& shown = i == 0 ? start : (i >= hit_count - 1 ? end : loop);
        CombatAnimation step = CombatAnimationQueue::ConstructAnimation(shown, [this, i] {
            // A step past the hit count (the end of a one-hit cast) only plays.
            melee_castpoint(*this, i == 0, i < hit_count ? std::function<void()>() : [] {});
        });
        step.face_direction = dont_orient ? owner_facing() : current_action.plain.facing;
        enqueue_owner_animation(owner, step);
    }
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

// --- PlaceholderMeleeAttackAbility -------------------------------------------------------------

PlaceholderMeleeAttackAbility::PlaceholderMeleeAttackAbility(Character* ability_owner, const RukObject& definition,
                                                             Ability* parent)
    : Ability(ability_owner, definition, parent) {}

// Takes the held object off the managers' lists, which would otherwise keep it after the ability
// is gone. The owner is read here, so it must be null or still alive.
PlaceholderMeleeAttackAbility::~PlaceholderMeleeAttackAbility() { hold(false); }

// Any earlier hold is dropped before a new one is made, so repeated calls with true never list the
// object twice, and a changed placeholder_target is picked up. With no target, or one without a
// grid object, nothing is held afterwards.
void PlaceholderMeleeAttackAbility::hold(bool on) {
    KnockbackManager* knockback = owner && owner->entity ? owner->FindSceneComponent<KnockbackManager>() : nullptr;
    DisplacementManager* displacement = displacement_manager_of(owner);
    auto drop = [this](auto& list) { std::erase(list, held_object_); };
    if (held_object_) {
        if (knockback) drop(knockback->exempt);
        if (displacement)
            std::erase_if(displacement->landing,
                          [this](const PooledHandle<TacticsObject>& h) { return h.pointer == held_object_; });
        held_object_ = nullptr;
    }
    Character* target = placeholder_target.get();
    if (!on || !target || !target->grid_object) return;
    held_object_ = target->grid_object;
    if (knockback) knockback->exempt.push_back(held_object_);
    if (displacement) displacement->landing.emplace_back(held_object_);
}

// Only the handle changes here; the managers' lists follow at the next hold call.
void PlaceholderMeleeAttackAbility::ReplaceTrackedCharacter(Character* old, Character* replacement) {
    Character* held = placeholder_target.get();
    if (old ? held == old : held == nullptr) placeholder_target = PooledHandle<Character>(replacement);
}

void PlaceholderMeleeAttackAbility::OnTrigger() {
    const RukObject& g = GetGraphics();
    std::string chosen = cast_text_or(g.child("animation"), "Default");
    if (owner_has_primed_ability(owner)) chosen = cast_text_or(g.child("primed_alt_animation"), chosen);
    // Whatever an earlier cast still held is let go before the lookup, so a cast onto an empty
    // cell leaves nobody tracked.
    hold(false);
    placeholder_target = PooledHandle<Character>();
    // Only a character on the owner's own layer can be taken hold of. A target found here also
    // proves that the owner is not null, which the code below relies on.
    Character* target = grid && owner && owner->grid_object && grid->in_bounds(current_action.plain.target)
                            ? grid->character_at(current_action.plain.target, owner->grid_object->layer)
                            : nullptr;
    if (!target) {
        queue_cast_complete(*this);
        return;
    }
    placeholder_target = PooledHandle<Character>(target);
    if (chosen == "Default") chosen = default_attack_of(owner);
    bool other_cat = false;
    // The "Cat" variant, such as "grabCat" for "grab", needs a cat target and an owner that has
    // that animation. An owner with cat_parts gets it only when the data allows it.
    if (target->cat && (!owner->cat_parts || g.child("othercat_placeholder_available").get_bool_or(false)) &&
        melee_has_animation(owner, chosen + "Cat")) {
        chosen += "Cat";
        other_cat = true;
    }
    // Shown again, the held character's picture goes back to its cell at once.
    hold_in_placeholder(owner, target, [held = PooledHandle<Character>(target)](bool hidden) {
        Character* t = held.get();
        if (!hidden && t && t->grid_object) snap_display_to_cell(t, t->grid_object->cell);
    }, other_cat, true);
    hit_count = roll_hit_count(*this);
    const bool randomize = def("target").child("randomize_knockback_direction_except_for_finisher").get_bool_or(false);
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(chosen, [this, randomize] {
        melee_castpoint(*this, hit_counter == 0, [this, randomize] {
            Character* held = placeholder_target.get();
            if (!held || !held->grid_object) {
                // Gone mid-cast: the remaining hits count and strike nobody.
                hold(false);
                return;
            }
            // melee_castpoint raises the counter after the strike, so it is zero-based here: of
            // three hits, 0 and 1 keep the hold and 2 releases it. The release comes before the
            // damage, so the final hit meets a target that is off the exempt list.
            const bool last = hit_counter == hit_count - 1;
            hold(!last);
            DamageInstance hit;
            // The damage is built for the cell where the held character stands now and goes
            // straight to its grid object, so other characters in the area are not struck.
            ConstructDamage(hit, owner_cell(), current_action.plain.target, held->grid_object->cell,
                            current_action.plain.facing, false, -1, 255);
            // The finisher keeps the direction that ConstructDamage gave it.
            if (!last && randomize) {
                static constexpr iVec2D kEight[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
                hit.direction = kEight[random_index(8, thread_random)];
            }
            if (last) {
                // A zero or negative bonus is ignored, so this can only raise the damage.
                const int32_t bonus = eval(def("damage_instance").child("final_hit_bonus_damage"), 0, true);
                if (bonus > 0) hit.amount += bonus;
            }
            held->grid_object->ReceiveDamage(hit, false);
        });
    });
    step.callback_count = hit_count;
    step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, step);
    // The queued hold(false) also covers a last hit that the hooks cancelled, since its strike,
    // and the release in it, never ran. With "do_not_clear_placeholder" set, the target stays in
    // the placeholder when the cast ends.
    if (!g.child("do_not_clear_placeholder").get_bool_or(false)) {
        queue_owner_step(owner, [this] { hold(false); }, true);
        queue_placeholder_release(owner);
    }
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

}  // namespace brennic::abilities
