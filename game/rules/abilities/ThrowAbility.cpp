/*
 * Picks up a neighbouring character, throws it to the target cell and deals damage where it lands;
 * a second ability swings it around in circles first. ThrowTargets scores the neighbours, grab
 * picks one of the best and stores its handle, toss or spin sends it off, and a landing callback
 * applies the hits. These steps run from the owner's animation queue, or straight away without
 * one, and share toss_target and the animation names. Flights go through the displacement manager;
 * without one the thrown character is moved and lands in the same call.
 */
#include "game/rules/abilities/ThrowAbility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/TeleportAbility.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::abilities {

ThrowAbility::ThrowAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    // Boostable unless the data says false outright: a missing key or a value of another type
    // leaves it on.
    const RukObject& v = def("target").child("low_gravity_boostable");
    low_gravity_boostable = !(v.type == RukObject::Type::Bool && !v.bool_value);
}

// Returns every candidate that shares the highest score, so the caller can draw among equals. The
// dead score 0, allies 1, enemies 2, and each preferred passive adds 10: an ally carrying one
// reaches 11 and beats a plain enemy.
std::vector<Character*> ThrowAbility::ThrowTargets(iVec2D d0) {
    std::vector<Character*> best;
    if (!owner || !owner->grid_object || !grid) return best;
    TacticsObject* self = owner->grid_object;
    const std::string restriction = cast_text_or(def("target").child("toss_direction_restriction"), "any");
    const std::string preferred = cast_text_or(def("target").child("prioritize_throw_target_with_passive"), "");
    std::vector<iVec2D> cells;
    if (restriction == "any") {
        cells = self->neighbor_tiles(self->cell, false);
    } else if (restriction == "forwards" || restriction == "backwards") {
        const iVec2D d = restriction == "forwards" ? d0 : iVec2D{-d0.x, -d0.y};
        // A zero direction yields no cells and so no targets. Otherwise each tile on that side is
        // stepped outward: an owner on (4,4) with d (1,0) looks at (5,4).
        if (!(d == iVec2D{0, 0}))
            for (iVec2D e : self->edge_tiles(self->cell, d)) cells.push_back(e + d);
    }
    int32_t best_score = -1;
    for (iVec2D cell : cells) {
        Character* c = grid->in_bounds(cell) ? grid->character_at(cell, self->layer) : nullptr;
        if (!c || c == owner || !c->grid_object || !may_take(c)) continue;
        int32_t score = 0;
        if (!c->dead) {
            if (owner->IsAlly(c, false)) score = 1;
            if (owner->IsEnemy(c, false)) score = 2;
        }
        // The preference counts only when throws may go in any direction.
        if (restriction == "any" && !preferred.empty()) {
            std::vector<Passive*> passives;
            c->get_all_passives(passives);
            for (Passive* p : passives)
                if (p->IsA(preferred)) score += 10;
        }
        // Passives of the owner receive the score by reference and can raise it, lower it or rule
        // the candidate out with a negative value.
        owner->for_each_passive([&](Passive* p) { p->ModifyThrowTarget(this, c, score); });
        // Since best_score starts at -1, a score of 0 is still good enough when nothing better is
        // around.
        if (score < 0 || score < best_score) continue;
        if (score > best_score) {
            best.clear();
            best_score = score;
        }
        best.push_back(c);
    }
    // The neighbours were still searched (and their hooks heard) as for any throw.
    if (throws_swallowed()) best = swallowed_by(owner);
    return best;
}

bool ThrowAbility::throws_swallowed() const { return target_info.throw_consumed_character; }

// On top of the base check, the target is valid only if there is someone to throw. With a
// direction restriction, the direction is derived from the target instead of the orientation
// passed in.
bool ThrowAbility::TargetIsValid(iVec2D target, iVec2D orientation) {
    if (!Ability::TargetIsValid(target, orientation)) return false;
    iVec2D d = orientation;
    if (cast_text_or(def("target").child("toss_direction_restriction"), "any") != "any") {
        const iVec2D f = owner ? owner->GetFacingTowards(target) : iVec2D{0, 0};
        // Reduces the facing to one axis, and a tie goes to x: (-1,1) becomes (-1,0).
        d = std::abs(f.x) >= std::abs(f.y) ? iVec2D{(f.x > 0) - (f.x < 0), 0} : iVec2D{0, (f.y > 0) - (f.y < 0)};
    }
    return !ThrowTargets(d).empty();
}

