/*
 * Turns a cast into queued shooting animations whose callbacks launch projectiles, and lands the
 * hits when those projectiles arrive. OnTrigger itself only queues: the shooting steps first, then
 * the ending, which holds back the completion while the owner still has a projectile in flight,
 * unless the cast is to be repeated. Launch and landing share hit_cells, hit_counter and
 * cast_serial, which can change in between, so the shots queued here capture the serial of their
 * own launch and fall back on it when the landing reports the id -1.
 */
#include "game/rules/abilities/RangedAttackAbility.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/MeleeAttackAbility.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"

namespace brennic::abilities {

namespace {

// The "delay" of the graphics block is counted in sixtieths: a delay of 6 becomes 0.1.
constexpr double kShotFrame = 1.0 / 60.0;

// Only an explicit Bool in the definition counts; a missing value or one of another type leaves
// the boost on.
bool ranged_low_gravity(const Ability& a) {
    const RukObject& v = a.def("target").child("low_gravity_boostable");
    return v.type == RukObject::Type::Bool ? v.bool_value : true;
}

// The steps that end a ranged cast: super armour off, the wait for the owner's projectiles
// (unless the cast is repeated at once), and the completion.
void queue_ranged_ending(Ability& a) {
    a.QueueDisableSuperArmor();
    Character* owner = a.owner;
    if (owner && owner->combat_animation_queue && !a.cast_again_pending) {
        owner->combat_animation_queue->QueueWaitForEffects();
        // The condition is tested after this function has returned, so it holds a handle instead
        // of the raw pointer. If the owner is gone the handle gives null, no projectile counts as
        // in flight, and the wait ends.
        owner->combat_animation_queue->QueueWaitUntil([handle = PooledHandle<Character>(owner)] {
            return !owner_projectiles_in_flight(handle.get());
        });
    }
    queue_cast_complete(a);
}

}  // namespace

// Falls back in two steps: a missing name counts as "Default", which becomes the owner's default
// projectile, or "Projectile" when there is no owner or its default is empty.
std::string ability_projectile_name(const Ability& a) {
    std::string name = cast_text_or(a.def("graphics").child("projectile"), "Default");
    if (name == "Default") name = a.owner && !a.owner->default_projectile.empty() ? a.owner->default_projectile : "Projectile";
    return name;
}

Projectile* shoot_ability_projectile(Ability& a, const std::string& projectile, iVec2D cell,
                                     std::function<void(int64_t)> on_hit, Vec2D offset) {
    Character* owner = a.owner;
    Scene* scene = owner && owner->entity ? owner->entity->scene : nullptr;
    if (!scene || !owner->grid_object) {
        // No battle to fly in: the hit lands at once.
        if (on_hit) on_hit(-1);
        return nullptr;
    }
    Ability* ability = &a;
    // Lets the projectile ask for a new hit callback for another origin, target and facing. The
    // call is virtual, so each ability class decides what such a hit strikes.
    HitFactory redirected = [ability](iVec2D from, iVec2D to, iVec2D facing) {
        return ability->construct_on_projectile_hit_callback(from, to, facing);
    };
    // The start far off the board asks the projectile to leave from its source's cell.
    Vec3D start{-4000.0, owner->projectile_spawn_offset.y, -4000.0};
    // A non-zero offset needs a real start, measured from the owner's last board cell. The y of
    // the 2D offset runs along z: cell (3, 4) with display offset 0.5 on both axes and offset (1,
    // 0) starts at x 4.5, z 4.5.
    if (!(offset == Vec2D{0.0, 0.0})) {
        const TacticsObject* o = owner->grid_object;
        start = {o->last_board_cell.x + o->display_offset.x + offset.x, owner->projectile_spawn_offset.y,
                 o->last_board_cell.y + o->display_offset.z + offset.y};
    }
    Projectile* p = SpawnProjectile(scene, owner->grid_object, projectile, cell, start, std::move(on_hit),
                                    std::move(redirected), a.def("graphics"));
    if (p) p->ability = ability;
    return p;
}

bool owner_projectiles_in_flight(const Character* owner) {
    if (!owner || !owner->entity || !owner->grid_object) return false;
    ComponentListRef<Projectile> all = owner->GetSceneComponents<Projectile>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i]->source == owner->grid_object && !all[i]->destroyed && !all[i]->landed()) return true;
    return false;
}

