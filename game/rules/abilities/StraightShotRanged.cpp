/*
 * Turns a target and a facing into shots with end cells, lists the cells they cross, and fires
 * them in volleys. ShotPattern supplies steps and start offsets; ComputeShots finds the ends with
 * trace_ray for fans and single aimed rays, or with walk_shot in the direction modes. AreaTiles
 * runs the same two tracers to collect visited cells, so a change to one path must be matched in
 * the other. OnTrigger queues an animation whose callback computes the shots afresh, with
 * hit_counter carrying the volley number from one callback to the next.
 */
#include "game/rules/abilities/StraightShotRanged.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/CastSteps.h"
#include "game/rules/abilities/MeleeAttackAbility.h"
#include "game/rules/abilities/RangedAttackAbility.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "util/geometry/GridRayWalk.h"

namespace brennic::abilities {

namespace {

// A ray never walks further than this many cells, whatever the grid.
constexpr int32_t kMaxRaySteps = 100;

// Turns a point written for facing {1, 0} by quarter turns: (2, 1) becomes (-1, 2) for d {0, 1}
// and (1, -2) for d {0, -1}. Any other d, diagonals and zero included, clears ok and hands p back
// unturned, so ok must be tested before the result is used.
iVec2D turn_pattern_point(iVec2D p, iVec2D d, bool& ok) {
    ok = true;
    if (d == iVec2D{1, 0}) return p;
    if (d == iVec2D{0, 1}) return {-p.y, p.x};
    if (d == iVec2D{-1, 0}) return {-p.x, -p.y};
    if (d == iVec2D{0, -1}) return {p.y, -p.x};
    ok = false;
    return p;
}

}  // namespace

StraightShotRanged::StraightShotRanged(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {
    // Only a real Bool in the data can switch this off; a missing value or one of another type
    // leaves it true.
    const RukObject& v = def("target").child("low_gravity_boostable");
    low_gravity_boostable = v.type == RukObject::Type::Bool ? v.bool_value : true;
}

bool StraightShotRanged::shotgun() const { return def("target").child("shotgun_mode").get_bool_or(false); }

// In these modes a shot is walked in whole steps from the target cell instead of being aimed at
// it. Callers test shotgun() first, so a fan is traced as rays even when the mode is a direction.
bool StraightShotRanged::direction_mode() const {
    const TargetMode m = target_info.target_mode;
    return m == TargetMode::direction || m == TargetMode::direction8 || m == TargetMode::none;
}

// The shots leave here with end at kNoCell. Without a custom area the pattern is a single shot
// whose step is d itself.
std::vector<StraightShot> StraightShotRanged::ShotPattern(iVec2D d) {
    RefreshIfStale();
    std::vector<StraightShot> shots;
    const TargetInfo& t = target_info;
    if (t.aoe_mode != AOEMode::custom) {
        shots.push_back({d, {0, 0}, kNoCell});
        return shots;
    }
    auto rotate = [this](iVec2D p, iVec2D dir) { return owner ? owner->RotateOffsetByFacing(p, dir) : p; };
    if (shotgun()) {
        // Points and origins pair up by index, so the shorter list sets the count: 5 points with 3
        // origins give 3 shots. An empty origin list means no start offset, not no shots. For a
        // fan, step holds an offset of the aim point rather than a stride.
        const size_t n = t.custom_aoe_util.empty() ? t.custom_aoe.size() : std::min(t.custom_aoe.size(), t.custom_aoe_util.size());
        for (size_t i = 0; i < n; ++i)
            shots.push_back({rotate(t.custom_aoe[i], d), t.custom_aoe_util.empty() ? iVec2D{0, 0} : rotate(t.custom_aoe_util[i], d),
                             kNoCell});
        return shots;
    }
    // Points and origins switch to their mirrored lists together, which keeps the pairs by index
    // intact.
    const bool mirrored = owner && owner->art_flip < 0 && def("target").child("mirror_custom_aoe").get_bool_or(false);
    const std::vector<iVec2D>& points = mirrored ? t.custom_aoe_mirror : t.custom_aoe;
    const std::vector<iVec2D>& origins = mirrored ? t.custom_aoe_util_mirror : t.custom_aoe_util;
    const size_t n = origins.empty() ? points.size() : std::min(points.size(), origins.size());
    for (size_t i = 0; i < n; ++i) {
        bool ok = false;
        const iVec2D step = turn_pattern_point(points[i], d, ok);
        // A point that cannot be turned is dropped along with its origin, so the remaining pairs
        // still match.
        if (!ok) continue;
        shots.push_back({step, origins.empty() ? iVec2D{0, 0} : rotate(origins[i], d), kNoCell});
    }
    return shots;
}

iVec2D StraightShotRanged::trace_ray(Vec2D start, Vec2D aim, bool square_reach, std::vector<iVec2D>* visited) {
    const Vec2D dir{aim.x - start.x, aim.y - start.y};
    if ((dir.x == 0.0 && dir.y == 0.0) || !grid || !owner || !owner->grid_object) return kNoCell;
    const TacticsObject* self = owner->grid_object;
    const std::vector<iVec2D> footprint = self->occupied_tiles();
    GridRayWalk w(start, dir);
    // The start cell is not tested for occupants or reach, but it is the answer when the very
    // first step leaves the grid.
    iVec2D last_free = w.cell;
    for (int32_t i = 0; i < kMaxRaySteps; ++i) {
        w.step();
        const iVec2D c = w.cell;
        if (!grid->in_bounds(c)) return last_free;
        if (visited) visited->push_back(c);
        // The reach: square (the larger axis) to the nearest footprint cell for fans, a diamond
        // for a single ray.
        int32_t best = INT32_MAX, reach = INT32_MAX;
        // The nearest footprint cell is picked by Manhattan distance in both cases; only the
        // measure taken to it differs. With max_aoe 3 and a one-cell shooter at (0, 0), cell (2,
        // 2) measures 4 for a single ray and ends it, but 2 for a fan ray, which flies on.
        for (iVec2D f : footprint) {
            const int32_t m = manhattan(c, f);
            if (m < best) {
                best = m;
                reach = square_reach ? std::max(std::abs(c.x - f.x), std::abs(c.y - f.y)) : m;
            }
        }
        // Checked before the occupant, so a cell at full reach ends the ray whether it is free,
        // taken or the shooter's own.
        if (reach >= target_info.max_aoe) return c;
        Character* ch = grid->character_at(c, self->layer);
        if (!ch) {
            last_free = c;
            continue;
        }
        // The shooter does not block its own ray, but its cells do not become last_free either.
        if (ch == owner) continue;
        return c;
    }
    return kNoCell;
}

// Steps are counted from target plus the shot's origin, and that first cell itself is not visited:
// target (4, 4), step (1, 0) and max_aoe 3 walk (5, 4), (6, 4), (7, 4).
iVec2D StraightShotRanged::walk_shot(iVec2D target, const StraightShot& shot, std::vector<iVec2D>* visited) {
    const int32_t reach = target_info.max_aoe;
    if (reach < 1 || !grid || !owner || !owner->grid_object) return kNoCell;
    const bool pierce = target_info.upgrade_straight_shot_to_piercing;
    iVec2D previous = kNoCell;
    for (int32_t i = 1; i <= reach; ++i) {
        const iVec2D c{target.x + shot.origin.x + i * shot.step.x, target.y + shot.origin.y + i * shot.step.y};
        // Leaving the grid ends the shot on the last cell inside it; a shot that is outside at its
        // first step has no end.
        if (!grid->in_bounds(c)) return i > 1 ? previous : kNoCell;
        if (visited) visited->push_back(c);
        previous = c;
        Character* ch = grid->character_at(c, owner->grid_object->layer);
        // A piercing shot ignores characters here and runs to full reach or the grid's edge.
        if (pierce || !ch) {
            if (i == reach) return c;
            continue;
        }
        if (ch == owner) continue;
        return c;
    }
    // Reached only when the last cell within reach holds the shooter, which leaves the shot
    // without an end.
    return kNoCell;
}

std::vector<StraightShot> StraightShotRanged::ComputeShots(iVec2D target, iVec2D d) {
    std::vector<StraightShot> shots;
    if (target_info.upgrade_straight_shot_to_targeted) {
        // Targeted shots skip tracing: each area cell becomes the end of its own shot, whoever
        // stands between.
        for (iVec2D c : Ability::AreaTiles(target, d)) shots.push_back({{0, 0}, {0, 0}, c});
        return shots;
    }
    const TacticsObject* self = owner ? owner->grid_object : nullptr;
    if (!self) return shots;
    if (shotgun()) {
        // With custom origins a ray starts from the middle of the offset cell; without them it
        // starts from the shooter's display offset.
        const Vec2D centre = target_info.custom_aoe_util.empty() ? Vec2D{self->display_offset.x, self->display_offset.z}
                                                                  : Vec2D{0.5, 0.5};
        shots = ShotPattern(d);
        for (StraightShot& s : shots)
            s.end = trace_ray({self->cell.x + s.origin.x + centre.x, self->cell.y + s.origin.y + centre.y},
                              {target.x + s.step.x + 0.5, target.y + s.step.y + 0.5}, true, nullptr);
    } else if (direction_mode()) {
        shots = ShotPattern(d);
        for (StraightShot& s : shots) s.end = walk_shot(target, s, nullptr);
    } else {
        StraightShot s;
        s.end = trace_ray({self->cell.x + self->display_offset.x, self->cell.y + self->display_offset.z},
                          {target.x + 0.5, target.y + 0.5}, false, nullptr);
        shots.push_back(s);
    }
    // A shot without an end is overwritten by the last one, and i stays put so the moved shot is
    // tested too. This can reorder the list: ends {none, B, C} become {C, B}, and staggered
    // volleys pick by that order.
    for (size_t i = 0; i < shots.size();) {
        if (shots[i].end == kNoCell) {
            shots[i] = shots.back();
            shots.pop_back();
        } else {
            ++i;
        }
    }
    return shots;
}

// Cells are recorded as the tracers pass them, so even a line that finds no end contributes the
// cells it crossed.
std::vector<iVec2D> StraightShotRanged::AreaTiles(iVec2D target, iVec2D d) {
    if (target_info.upgrade_straight_shot_to_targeted) return Ability::AreaTiles(target, d);
    std::vector<iVec2D> out;
    const TacticsObject* self = owner ? owner->grid_object : nullptr;
    if (!self) return out;
    if (shotgun()) {
        const Vec2D centre = target_info.custom_aoe_util.empty() ? Vec2D{self->display_offset.x, self->display_offset.z}
                                                                  : Vec2D{0.5, 0.5};
        for (const StraightShot& s : ShotPattern(d))
            trace_ray({self->cell.x + s.origin.x + centre.x, self->cell.y + s.origin.y + centre.y},
                      {target.x + s.step.x + 0.5, target.y + s.step.y + 0.5}, true, &out);
        // Rays of one fan can cross the same cell, and all of them append to one list.
        sort_unique(out);
    } else if (direction_mode()) {
        for (const StraightShot& s : ShotPattern(d)) walk_shot(target, s, &out);
    } else {
        trace_ray({self->cell.x + self->display_offset.x, self->cell.y + self->display_offset.z},
                  {target.x + 0.5, target.y + 0.5}, false, &out);
    }
    return out;
}

std::function<void(int64_t)> StraightShotRanged::construct_on_projectile_hit_callback(iVec2D origin, iVec2D target,
                                                                                    iVec2D facing) {
    // Both callbacks hold a bare `this`, so they must not run once the ability is gone.
    if (!target_info.upgrade_straight_shot_to_boomerang)
        return [this, origin, target, facing](int64_t id) { HitCellFrom(origin, target, target, facing, id, 255); };
    return [this, origin, target, facing](int64_t id) {
        // A boomerang still on its way back through the cell strikes with the splash damage.
        bool returning = false;
        if (owner && owner->entity) {
            ComponentListRef<Projectile> all = owner->GetSceneComponents<Projectile>();
            for (uint32_t i = 0; i < all.size(); ++i) {
                const Projectile* p = all[i];
                returning = returning || (!p->destroyed && p->damage_id == id && p->boomerang &&
                                          p->entered_cell == target && p->target_cell == target);
            }
        }
        HitCellFrom(origin, target, target, facing, id, returning ? 1 : 0);
    };
}

void StraightShotRanged::OnTrigger() {
    const std::string projectile = ability_projectile_name(*this);
    const RukObject& g = GetGraphics();
    std::string animation = cast_text_or(g.child("animation"), "shoot");
    if (owner_has_primed_ability(owner)) animation = cast_text_or(g.child("primed_alt_animation"), animation);
    if (!animation_override.empty()) animation = animation_override;
    // Tested last, so with no targets allowed the empty animation takes precedence even over
    // animation_override; the choice made so far is its fallback.
    if (target_info.max_targets == 0) animation = cast_text_or(g.child("empty_animation"), animation);
    const bool stagger = def("target").child("stagger_multihit_targets").get_bool_or(false);
    const bool use_origins = g.child("use_origin_offsets").get_bool_or(true);
    hit_count = roll_hit_count(*this);
    auto volley = [this, projectile, stagger, use_origins] {
        // A refused volley fires nothing but still counts, so a staggered cast moves on to the
        // next shot.
        if (!HearHitHooks()) {
            ++hit_counter;
            return;
        }
        const std::vector<StraightShot> shots = ComputeShots(current_action.plain.target, current_action.plain.facing);
        // Holds the ends of all computed shots, even when stagger lets only one of them fly in
        // this volley.
        hit_cells.clear();
        for (const StraightShot& s : shots) hit_cells.push_back(s.end);
        Castpoint(false, true);
        if (hit_counter == 0) ApplySelfDamage();
        std::vector<StraightShot> fired;
        if (stagger) {
            // With 3 shots and 5 hits, volleys 0 to 2 fire one shot each and volleys 3 and 4 fire
            // none; without stagger each volley fires all 3.
            if (hit_counter < static_cast<int32_t>(shots.size())) fired.push_back(shots[static_cast<size_t>(hit_counter)]);
        } else {
            fired = shots;
        }
        if (target_info.max_targets == 0) {
            ApplyDamageFromKeyToSelf("empty_self_damage");
        } else {
            for (const StraightShot& s : fired) {
                const iVec2D end = s.end;
                // With no projectile to wait for, the hit lands within the volley itself.
                if (projectile == "None") {
                    HitCell(end, -1, 255);
                    continue;
                }
                const Vec2D offset = use_origins ? Vec2D{static_cast<double>(s.origin.x), static_cast<double>(s.origin.y)}
                                                 : Vec2D{0.0, 0.0};
                // A repeated cast fires before this projectile lands and takes a new cast id: the
                // hit keeps the id of the cast that fired it, or the two casts would strike as one.
                const int64_t fired_by = cast_serial;
                Projectile* p = shoot_ability_projectile(
                    *this, projectile, end, [this, end, fired_by](int64_t id) { HitCell(end, id == -1 ? fired_by : id, 255); },
                    offset);
                if (!p) continue;
                p->hit_facing = current_action.plain.facing;
                // The arc grows with the distance and is capped: a path of 4 gives 1.5, and from
                // 8.5 on the height stays at 3.
                if (target_info.upgrade_straight_shot_to_targeted) p->lob_height = std::min(p->path_length / 3.0 + 1.0 / 6.0, 3.0);
                if (target_info.upgrade_straight_shot_to_piercing) p->piercing = 1;
                if (target_info.upgrade_straight_shot_to_boomerang) p->boomerang = 1;
            }
        }
        ++hit_counter;
    };
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation(animation, volley);
    // The animation calls volley once per rolled hit, matching the plain loop used when there is
    // no queue.
    step.callback_count = hit_count;
    step.face_direction = g.child("dont_orient").get_bool_or(false) ? owner_facing() : current_action.plain.facing;
    // A cast to be repeated at once does not wait for its projectiles: the repeat fires while they
    // fly, and the completed cast hands over to it straight away.
    const bool again = cast_again_pending;
    if (owner && owner->combat_animation_queue) {
        owner->combat_animation_queue->Enqueue(step, false);
        QueueDisableSuperArmor();
        if (!again) {
            owner->combat_animation_queue->QueueWaitForEffects();
            owner->combat_animation_queue->QueueWaitUntil([handle = PooledHandle<Character>(owner)] {
                return !owner_projectiles_in_flight(handle.get());
            });
        }
    } else {
        for (int32_t i = 0; i < hit_count; ++i) volley();
    }
    // Queued after the waits above, so an unrepeated cast completes only once its projectiles are
    // down.
    queue_cast_complete(*this);
    // Must follow the completion step. The handle is resolved when the callback runs, so a shooter
    // that is gone by then is skipped.
    if (again && owner && owner->combat_animation_queue)
        owner->combat_animation_queue->QueueCallback([handle = PooledHandle<Character>(owner)] {
            if (Character* c = handle.get()) c->FinishCast(true);
        }, true);
}

}  // namespace brennic::abilities