// Evaluates the formula under the given key and rounds it down. If the block's "damage" text is
// anything but "0", a result of zero or less is raised to 1, so 0.6 floors to 0 and ends as 1.
// That text is read from "damage" even when the key is another one.
int32_t ThrowAbility::landing_damage(const char* key) {
    const RukObject& block = def("damage_instance");
    int32_t amount = damage_instance.amount;
    if (owner) {
        const double v = std::floor(owner->deval(block.child(key), amount));
        // Casting a double outside the int32 range is undefined in C++, so the range is tested
        // first. NaN fails both comparisons and also takes the INT32_MIN branch.
        amount = v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : INT32_MIN;
    }
    const RukObject& plain = block.child("damage");
    const std::string text = is_text(plain) ? plain.string_value : "0";
    if (amount <= 0 && text != "0") amount = 1;
    return amount;
}

// Expects c to have a grid object; ThrowTargets checks that before calling.
bool ThrowAbility::may_take(const Character* c) const { return !c->grid_object->large && !c->knockback_immune; }

// Random bouncing wins when both bounce keys are set.
int32_t ThrowAbility::blocked_behaviour() const {
    const RukObject& t = def("target");
    if (t.child("always_bounce_randomly").get_bool_or(false)) return DisplacementManager::BounceAnywhere;
    if (t.child("always_bounce").get_bool_or(false)) return DisplacementManager::BounceNearby;
    return DisplacementManager::ForceUnlessHardBlocked;
}

// Chooses whom to hold when the queue reaches this step, not when the cast starts. The flag says
// whether self-damage belongs to this moment; an ordinary throw passes false and pays it in toss.
void ThrowAbility::grab(bool self_damage_now) {
    // The candidates are gathered before Castpoint runs, so its effects cannot change who was
    // within reach.
    const std::vector<Character*> candidates = ThrowTargets(current_action.plain.facing);
    Castpoint(true, !self_damage_now);
    if (candidates.empty() || !owner) return;
    Character* held = candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    toss_target = PooledHandle<Character>(held);
    const RukObject& g = GetGraphics();
    if (g.child("face_toss_target").get_bool_or(false) || g.contains("grab_animation"))
        owner->Face(owner->GetFacingTowards(held->position()), false, false);
    if (!g.child("use_placeholder").get_bool_or(false)) return;
    // A cat held by an owner without cat parts of its own is drawn by the owner's cat variants.
    bool other_cat = false;
    const CharacterView& view = owner->director ? character_view(*owner->director) : character_view_headless();
    // Each name gets the suffix only if the owner has that variant. The members themselves are
    // changed, which is how the steps already queued learn of it through name_source.
    for (std::string* animation : {&throw_animation, &grab_animation})
        if (held->cat && !owner->cat_parts && view.has_animation(*owner, *animation + "Cat")) {
            *animation += "Cat";
            other_cat = true;
        }
    hold_in_placeholder(owner, held, nullptr, other_cat, true);
}

// Sends the held character off. Self-damage comes first and is paid even if the held character has
// gone.
void ThrowAbility::toss() {
    ApplySelfDamage();
    Character* t = toss_target.get();
    if (!t || !t->grid_object || !owner) return;
    const RukObject& target_block = def("target");
    const RukObject& g = GetGraphics();
    if (throws_swallowed()) {
        // Out of the eater's belly for good: the swallow ends without spitting it out (the throw
        // puts it down), so once it lands it no longer counts as swallowed. The flight leaves
        // from the thrower's own cell.
        if (auto* const release = passive_links().free_swallowed_unspat) release(t);
        t->grid_object->Move(owner_cell(), true, false);
        snap_display_to_cell(t, owner_cell());
    }
    if (target_block.child("reorient_thrown_character").get_bool_or(false)) t->Face(owner->facing, false, false);
    const iVec2D target = current_action.plain.target;
    Character* collided = nullptr;
    // Whoever is on the target cell is noted before the flight starts, because the landing itself
    // may push that character away. Only the first one found counts as the collision.
    if (grid && grid->in_bounds(target))
        for (Character* c : grid->characters_at(target, t->grid_object->layer))
            if (c != t) {
                collided = c;
                break;
            }
    const auto behaviour = static_cast<DisplacementManager::BlockedBehavior>(blocked_behaviour());
    // The flight can outlast either character, so the landing callback carries handles and not
    // pointers.
    PooledHandle<Character> thrown(t), met(collided);
    auto on_landed = [this, thrown, met] { land(thrown, met); };
    if (DisplacementManager* m = displacement_manager_of(owner)) {
        m->DisplaceCharacterTo(t, target, behaviour, g.child("min_throw_height").get_number_or(3.0), on_landed,
                               target_block.child("bounce_min_distance").get_int_or(0),
                               target_block.child("bounce_max_distance").get_int_or(999),
                               g.child("max_throw_height").get_number_or(5.0), g.child("throw_speed").get_number_or(1.0),
                               g.child("use_hit_alts").get_bool_or(true));
    } else {
        // No flights in this battle: the character lands at once.
        t->grid_object->Move(target, false, false);
        on_landed();
    }
    // The contact with the thrower belongs to the throw, so it is made here and not in the landing
    // callback.
    if (!target_block.child("force_no_contact").get_bool_or(false) && t != owner) t->MadeContact(owner);
}