void sort_by_owner_distance(const Ability& a, std::vector<iVec2D>& cells) {
    const std::vector<iVec2D> own =
        a.owner && a.owner->grid_object ? a.owner->grid_object->occupied_tiles() : std::vector<iVec2D>{};
    // The nearest tile of the footprint counts: for an owner on (0, 0) and (1, 0), the cell (3, 0)
    // is 2 away. Without an owner on the grid all distances are equal, and the stable sort leaves
    // the order as it was.
    auto distance = [&own](iVec2D c) {
        int32_t best = INT32_MAX;
        for (iVec2D o : own) best = std::min(best, manhattan(c, o));
        return best;
    };
    std::stable_sort(cells.begin(), cells.end(), [&](iVec2D x, iVec2D y) { return distance(x) < distance(y); });
}

// --- RangedAttackAbility -----------------------------------------------------------------------

RangedAttackAbility::RangedAttackAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    low_gravity_boostable = ranged_low_gravity(*this);
}

// The later choice wins: "shoot", then the definition's animation, then the alternative for an
// owner with a primed ability, and last a non-empty animation_override.
std::string RangedAttackAbility::shooting_animation() {
    const RukObject& g = GetGraphics();
    std::string chosen = cast_text_or(g.child("animation"), "shoot");
    if (owner_has_primed_ability(owner)) chosen = cast_text_or(g.child("primed_alt_animation"), chosen);
    if (!animation_override.empty()) chosen = animation_override;
    return chosen;
}

std::function<void(int64_t)> RangedAttackAbility::construct_on_projectile_hit_callback(iVec2D origin, iVec2D target,
                                                                                     iVec2D facing) {
    // With a single projectile the one hit covers the whole area around the new target, worked out
    // on landing; otherwise it strikes the target cell alone. Both measure the hit from the given
    // origin.
    if (GetGraphics().child("single_projectile").get_bool_or(false))
        return [this, origin, target, facing](int64_t id) {
            for (iVec2D c : HitTiles(target, facing)) HitCellFrom(origin, target, c, facing, id, 255);
        };
    return [this, origin, target, facing](int64_t id) { HitCellFrom(origin, target, target, facing, id, 255); };
}

void RangedAttackAbility::OnTrigger() {
    const std::string projectile = ability_projectile_name(*this);
    hit_count = roll_hit_count(*this);
    const bool stagger = def("target").child("stagger_multihit_targets").get_bool_or(false);
    const bool sort = def("target").child("multihit_target_distance_sort").get_bool_or(false);
    const RukObject& g = GetGraphics();
    const double delay = g.child("delay").get_number_or(0.0) * kShotFrame;
    const bool self_damage_only_first = g.child("first_castpoint_is_self_damage_only").get_bool_or(false);
    const bool single = g.child("single_projectile").get_bool_or(false);
    // Runs once per castpoint of the animation, long after OnTrigger has returned, so the settings
    // are captured by value.
    auto volley = [this, projectile, stagger, sort, delay, self_damage_only_first, single] {
        if (!HearHitHooks()) {
            // A volley refused by the hooks is still counted, as hit_counter is the index from
            // which a staggered volley picks its first cell.
            ++hit_counter;
            return;
        }
        if (hit_counter == 0) {
            // The castpoint belongs to the first volley and comes before hit_cells is read; later
            // volleys only take a new serial.
            Castpoint(true, false);
            if (self_damage_only_first) {
                ++hit_counter;
                return;
            }
            if (stagger) {
                // Shuffled once, so that all staggered volleys share out one and the same order.
                // The sort must follow the shuffle: being stable, it leaves cells of equal
                // distance in random order.
                random_shuffle(hit_cells, thread_random);
                if (sort) sort_by_owner_distance(*this, hit_cells);
            }
        } else {
            cast_serial = NextCastSerial();
        }
        // A projectile lands after later volleys may have taken new cast ids: its hit keeps the
        // id of the volley that fired it, or volleys landing together would count as one hit.
        const int64_t volley_id = cast_serial;
        if (single) {
            shoot_ability_projectile(*this, projectile, current_action.plain.target, [this, volley_id](int64_t id) {
                // The loop runs over a copy, so a hit that changes hit_cells cannot disturb it.
                const std::vector<iVec2D> cells = hit_cells;
                for (iVec2D c : cells) HitCell(c, id == -1 ? volley_id : id, 255);
            });
        } else {
            // Staggered volleys deal the cells out like cards: 3 volleys over 7 cells fire at
            // indices 0, 3, 6, then 1, 4, then 2, 5. Without stagger each volley fires at the
            // whole list. The stride is kept at 1 or more, or the loop would never end.
            const size_t first = stagger ? static_cast<size_t>(hit_counter) : 0;
            const size_t stride = stagger ? static_cast<size_t>(std::max(hit_count, 1)) : 1;
            std::vector<size_t> chosen;
            for (size_t i = first; i < hit_cells.size(); i += stride) chosen.push_back(i);
            auto shoot_index = [this, projectile, volley_id](size_t index) {
                // The cell is looked up by index at launch and again on landing, and hit_cells may
                // have become shorter by then, so both places check the bound.
                if (index >= hit_cells.size()) return;
                shoot_ability_projectile(*this, projectile, hit_cells[index], [this, index, volley_id](int64_t id) {
                    if (index < hit_cells.size()) HitCell(hit_cells[index], id == -1 ? volley_id : id, 255);
                });
            };
            if (!chosen.empty()) shoot_index(chosen.front());
            for (size_t n = 1; n < chosen.size(); ++n) {
                if (delay <= 0.0) {
                    shoot_index(chosen[n]);
                    continue;
                }
                // The n-th shot goes n delays after this castpoint, while the shooting animation
                // plays on and whatever later volleys fire meanwhile.
                CallbackDelay* later = delay_cast_effect(owner, static_cast<double>(n) * delay,
                                                         [shoot_index, index = chosen[n]] { shoot_index(index); });
                if (later) later->cell = hit_cells[chosen[n]];
            }
        }
        ++hit_counter;
    };
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(shooting_animation(), volley);
    // One callback per rolled hit; the stride above uses the same number, so the volleys together
    // cover the list.
    step.callback_count = hit_count;
    step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    enqueue_owner_animation(owner, step);
    queue_ranged_ending(*this);
}

