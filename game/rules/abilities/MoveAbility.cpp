/*
 * Walks or flies the owner to the target cell by queueing one move step per path cell, then a step
 * that ends the move and runs the castpoint. The route comes from path_from, which MovementPath
 * also uses, so a path that is asked for and the one that is walked follow the same rules. For a
 * trampling owner, each move is preceded by a step that renews the reserved cells, and the final
 * step clears them. The order of queueing is the order of play, so steps may not be swapped
 * freely.
 */
#include "game/rules/abilities/MoveAbility.h"

#include <cmath>

#include "game/rules/abilities/CastSteps.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DisplacementManager.h"

namespace brennic::abilities {

namespace {

// Gives -1, 0 or 1; an axis that has arrived yields 0 and stays put.
int32_t step_toward(int32_t from, int32_t to) { return (to > from) - (to < from); }

}  // namespace

MoveAbility::MoveAbility(Character* ability_owner, const RukObject& definition, Ability* parent)
    : Ability(ability_owner, definition, parent) {}

// Three ways to get a route: a single jump to the target, a straight walk that ignores obstacles,
// or the grid's pathfinder. Only the last checks the bounds, and it gives an empty path when
// either cell is off the board. A straight walk to the start cell is empty too.
std::vector<iVec2D> MoveAbility::path_from(iVec2D s, iVec2D t) {
    const RukObject& target = def("target");
    if (target.child("as_the_crow_flies").get_bool_or(false)) return {t};
    std::vector<iVec2D> path;
    if (target.child("straight_shot").get_bool_or(false)) {
        // No obstacle is looked at: what a step onto a blocked cell does is the move step's.
        iVec2D c = s;
        // Diagonal steps run until one axis is level, and the loops below cover the rest: (0,0) to
        // (5,2) goes (1,1), (2,2), then (3,2), (4,2), (5,2). Without diagonals x is finished
        // before y, so (0,0) to (2,1) goes (1,0), (2,0), (2,1).
        if (target.child("allow_diagonals").get_bool_or(false) && c.x != t.x) {
            while (true) {
                c = {c.x + step_toward(c.x, t.x), c.y + step_toward(c.y, t.y)};
                path.push_back(c);
                if (c.y == t.y || c.x == t.x) break;
            }
        }
        while (c.x != t.x) {
            c.x += step_toward(c.x, t.x);
            path.push_back(c);
        }
        while (c.y != t.y) {
            c.y += step_toward(c.y, t.y);
            path.push_back(c);
        }
        return path;
    }
    if (!grid || !owner || !grid->in_bounds(s) || !grid->in_bounds(t)) return path;
    const bool allies_too = target.child("trample_allies_too").get_bool_or(false);
    const bool trample_effect = target_info.has_trample_effect;
    // The owner carries these flags only for the search and they are set again after it, so no
    // return may be added in between.
    if (allies_too) owner->avoid_trampling_allies = false;
    if (trample_effect) owner->trample = true;
    // Leniency lengthens only the search: a range of 4 with a leniency of 2 looks for a path with
    // a limit of 6.
    const int32_t leniency = eval(target.child("bonus_pathing_leniency"), 0, true);
    path = grid->advanced_pathfind(owner, s, t, target_info.max_range + leniency,
                                   target_info.range_mode == RangeMode::water_move);
    if (allies_too) owner->avoid_trampling_allies = true;
    if (trample_effect) owner->trample = false;
    return path;
}

// The list starts with `from`, the form begin_dash_run expects, and holds nothing else when there
// is no route. The data is refreshed first because path_from reads target_info.
std::vector<iVec2D> MoveAbility::MovementPath(iVec2D from, iVec2D target, iVec2D) {
    RefreshIfStale();
    std::vector<iVec2D> out{from};
    for (iVec2D c : path_from(from, target)) out.push_back(c);
    return out;
}

// Gives the suffix for a directional animation. Facing (1,0), a step of (1,0) is "forward", (-1,0)
// "backward", (0,1) "left" and (0,-1) "right". Diagonal steps that are neither along nor against
// the facing, and any step with a zero facing, fall back to "forward".
std::string MoveAbility::direction_word(iVec2D d, iVec2D f) {
    if (d == f) return "forward";
    if (d == iVec2D{-f.x, -f.y}) return "backward";
    // Sideways words go by the step alone: +y and +x are "left", -y and -x "right", whichever
    // perpendicular facing the walker keeps.
    const bool sideways = !(f == iVec2D{0, 0}) && d.x * f.x + d.y * f.y == 0;
    if (sideways && (d == iVec2D{0, 1} || d == iVec2D{1, 0})) return "left";
    if (sideways && (d == iVec2D{0, -1} || d == iVec2D{-1, 0})) return "right";
    return "forward";
}

void MoveAbility::OnTrigger() {
    QueueEnableTempKnockbackImmune();
    const iVec2D start = owner_cell();
    const iVec2D target = current_action.plain.target;
    const iVec2D facing = current_action.plain.facing;
    const std::vector<iVec2D> path = path_from(start, target);
    if (path.empty()) {
        // Nowhere to go: the cast ends where it stands.
        cast_done = true;
        on_complete();
        return;
    }
    const RukObject& graphics = GetGraphics();
    const RukObject& target_block = def("target");
    const bool tramples = (owner && owner->HasTrample()) || target_info.has_trample_effect;
    const std::string animation = cast_text_or(graphics.child("animation"), "none");
    const bool dont_orient = graphics.child("dont_orient").get_bool_or(false);
    const bool directional = graphics.child("use_directional_animations").get_bool_or(false);
    const double speed = graphics.child("speed").get_number_or(1.0);
    const bool ignore_slow = graphics.child("ignore_slowtiles").get_bool_or(false);
    const RukObject& sync = graphics.child("sync_speed");
    const bool crow = target_block.child("as_the_crow_flies").get_bool_or(false);
    CombatAnimationQueue* queue = owner ? owner->combat_animation_queue : nullptr;

    if (graphics.contains("move_start_animation") && queue) {
        CombatAnimation s = CombatAnimationQueue::ConstructAnimation(
            cast_text_or(graphics.child("move_start_animation"), "movestart"), nullptr);
        s.ends_at_castpoint = true;
        if (!dont_orient) s.face_direction = facing;
        queue->Enqueue(s, false);
    }
    const int32_t n = static_cast<int32_t>(path.size());
    iVec2D previous = start;
    for (int32_t i = 0; i < n; ++i) {
        const iVec2D c = path[static_cast<size_t>(i)];
        if (tramples) {
            // Characters pushed aside by the trample must not land on cells the walk has still
            // to cross.
            Character* walker = owner;
            // Each step takes its own copy of the cells from i onward, including the one about to
            // be entered: a path of four reserves 4, 3, 2 and then 1. Clearing first frees the
            // cells already passed.
            std::vector<iVec2D> ahead(path.begin() + i, path.end());
            queue_owner_step(owner, [walker, ahead] {
                DisplacementManager* manager = displacement_manager_of(walker);
                if (!manager || !walker->grid_object) return;
                manager->clear_reserved();
                for (iVec2D at : ahead)
                    for (iVec2D cell : walker->grid_object->occupied_tiles(at)) manager->reserve(cell);
            }, true);
        }
        CombatAnimation step = CombatAnimationQueue::ConstructMove(c, nullptr);
        if (dont_orient) step.face_direction = facing;
        step.rate *= speed;
        if (animation != "none") {
            // The word is added to the name, so "walk" becomes "walkleft" for a step to the left.
            step.name = animation;
            if (directional) step.name += direction_word(cardinal_direction(c - previous), step.face_direction);
            step.animator_state = animator_state::kLoopName;
        }
        step.constant_speed = ignore_slow;
        // A synced rate replaces the one scaled by speed. With six cells, three per loop, 30
        // frames and a multiplier of 1, there are two loops and the rate is 60 * 6 / (30 * 2) = 6.
        // Zero frames or a zero multiplier would divide by zero, so they leave the rate as it was.
        if (sync.exists()) {
            const double frames = sync.get_number_or(0.0);
            const int32_t per_loop = std::max(1, graphics.child("max_tiles_single_loop").get_int_or(1));
            int32_t loops = (n + per_loop - 1) / per_loop;
            if (loops < 2) loops = 1;
            const double multiplier = owner ? owner->move_speed_multiplier : 1.0;
            if (frames > 0.0 && multiplier > 0.0) step.rate = 60.0 * n / (frames * loops * multiplier);
        }
        // The single step spans the whole distance, so its rate is divided by it: a flight of 3 by
        // 4 cells runs at a fifth. A target on the start cell has distance 0 and skips the
        // division.
        if (crow) {
            const double dx = target.x - start.x, dy = target.y - start.y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance > 0.0) step.rate /= distance;
        }
        // Without a queue the object is moved on the grid at once, cell by cell.
        if (queue) queue->Enqueue(step, false);
        else if (owner && owner->grid_object) owner->grid_object->Move(c, false, false);
        previous = c;
    }
    QueueDisableTempKnockbackImmune();
    // Queued behind the last move, so the castpoint finds the owner arrived. The reservations go
    // first, which opens the cells again before the castpoint and before characters under the
    // owner are settled elsewhere.
    queue_owner_step(owner, [this] {
        if (owner) owner->EndMove(true);
        if (DisplacementManager* manager = displacement_manager_of(owner)) manager->clear_reserved();
        Castpoint(true, false);
        settle_characters_off(owner);
    }, true);
    if (graphics.contains("move_end_animation") && queue)
        queue->QueueAnimation(cast_text_or(graphics.child("move_end_animation"), "moveend"), nullptr);
    // Completion is queued last, behind the optional end animation.
    QueueDisableSuperArmor();
    queue_cast_complete(*this);
}

}  // namespace brennic::abilities