// Damages the thrown character first and then the target cell, and lets the two who collided
// exchange contact last. A collided character that died out of its handle turns this into an
// ordinary landing.
void ThrowAbility::land(PooledHandle<Character> thrown, PooledHandle<Character> collided) {
    Character* t = thrown.get();
    if (!t || !t->grid_object) return;
    Character* other = collided.get();
    RefreshIfStale();
    damage_instance.amount = landing_damage(other ? "blocked_damage" : "damage");
    if (def("target").child("damage_collided_only").get_bool_or(false)) {
        // Entering this cast's id in the list marks the thrown character as already struck by it,
        // which leaves the damage to the one it collides with. The search avoids entering the id
        // twice.
        std::vector<int64_t>& ids = t->grid_object->received_damage_ids;
        if (std::find(ids.begin(), ids.end(), cast_serial) == ids.end()) ids.push_back(cast_serial);
    }
    HitCharacter(t, 0);
    RefreshIfStale();
    // Worked out again because the hit on the thrown character may have changed what the formula
    // depends on.
    damage_instance.amount = landing_damage(other ? "blocked_damage" : "damage");
    HitCell(current_action.plain.target, -1, 1);
    if (other && other != t) {
        other->MadeContact(t);
        t->MadeContact(other);
    }
}

// The animation names are set before anything is queued, since grab may extend them and the queued
// steps point at them. Grabbing is queued ahead of both animations.
void ThrowAbility::OnTrigger() {
    toss_target = PooledHandle<Character>();
    const RukObject& g = GetGraphics();
    throw_animation = cast_text_or(g.child("animation"), "throw");
    grab_animation = cast_text_or(g.child("grab_animation"), "grab");
    queue_owner_step(owner, [this] { grab(false); }, true);
    CombatAnimationQueue* q = owner ? owner->combat_animation_queue : nullptr;
    if (g.contains("grab_animation") && q) {
        CombatAnimation step = CombatAnimationQueue::ConstructAnimation(grab_animation, nullptr);
        // Points at the member because the step is built before grab runs and may add a suffix to
        // the name.
        step.name_source = &grab_animation;
        q->Enqueue(step, false);
    }
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(throw_animation, [this] { toss(); });
    queue_throw_and_end(step, g, [this] { toss(); });
}

// The common tail of both throws: the throwing animation, release of the placeholder, the wait for
// flights and the end of the cast. Without a queue, unqueued must do everything the animation's
// callbacks would have done.
void ThrowAbility::queue_throw_and_end(CombatAnimation& step, const RukObject& g, const std::function<void()>& unqueued) {
    CombatAnimationQueue* q = owner ? owner->combat_animation_queue : nullptr;
    step.name_source = &throw_animation;
    // When the owner turns toward its captive, no direction is set here, so the facing chosen by
    // grab is not overridden.
    if (!g.child("face_toss_target").get_bool_or(false))
        step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    if (q)
        q->Enqueue(step, false);
    else
        unqueued();
    if (g.child("use_placeholder").get_bool_or(false)) queue_placeholder_release(owner);
    QueueDisableSuperArmor();
    // Keeps the cast open until no displacement is running, so landing effects belong to it. The
    // owner is held by handle, and a missing manager ends the wait at once.
    if (q)
        q->QueueWaitUntil([handle = PooledHandle<Character>(owner)] {
            DisplacementManager* m = displacement_manager_of(handle.get());
            return !m || !m->busy();
        });
    queue_cast_complete(*this);
}