// --- MultiTargetRangedAttackAbility -------------------------------------------------------------

MultiTargetRangedAttackAbility::MultiTargetRangedAttackAbility(Character* ability_owner, const RukObject& definition,
                                                               Ability* parent)
    : Ability(ability_owner, definition, parent) {
    low_gravity_boostable = ranged_low_gravity(*this);
}

std::function<void(int64_t)> MultiTargetRangedAttackAbility::construct_on_projectile_hit_callback(iVec2D origin,
                                                                                                iVec2D target,
                                                                                                iVec2D facing) {
    return [this, origin, target, facing](int64_t id) { HitCellFrom(origin, target, target, facing, id, 255); };
}

void MultiTargetRangedAttackAbility::OnTrigger() {
    const std::string projectile = ability_projectile_name(*this);
    const RukObject& g = GetGraphics();
    // The cells are needed now, before any castpoint, because one animation is queued for each of
    // them. With no cells only the ending is queued.
    hit_cells = HitTiles(current_action.plain.target, current_action.plain.facing);
    random_shuffle(hit_cells, thread_random);
    if (def("target").child("multihit_target_distance_sort").get_bool_or(false)) sort_by_owner_distance(*this, hit_cells);
    const std::string animation = cast_text_or(g.child("animation"), "shoot");
    const bool face_targets = g.child("face_targets").get_bool_or(false);
    const bool dont_orient = g.child("dont_orient").get_bool_or(false);
    for (iVec2D cell : hit_cells) {
        // Each step captures its own cell, so it does not depend on hit_cells staying as it is
        // now.
        CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, [this, projectile, cell] {
            if (!HearHitHooks()) {
                ++hit_counter;
                return;
            }
            // The castpoint comes once, with the first shot, while each shot takes a serial of its
            // own and so counts as a separate hit.
            if (hit_counter == 0) Castpoint(false, false);
            ++hit_counter;
            cast_serial = NextCastSerial();
            const int64_t shot_id = cast_serial;
            shoot_ability_projectile(*this, projectile, cell,
                                     [this, cell, shot_id](int64_t id) { HitCell(cell, id == -1 ? shot_id : id, 255); });
        });
        // "dont_orient" wins over "face_targets". The facing is settled now, from where the owner
        // stands before the first shot.
        step.face_direction = dont_orient    ? owner_facing()
                              : face_targets ? (owner ? owner->GetFacingTowards(cell) : current_action.plain.facing)
                                             : current_action.plain.facing;
        enqueue_owner_animation(owner, step);
    }
    queue_ranged_ending(*this);
}

}  // namespace brennic::abilities