// --- KaijuSpinThrowAbility ----------------------------------------------------------------------

namespace {

// Neighbouring entries are an eighth of a turn apart and the list closes on itself, so adding 1 to
// or subtracting 1 from an index turns one step and eight steps make a full circle.
constexpr iVec2D kSpinDirections[8] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Switches every live Trample on the character. Callers pair it: off when it is flung, on again
// once it has landed.
void suspend_trample(Character* c, bool suspended) {
    if (!c || !c->entity) return;
    for (Component* comp : c->entity->get_components_by_type(Trample::kTypeId))
        if (comp && !comp->destroyed) static_cast<Trample*>(comp)->trample_disabled = suspended;
}

}  // namespace

KaijuSpinThrowAbility::KaijuSpinThrowAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : ThrowAbility(ability_owner, definition, parent) {
    // Overrides whatever the base constructor read from the data.
    low_gravity_boostable = true;
}

// Only characters in the owner's own row or column can be held. This replaces the base rule, so
// large and knockback-immune ones qualify too.
bool KaijuSpinThrowAbility::may_take(const Character* c) const {
    const TacticsObject* self = owner ? owner->grid_object : nullptr;
    return self && (c->grid_object->cell.x == self->cell.x || c->grid_object->cell.y == self->cell.y);
}

// The area is centred on the owner whatever target is passed in, because the swing goes around the
// thrower.
std::vector<iVec2D> KaijuSpinThrowAbility::AreaTiles(iVec2D, iVec2D facing) {
    return Ability::AreaTiles(owner_cell(), facing);
}

std::vector<iVec2D> KaijuSpinThrowAbility::AOETiles(iVec2D, iVec2D facing) { return Ability::AOETiles(owner_cell(), facing); }

// Sets up one animation whose callback fires once per swing and once more for the throw. The sign
// of spin_steps gives the direction of the turn and its size the number of swings.
void KaijuSpinThrowAbility::OnTrigger() {
    toss_target = PooledHandle<Character>();
    flung_ = false;
    const RukObject& g = GetGraphics();
    throw_animation = cast_text_or(g.child("animation"), "throw");
    queue_owner_step(owner, [this] { grab(true); }, true);
    CombatAnimationQueue* q = owner ? owner->combat_animation_queue : nullptr;
    if (g.contains("grab_animation") && q) q->QueueAnimation(cast_text_or(g.child("grab_animation"), "grab"), nullptr);
    // The castpoints follow the swings: one per swing and one for the throw. A count fixed
    // apart from the swings would end the cast before its throw (more swings) or throw again
    // and again (fewer).
    const RukObject& steps = def("target").child("spin_steps");
    const int32_t s = steps.type == RukObject::Type::Number ? steps.int_value : 16;
    swings = std::abs(s);
    if (swings == 0 || swings > kMaxSwings)
        Logger::warning("ability " + name + ": spin_steps " + std::to_string(s) + " swings " +
                            (swings == 0 ? "never" : "at most " + std::to_string(kMaxSwings) + " times"),
                        "abilities");
    swings = std::min(swings, kMaxSwings);
    // Mirrored art turns the other way. With spin_steps -16 and a negative art_flip there are 16
    // swings and turn_step is -1 * -1 = 1.
    const int32_t mirror = owner && owner->art_flip < 0 ? -1 : 1;
    turn_step = (s > 0) - (s < 0);
    turn_step *= mirror;
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(throw_animation, [this] { spin(); });
    // With 16 swings this is 17: calls 1 to 16 swing and call 17 throws. The loop used without a
    // queue makes the same number of calls.
    step.callback_count = swings + 1;
    queue_throw_and_end(step, g, [this] {
        for (int32_t i = 0; i <= swings; ++i) spin();
    });
}

// One callback of the spin. While hit_counter is below swings it strikes the cells the captive
// sweeps over; after that it throws.
void KaijuSpinThrowAbility::spin() {
    if (!owner) return;
    Character* t = toss_target.get();
    if (t) t->Face(owner->facing, false, false);
    if (hit_counter == 0) Castpoint(true, false);
    if (hit_counter < swings) {
        // Worked out anew for every swing, so the cells match the current state of the grid.
        hit_cells = HitTiles(current_action.plain.target, current_action.plain.facing);
        // A new id each full turn: one more hit per turn for those in the way, never the held.
        if (hit_counter % 8 == 0) {
            cast_serial = NextCastSerial();
            if (t && t->grid_object) t->grid_object->received_damage_ids.push_back(cast_serial);
        }
        // Counted before the direction is computed, so the first swing is already one step away
        // from the owner's facing.
        ++hit_counter;
        int32_t f = 0;
        for (int32_t i = 0; i < 8; ++i)
            if (kSpinDirections[i] == owner->facing) f = i;
        // The second modulo keeps the index from going negative. With f = 0, turn_step -1 and the
        // first swing, -1 % 8 is -1, plus 8 gives 7, which is (1,1).
        const iVec2D swing = kSpinDirections[((hit_counter * turn_step + f) % 8 + 8) % 8];
        const std::vector<iVec2D> cells = hit_cells;
        // Only the cells whose knockback direction equals this step's direction are hit, so the
        // strikes travel around with the captive.
        for (iVec2D c : cells)
            if (ModifiedKnockbackDirection(owner_cell(), current_action.plain.target, c, current_action.plain.facing) == swing)
                HitCell(c, -1, 0);
        return;
    }
    // The flag makes sure that further callbacks do not throw the same captive twice.
    if (t && !t->dead && !flung_) fling(t);
}

void KaijuSpinThrowAbility::fling(Character* t) {
    flung_ = true;
    // A new id lets the landing strike characters that the last turn of the spin has already hit.
    cast_serial = NextCastSerial();
    const RukObject& target_block = def("target");
    if (target_block.child("reorient_thrown_character").get_bool_or(false)) t->Face(owner->facing, false, false);
    // Trampling stays off during the flight and is restored at the end of land_spun.
    suspend_trample(t, true);
    PooledHandle<Character> thrown(t);
    auto on_landed = [this, thrown] { land_spun(thrown); };
    if (DisplacementManager* m = displacement_manager_of(owner)) {
        m->DisplaceCharacterTo(t, current_action.plain.target, static_cast<DisplacementManager::BlockedBehavior>(blocked_behaviour()),
                               GetGraphics().child("min_throw_height").get_number_or(3.0), on_landed,
                               target_block.child("bounce_min_distance").get_int_or(0),
                               target_block.child("bounce_max_distance").get_int_or(999), -1.0, 1.0, true);
    } else {
        t->grid_object->Move(current_action.plain.target, false, false);
        on_landed();
    }
    if (!target_block.child("force_no_contact").get_bool_or(false) && t != owner) t->MadeContact(owner);
}

// Hits the thrown character, then everything under its footprint on the target cell, and then
// settles the others off those cells.
void KaijuSpinThrowAbility::land_spun(PooledHandle<Character> thrown) {
    Character* t = thrown.get();
    if (!t || !t->grid_object) return;
    HitCharacter(t, 1);
    DisplacementManager* m = displacement_manager_of(owner);
    const std::vector<iVec2D> cells = t->grid_object->occupied_tiles(current_action.plain.target);
    // Reserved before anyone is settled, so the cells the thrown character came down on are
    // already marked as taken.
    if (m)
        for (iVec2D c : cells) m->reserve(c);
    for (iVec2D c : cells) HitCell(c, -1, 1);
    if (m && grid)
        for (iVec2D c : cells)
            for (Character* other : grid->characters_at(c, TacticsLayer::Any))
                if (other != t && other->grid_object && !other->grid_object->large && !other->knockback_immune)
                    m->SettleCharacter(other, false);
    // Releases just the cells reserved above, leaving other reservations in place. Negative
    // coordinates are ruled out before the casts, since as unsigned numbers they would turn into
    // huge values.
    if (m)
        for (iVec2D c : cells)
            if (c.x >= 0 && c.y >= 0 && static_cast<uint32_t>(c.x) < m->reserved_cells.width &&
                static_cast<uint32_t>(c.y) < m->reserved_cells.height)
                m->reserved_cells.cells[m->reserved_cells.index_of(static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y))] = 0;
    suspend_trample(t, false);
}

}  // namespace brennic::abilities
