/*
 * Plays one character's queued battle steps in order, moving its picture, its grid object and its
 * animator together. The queue takes a waiting step from the front, starts it with begin and feeds
 * it frame time through update; a step hands back the time it didn't use, which goes to the next
 * one. A step's callback is held by the queue while the step runs, and is called at castpoints or
 * when the step ends. The animator merely marks a step done, and the queue's own advance finishes
 * it.
 */
#include "game/rules/characters/CombatAnimationQueue.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

namespace {

// Steps run the same with or without a director: without one, the view calls go to the headless
// view instead of being skipped.
CharacterView& queue_view_of(const Character& c) {
    return c.director ? character_view(*c.director) : character_view_headless();
}

// The factor isn't clamped here, so a value above 1 would overshoot b. Callers that could pass 1
// either clamp first or set the exact end position when the step finishes.
Vec3D lerp(const Vec3D& a, const Vec3D& b, double e) {
    return {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e, a.z + (b.z - a.z) * e};
}

void end_move(Character& c) {
    if (c.director) battle_services(*c.director).end_move(c);
}

// Does nothing for a character without a grid object, so picture-only characters can run the same
// steps.
void move_grid_object(Character& c, iVec2D to, bool silent) {
    if (c.grid_object) c.grid_object->Move(to, silent, false);
}

// The flight steps still carry a corpse's picture along, but ask this first so that it doesn't get
// their rise, fall or landing animations.
bool is_corpse(const Character& c) { return c.dead; }

}  // namespace

// --- One step ----------------------------------------------------------------------------------

void CombatAnimation::turn_toward_target() {
    // Sets the facing from the grid cell, not from the picture. When no direction leads to the
    // target, the facing stays as it was.
    Character* c = character();
    if (!c || !c->grid_object) return;
    const iVec2D delta = target_cell - c->grid_object->cell;
    const CellList dirs = directions_towards(delta);
    if (dirs.empty()) return;
    if (dirs.size() < 2) {
        c->facing = dirs.front();
        return;
    }
    // Several directions can fit a slanting way. If the character already faces one of them it
    // keeps it, which spares a needless turn; otherwise cardinal_direction picks one.
    if (std::find(dirs.begin(), dirs.end(), c->facing) != dirs.end()) return;
    c->facing = cardinal_direction(delta);
}

// Called on every frame of an arc to match the animation to the flight. A step named "leap" looks
// for "leap_up" while rising and "leap_down" while falling, and falls back to plain "leap" where
// one is missing. Without a name the general states are used, in their hit form for a hit
// reaction.
void CombatAnimation::arc_states(Character& c, bool rising) {
    CharacterView& v = queue_view_of(c);
    if (!name.empty()) {
        if (rising) {
            const std::string up = name + "_up";
            v.set_state(c, animator_state::kNamedRise, v.has_animation(c, up) ? up : name);
            return;
        }
        // The turn from rise to fall is played only while the "_up" animation is still the current
        // one, so it bridges the two once the flight passes its top.
        if (v.current_animation(c) == name + "_up") {
            const std::string turn = name + "_up2down";
            if (v.has_animation(c, turn)) v.play(c, turn, {});
        }
        const std::string down = name + "_down";
        v.set_state(c, animator_state::kNamedFall, v.has_animation(c, down) ? down : name);
        return;
    }
    if (rising)
        v.set_state(c, hit_reaction ? animator_state::kHitRise : animator_state::kRise);
    else
        v.set_state(c, hit_reaction ? animator_state::kHitFall : animator_state::kFall);
}

// Adds this frame's time to the step's total wait and ends the step once that total passes the
// limit, so that an animation or condition that never finishes can't block the queue for good. The
// total belongs to the step and isn't reset between frames.
bool CombatAnimation::waited_too_long(double t, const char* what) {
    waited += t;
    if (waited <= CombatAnimationQueue::kMaxWaitSeconds) return false;
    const Character* c = character();
    Logger::warning(std::string("a combat animation step gave up waiting for ") + what + (name.empty() ? "" : " \"" + name + "\"") +
                        (c ? " of character \"" + c->name + "\"" : ""),
                    "auto");
    done = true;
    return true;
}

// Runs once as the step becomes current, after the queue has filled in owner and queue. It may set
// done at once, and StartNext then finishes the step without an update.
void CombatAnimation::begin() {
    Character* c = character();
    if (!c) {
        done = true;
        return;
    }
    CharacterView& v = queue_view_of(*c);
    // The name is read through the pointer only now, so a name settled after queueing is still
    // picked up. What it points to has to live until the step begins.
    if (name_source && name_source != &name) name = *name_source;
    // kLoopName is not sent to the view as such: it becomes state -1 together with the name. A
    // plain -1 leaves the view's state alone.
    if (animator_state == animator_state::kLoopName)
        v.set_state(*c, -1, name);
    else if (animator_state != -1)
        v.set_state(*c, animator_state);
    // A zero direction and kNoCell both mean that no facing was asked for. When both are given the
    // cell wins, as it is applied last.
    if (!(face_direction == iVec2D{0, 0})) c->facing = face_direction;
    if (!(face_cell == kNoCell)) c->FaceTowardCell(face_cell);

    // Plays the step's animation with a completion that marks this step done. It returns false
    // only when the view refuses the animation; a step without a queue plays nothing and counts as
    // a success.
    const auto play_ending = [&] {
        if (queue && !v.play(*c, name, queue->ending_completion())) {
            Logger::warning("character \"" + c->name + "\" has no animation \"" + name + "\"; its step ends at once",
                            "auto");
            return false;
        }
        return true;
    };
    TacticsObject* o = c->grid_object;
    switch (kind) {
    case Animation:
        // A missing animation ends this kind at once, since there is nothing else to wait for. The
        // moving kinds below ignore the result, because their progress still carries them to the
        // target.
        if (!play_ending()) done = true;
        break;
    case Move:
        // The origin is taken at the start and not at queueing, because earlier steps may have
        // moved the object in the meantime.
        if (o) origin_cell = o->cell;
        if (face_direction == iVec2D{0, 0}) turn_toward_target();
        break;
    case Arc:
        c->display_position = start_position;
        // A nearly flat arc, such as one of height 0.2, slides without a jump animation.
        if (magnitude <= 0.25 || is_corpse(*c)) break;
        if (hit_reaction) v.play(*c, "hit_jump", {});
        if (!name.empty()) {
            const std::string up = name + "_up";
            v.set_state(*c, animator_state::kNamedRise, v.has_animation(*c, up) ? up : name);
        } else {
            v.set_state(*c, hit_reaction ? animator_state::kHitRise : animator_state::kRise);
        }
        break;
    case AnimatedMove:
        c->display_position = start_position;
        play_ending();
        break;
    case AnimatedWalk:
        if (o) origin_cell = o->cell;
        turn_toward_target();
        play_ending();
        break;
    case FlyOff:
        // The flight begins where the picture is now. The object leaves the board silently at
        // takeoff, so its cell is free during the flight, while the move that isn't silent waits
        // for the end in update.
        start_position = c->display_position;
        if (!is_corpse(*c)) {
            if (hit_reaction) v.play(*c, "hit_jump", {});
            v.set_state(*c, hit_reaction ? animator_state::kHitRise : animator_state::kRise);
        }
        move_grid_object(*c, kOffMapCell, true);
        break;
    case DropIn:
        if (!is_corpse(*c)) v.set_state(*c, hit_reaction ? animator_state::kHitFall : animator_state::kFall);
        c->display_position = c->cell_display_position(target_cell);
        // The picture starts 20 units above the target cell, the same height that update gives at
        // progress 0.
        c->display_position.y += 20.0;
        break;
    case LeapOff:
        c->display_position = start_position;
        break;
    case FallToDeath:
        c->display_position = start_position;
        // Here magnitude is no arc height: it keeps the scale from before the fall, because
        // display_scale itself is overwritten each frame.
        magnitude = c->display_scale;
        break;
    case Callback:
        // The callback is not called here; end_current does that once StartNext sees the step
        // done.
        done = true;
        break;
    default:
        break;
    }
}

// Advances the step by t seconds and returns what is left over for the next step; 0 means the
// frame is used up. With rate 2, a progress of 1.1 hands back 0.1 / 2 = 0.05 seconds, so a run of
// moves doesn't lose time at the joins.
double CombatAnimation::update(double t) {
    if (done) return t;
    Character* c = character();
    if (!c) {
        // Its character is gone: nothing left to show or to move.
        done = true;
        return t;
    }
    CharacterView& v = queue_view_of(*c);
    // State and facing are set again each frame, so they hold even if something else changed them
    // while the step runs.
    if (animator_state >= 0)
        v.set_state(*c, animator_state);
    else if (animator_state == animator_state::kLoopName)
        v.set_state(*c, -1, name);
    if (!(face_direction == iVec2D{0, 0})) c->facing = face_direction;
    if (!(face_cell == kNoCell)) c->FaceTowardCell(face_cell);

    TacticsObject* o = c->grid_object;
    switch (kind) {
    case Empty:
        done = true;
        return 0.0;
    case Animation:
        // A second way to finish beside the completion from play_ending: an animator with nothing
        // playing also ends the step.
        if (!v.animating(*c)) {
            done = true;
            return 0.0;
        }
        waited_too_long(t, "its animation");
        return 0.0;
    case WaitForAnimation:
        // When nothing is playing this costs no time and the whole frame passes on, unlike
        // Animation, which uses up the frame it ends in.
        if (!v.animating(*c)) {
            done = true;
            return t;
        }
        waited_too_long(t, "an animation");
        return 0.0;
    case Move: {
        // Progress doesn't start until the turn is finished, so the picture doesn't slide while
        // the character is still turning.
        if (v.turning(*c)) return waited_too_long(t, "a turn") ? t : 0.0;
        int32_t cost = 0;
        if (o && o->grid) {
            // The object changes cell once the picture is past the middle. The test sees the
            // progress from before this frame, so one long frame can jump over it; the check at
            // the end of the step then makes the move.
            if (progress > 0.5 && !no_grid_move && !(o->cell == target_cell)) o->Move(target_cell, false, false);
            const CellCost cc = o->grid->footprint_cost(o, progress <= 0.5 ? o->cell : target_cell);
            cost = cc.enter + cc.leave;
        }
        // A cost of 2 gives normal speed, 4 gives half and 0 or 1 gives double. At the rate from
        // ConstructMove that is 0.3, 0.6 and 0.15 seconds for the cell. The cost is that of the
        // old cell in the first half and of the target in the second.
        const double factor = constant_speed ? 1.0 : 2.0 / std::max(cost, 1);
        progress += t * rate * factor;
        const double f = std::min(progress, 1.0);
        Vec3D from = c->cell_display_position(origin_cell);
        Vec3D to = c->cell_display_position(target_cell);
        c->display_position = lerp(from, to, f);
        // Height follows the grid object's own offset and not the line between the two cells.
        if (o) c->display_position.y = o->display_offset.y;
        // The test is strict, so the time handed back is above zero; a step that lands exactly on
        // 1.0 finishes in the next frame.
        if (progress > 1.0) {
            done = true;
            if (!no_grid_move && o && !(o->cell == target_cell)) o->Move(target_cell, false, false);
            return (progress - 1.0) / rate;
        }
        return 0.0;
    }
    case Arc: {
        progress += t * rate;
        double f = std::min(progress, 1.0);
        double h = 0.0;
        bool rising = false;
        // A custom shape may bend the progress along the ground as well as the height. Without one
        // the path is a parabola that is 0 at both ends and 1 in the middle: at f = 0.25 the
        // height is 1 - 0.25 = 0.75, times magnitude.
        if (arc) {
            const ArcShape s = arc(f);
            f = s.progress;
            h = s.height;
            rising = s.rising;
        } else {
            rising = f < 0.5;
            h = 4.0 * f - 4.0 * f * f;
        }
        const Vec3D target = c->cell_display_position(target_cell);
        c->display_position = lerp(start_position, target, f);
        c->display_position.y += h * magnitude;
        // A flat arc that starts above the floor counts as high too, so it also gets the fall and
        // the landing sound.
        const bool high = magnitude > 0.25 || start_position.y > 0.25;
        if ((high || !name.empty()) && !is_corpse(*c)) arc_states(*c, rising);
        if (progress > 1.0) {
            done = true;
            // Set exactly, since a custom shape need not end on the target.
            c->display_position = target;
            if (high) {
                if (!is_corpse(*c)) {
                    v.set_state(*c, animator_state::kNormal);
                    if (hit_reaction)
                        v.play(*c, "hit_land", {});
                    else if (play_land)
                        v.play(*c, "land", {});
                }
                v.play_sound(*c, "HitGround");
            }
            if (!no_grid_move && o) {
                // An object already on the target is first taken off silently, so that the landing
                // below is a real change of cell.
                if (o->cell == target_cell) o->Move(kOffMapCell, true, false);
                if (leave_board) {
                    o->Move(kOffMapCell, false, false);
                } else {
                    o->Move(target_cell, false, false);
                    c->off_board_return_cell = kOffMapCell;
                }
                if (!skip_end_move) end_move(*c);
            }
            return (progress - 1.0) / rate;
        }
        return 0.0;
    }
    case AnimatedMove:
        progress += t * rate;
        // A step may start with negative progress: the picture then waits at its start until
        // progress passes 0.
        if (progress > 0.0) c->display_position = lerp(start_position, c->cell_display_position(target_cell), std::min(progress, 1.0));
        // This turns the step into an Animation step, which lasts until the animation ends; the
        // move itself doesn't set done.
        if (progress > 1.0) CompleteAnimatedMove();
        return 0.0;
    case AnimatedWalk: {
        progress += t * rate;
        const double f = std::min(progress, 1.0);
        const Vec3D from = c->cell_display_position(origin_cell);
        const Vec3D to = c->cell_display_position(target_cell);
        c->display_position = lerp(from, to, f);
        // The object steps through the cells on the way instead of jumping at the end. From x = 2
        // to x = 5, f = 0.4 gives 3.2 and so cell 3, and f = 0.5 gives 3.5, which rounds to cell
        // 4.
        const iVec2D nearest{static_cast<int32_t>(std::lround(origin_cell.x + (target_cell.x - origin_cell.x) * f)),
                             static_cast<int32_t>(std::lround(origin_cell.y + (target_cell.y - origin_cell.y) * f))};
        if (o && !(o->cell == nearest)) o->Move(nearest, false, false);
        if (progress > 1.0) {
            if (o && !(o->cell == target_cell)) o->Move(target_cell, false, false);
            // The walk has arrived but its animation may still run, so the same step goes on as a
            // wait for it.
            kind = WaitForAnimation;
        }
        return 0.0;
    }
    case FlyOff:
        progress += t * rate;
        // For this kind end_position is a direction, not a place: {1, 0, 0} puts the picture 10
        // units along x at progress 0.5 and about 20 at the end.
        c->display_position = {start_position.x + end_position.x * 20.0 * progress,
                               start_position.y + end_position.y * 20.0 * progress,
                               start_position.z + end_position.z * 20.0 * progress};
        if (!is_corpse(*c)) v.set_state(*c, hit_reaction ? animator_state::kHitRise : animator_state::kRise);
        if (progress > 1.0) {
            done = true;
            // This far corner stands for a picture that is nowhere. start compares x with exactly
            // -4000 and FireProjectile tests for below -1000, so a changed value has to suit both.
            c->display_position = {-4000.0, 0.0, -4000.0};
            if (!no_grid_move) {
                move_grid_object(*c, kOffMapCell, false);
                end_move(*c);
            }
            return (progress - 1.0) / rate;
        }
        return 0.0;
    case DropIn:
        progress += t * rate;
        c->display_position.y = 20.0 * (1.0 - progress);
        if (!is_corpse(*c)) v.set_state(*c, hit_reaction ? animator_state::kHitFall : animator_state::kFall);
        if (c->display_position.y < 0.0 || progress > 1.0) {
            done = true;
            c->display_position.y = 0.0;
            if (hit_reaction && !is_corpse(*c)) v.play(*c, "hit_land", {});
            v.play_sound(*c, "HitGround");
            move_grid_object(*c, target_cell, false);
            end_move(*c);
            c->display_position = c->cell_display_position(target_cell);
            return (progress - 1.0) / rate;
        }
        return 0.0;
    case LeapOff: {
        const double before = progress;
        progress += t * rate;
        // Comparing the progress before and after the frame plays the jump once, in the frame that
        // crosses 0.25.
        if (before <= 0.25 && progress > 0.25 && hit_reaction && !is_corpse(*c)) v.play(*c, "hit_jump", {});
        if (progress > 0.25) {
            // The factor 16/9 is 1 / 0.75², so b runs from 0 at progress 0.25 to 1 at progress 1.
            // At 0.625 it is 0.375² * 16/9 = 0.25: the leap starts slowly and speeds up.
            const double b = (progress - 0.25) * (progress - 0.25) * (16.0 / 9.0);
            c->display_position = lerp(start_position, end_position, b);
            if (!is_corpse(*c)) v.set_state(*c, hit_reaction ? animator_state::kHitRise : animator_state::kRise);
        } else {
            // Before the leap the picture trembles across x and z in opposite directions. The
            // swing grows with progress and stays within 0.025 units in this first quarter.
            const double s = std::sin(progress * 80.0 * M_PI) * 0.1 * progress;
            c->display_position = {start_position.x + s, start_position.y, start_position.z - s};
        }
        if (progress > 1.0) {
            done = true;
            c->display_position = end_position;
            // A flight into a mouth shows only: the swallow took the grid object off already, and
            // a spit that came first has put it back on the board.
            if (!no_grid_move) move_grid_object(*c, kOffMapCell, false);
            end_move(*c);
            return (progress - 1.0) / rate;
        }
        return 0.0;
    }
    case FallToDeath: {
        progress += t * rate;
        // One squared value drives place, size and darkness together. At progress 0.5 it is 0.25,
        // so the picture is a quarter of the way, at three quarters of its old scale and a quarter
        // dark. Negative progress holds it at the start.
        const double b = progress < 0.0 ? 0.0 : std::min(progress * progress, 1.0);
        c->display_position = lerp(start_position, end_position, b);
        c->display_scale = magnitude * (1.0 - b);
        c->display_darkness = b;
        if (progress > 1.0) {
            done = true;
            c->display_position = end_position;
            // The object is off the board and the flag is set before FallOut runs, so FallOut
            // already finds the character gone from the grid.
            move_grid_object(*c, kOffMapCell, false);
            c->fallen_out = true;
            c->FallOut();
            return (progress - 1.0) / rate;
        }
        return 0.0;
    }
    case Delay:
        progress += t * rate;
        if (progress > delay) {
            done = true;
            return (progress - delay) / rate;
        }
        return 0.0;
    case WaitForEffects:
        // Effects in the view, detached effects of the grid object and callback delays of the
        // character can each hold the step. The last two are looked up in the scene and don't
        // count without one.
        if (v.effects_hold(*c) ||
            (c->scene && (detached_effects_hold_owner(*c->scene, c->grid_object) || callback_delays_hold(*c->scene, c))))
            return waited_too_long(t, "its effects") ? t : 0.0;
        done = true;
        return t;
    case WaitUntil:
        // An empty condition counts as met, so such a step ends at once and passes its time on.
        if (!until || until()) {
            done = true;
            return t;
        }
        return waited_too_long(t, "a condition") ? t : 0.0;
    default:
        done = true;
        return t;
    }
}

// Lands the move and may be reached from update or earlier from a castpoint. Changing the kind at
// the end makes a second call do nothing, so the grid move isn't made twice.
void CombatAnimation::CompleteAnimatedMove() {
    if (kind != AnimatedMove) return;
    Character* c = character();
    if (!c) return;
    c->display_position = c->cell_display_position(target_cell);
    if (!no_grid_move) {
        if (leave_board) {
            move_grid_object(*c, kOffMapCell, false);
            if (!skip_end_move) end_move(*c);
        } else {
            // Off silently and then on, as in Arc, so the landing is a change of cell even when
            // the object already stood there.
            move_grid_object(*c, kOffMapCell, true);
            move_grid_object(*c, target_cell, false);
            c->off_board_return_cell = kOffMapCell;
            // A walk-like landing: the tiles have had their say through the move itself.
            if (c->director) battle_services(*c->director).end_move(*c);
        }
    }
    no_grid_move = true;
    kind = Animation;
}

// --- The queue ---------------------------------------------------------------------------------

CombatAnimation CombatAnimationQueue::ConstructMove(iVec2D target, std::function<void()> callback) {
    CombatAnimation a;
    a.kind = CombatAnimation::Move;
    a.target_cell = target;
    a.animator_state = animator_state::kWalk;
    // One cell takes 0.3 seconds at normal cost; update scales this by the terrain unless
    // constant_speed is set.
    a.rate = 10.0 / 3.0;
    a.callback = std::move(callback);
    return a;
}

CombatAnimation CombatAnimationQueue::ConstructAnimation(std::string name, std::function<void()> callback) {
    CombatAnimation a;
    a.kind = CombatAnimation::Animation;
    a.name = std::move(name);
    a.callback = std::move(callback);
    return a;
}

CombatAnimation CombatAnimationQueue::ConstructShootProjectile(Ability* ability, std::string animation, std::string projectile,
                                                              iVec2D target, const RukObject& params,
                                                              std::function<void(int64_t)> on_hit, std::function<void()> on_launch) {
    // By handle: the step may outlive a queue whose character is destroyed while it waits.
    PooledHandle<CombatAnimationQueue> self(this);
    // Only the address of params is kept, and the same goes for ability: both have to live until
    // the step's callback fires, which can be many frames later.
    const RukObject* p = &params;
    return ConstructAnimation(std::move(animation), [self, ability, projectile = std::move(projectile), target, p,
                                                     on_hit = std::move(on_hit), on_launch = std::move(on_launch)] {
        // Launch is reported before the queue is looked up, so it is called even when the queue is
        // gone and no projectile follows.
        if (on_launch) on_launch();
        if (CombatAnimationQueue* q = self.get()) q->FireProjectile(ability, projectile, target, *p, on_hit);
    });
}

CombatAnimation CombatAnimationQueue::ConstructSpawnParticle(std::string animation, std::string particle, int32_t, iVec2D target,
                                                            double, const RukObject& params, std::function<void(int64_t)> on_hit) {
    PooledHandle<CombatAnimationQueue> self(this);
    const RukObject* p = &params;
    return ConstructAnimation(std::move(animation), [self, particle = std::move(particle), target, p, on_hit = std::move(on_hit)] {
        if (CombatAnimationQueue* q = self.get()) q->SpawnParticle(particle, -1, target, 0.0, 1.0, *p, on_hit);
    });
}

void CombatAnimationQueue::FireProjectile(Ability* ability, const std::string& projectile, iVec2D target,
                                          const RukObject& params, std::function<void(int64_t)> on_hit) {
    // Giving up here is silent: on_hit is not called, so a caller that counts on it gets no
    // answer.
    if (!owner || !scene || scene->shutting_down || !director) return;
    const Vec3D launch = character_view(*director).projectile_origin(*owner);
    // The ground plane of the picture is x and z, as y is height; z becomes the second ground
    // coordinate.
    Vec2D ground{owner->display_position.x, owner->display_position.z};
    // An owner whose picture was never placed shoots from its cell.
    if (owner->display_position.x < -1000.0 && owner->display_position.z < -1000.0 && owner->grid_object) {
        const TacticsObject* o = owner->grid_object;
        ground = {o->cell.x + o->display_offset.x, o->cell.y + o->display_offset.z};
    }
    Projectile* shot = scene->AddComponent<Projectile>(scene->create_entity());
    if (!shot) return;
    shot->source = owner->grid_object;
    shot->init(ability, projectile, ground, target, params, launch, std::move(on_hit));
}

SpellParticle* CombatAnimationQueue::SpawnParticle(const std::string& particle, int32_t palette, iVec2D target, double delay,
                                                   double x_multiplier, const RukObject& params,
                                                   std::function<void(int64_t)> on_hit) {
    if (!owner || !scene || scene->shutting_down) return nullptr;
    SpellParticle* made = scene->AddComponent<SpellParticle>(scene->create_entity());
    if (!made) return nullptr;
    made->source = owner->grid_object;
    // A multiplier of 0 is taken as not given and becomes 1, since 0 would leave the particle
    // without width.
    made->mirror_x = x_multiplier == 0.0 ? 1.0 : x_multiplier;
    // init may already destroy the particle, so afterwards the raw pointer can't be relied on. The
    // handle and the destroyed flag decide whether the caller gets it or null.
    const PooledHandle<SpellParticle> kept(made);
    made->init(particle, palette, target, delay, params, std::move(on_hit));
    SpellParticle* live = kept.get();
    return live && !live->destroyed ? live : nullptr;
}

CombatAnimation CombatAnimationQueue::ConstructWaitForAnimation(std::function<void()> callback) {
    CombatAnimation a;
    a.kind = CombatAnimation::WaitForAnimation;
    a.callback = std::move(callback);
    return a;
}

CombatAnimation CombatAnimationQueue::ConstructCallback(std::function<void()> callback, bool cancelable) {
    CombatAnimation a;
    a.kind = CombatAnimation::Callback;
    a.callback = std::move(callback);
    a.cancelable = cancelable;
    return a;
}

CombatAnimation CombatAnimationQueue::ConstructDelay(double seconds, std::function<void()> callback) {
    CombatAnimation a;
    a.kind = CombatAnimation::Delay;
    a.delay = seconds;
    a.callback = std::move(callback);
    return a;
}

CombatAnimation CombatAnimationQueue::ConstructWaitUntil(std::function<bool()> condition) {
    CombatAnimation a;
    a.kind = CombatAnimation::WaitUntil;
    a.until = std::move(condition);
    return a;
}

void CombatAnimationQueue::QueueAnimation(std::string name, std::function<void()> callback) {
    Enqueue(ConstructAnimation(std::move(name), std::move(callback)), false);
}
void CombatAnimationQueue::QueueWaitForAnimation(std::function<void()> callback) {
    Enqueue(ConstructWaitForAnimation(std::move(callback)), false);
}
void CombatAnimationQueue::QueueCallback(std::function<void()> callback, bool cancelable) {
    Enqueue(ConstructCallback(std::move(callback), cancelable), false);
}
void CombatAnimationQueue::QueueDelay(double seconds, std::function<void()> callback) {
    Enqueue(ConstructDelay(seconds, std::move(callback)), false);
}
void CombatAnimationQueue::QueueWaitForEffects() {
    CombatAnimation a;
    a.kind = CombatAnimation::WaitForEffects;
    // The wait survives CancelQueued(false), so what stands behind it doesn't run ahead of effects
    // still showing.
    a.cancelable = false;
    Enqueue(a, false);
}
void CombatAnimationQueue::QueueWaitUntil(std::function<bool()> condition) {
    Enqueue(ConstructWaitUntil(std::move(condition)), false);
}
void CombatAnimationQueue::QueueAnimationFront(std::string name, std::function<void()> callback) {
    Enqueue(ConstructAnimation(std::move(name), std::move(callback)), true);
}
void CombatAnimationQueue::QueueWaitForAnimationFront(std::function<void()> callback) {
    Enqueue(ConstructWaitForAnimation(std::move(callback)), true);
}
void CombatAnimationQueue::QueueCallbackFront(std::function<void()> callback, bool cancelable) {
    Enqueue(ConstructCallback(std::move(callback), cancelable), true);
}
void CombatAnimationQueue::QueueDelayFront(double seconds, std::function<void()> callback) {
    Enqueue(ConstructDelay(seconds, std::move(callback)), true);
}
void CombatAnimationQueue::QueueWaitUntilFront(std::function<bool()> condition) {
    Enqueue(ConstructWaitUntil(std::move(condition)), true);
}

// The front means before the waiting steps, not before the running one, which has already left the
// list. Two front calls in a row therefore run in reverse order: A then B plays B first.
void CombatAnimationQueue::Enqueue(const CombatAnimation& step, bool front) {
    if (front)
        steps.push_front(step);
    else
        steps.push_back(step);
}

// Drops waiting steps without calling their callbacks and returns how many went. The running step
// is untouched; with all false, steps marked not cancelable stay in their order.
int CombatAnimationQueue::CancelQueued(bool all) {
    int removed = 0;
    for (auto it = steps.begin(); it != steps.end();) {
        if (all || it->cancelable) {
            it = steps.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

bool CombatAnimationQueue::animator_busy() const {
    if (!owner) return false;
    const CharacterView& v = queue_view_of(*owner);
    if (!v.animating(*owner)) return false;
    const std::string now = v.current_animation(*owner);
    // An idle animation is playing too, but doesn't count as work; otherwise a standing character
    // would be busy for good.
    return std::find(idle_animations.begin(), idle_animations.end(), now) == idle_animations.end();
}

bool CombatAnimationQueue::IsBusy() const {
    if (busy_frames > 0 || running() || !steps.empty()) return true;
    if (animator_busy()) return true;
    return owner && queue_view_of(*owner).has_pending_change(*owner);
}

void CombatAnimationQueue::start() {
    if (!owner && entity) owner = entity->GetComponent<Character>();
    // A character not placed by a step yet stands on its cell.
    if (owner && owner->grid_object && owner->display_position.x == -4000.0 && owner->grid_object->grid &&
        owner->grid_object->grid->in_bounds(owner->grid_object->cell))
        owner->display_position = owner->cell_display_position(owner->grid_object->cell);
}

// The serial ties the completion to the step that asked for it, so an animation that ends late
// can't finish the step after it. The handle covers a queue destroyed in the meantime.
std::function<void()> CombatAnimationQueue::ending_completion() {
    return [self = PooledHandle<CombatAnimationQueue>(this), serial = step_serial] {
        CombatAnimationQueue* q = self.get();
        // Only marks the step: the queue's own update finishes it, so the game's work never runs
        // inside the animator.
        if (q && q->step_serial == serial && q->running()) q->current.done = true;
    };
}

// Each castpoint uses up one of the step's callback calls, and end_current makes those still left.
// With a count of 3 and two castpoints, the callback runs twice here and once at the end.
void CombatAnimationQueue::consume_castpoints() {
    while (pending_castpoints > 0) {
        --pending_castpoints;
        // The landing comes before the callback, so the callback already finds the character on
        // its target cell.
        if (current.kind == CombatAnimation::AnimatedMove && !current.no_grid_move) current.CompleteAnimatedMove();
        --current.callback_count;
        if (active_callback) {
            // A copy: the callback may queue steps or clear the queue's own.
            std::function<void()> cb = active_callback;
            cb();
        }
        if (current.callback_count > 0) continue;
        // With the count used up the callback is dropped, so further castpoints and the step's end
        // don't call it again.
        active_callback = nullptr;
        if (running() && current.ends_at_castpoint) {
            current.done = true;
            // The step ends ahead of its animation, so the completion given to the view is no
            // longer wanted.
            if (owner) queue_view_of(*owner).drop_completion(*owner);
        }
    }
}

void CombatAnimationQueue::StartNext() {
    while (!running() && !steps.empty()) {
        current = std::move(steps.front());
        steps.pop_front();
        // Owner and queue have to be set before begin, which reads both.
        current.owner = PooledHandle<Character>(owner);
        current.queue = this;
        active_callback = std::move(current.callback);
        current.callback = nullptr;
        // Raised before begin, because begin may create a completion that stores this serial.
        ++step_serial;
        current.begin();
        if (!current.done) return;
        // A run of steps that end as they begin (callbacks) runs in one go.
        end_current();
    }
}

void CombatAnimationQueue::end_current() {
    // Count and callback are taken out first, so that a callback which changes the queue's own
    // fields doesn't disturb the loop. An animation without castpoints makes all its calls here.
    const int32_t n = current.callback_count;
    std::function<void()> cb = std::move(active_callback);
    active_callback = nullptr;
    for (int32_t i = 0; i < n; ++i)
        if (cb) cb();
    // Marks the place as free for StartNext. It comes after the callbacks, so steps they queue
    // wait in the list until then.
    current.kind = CombatAnimation::Empty;
}

void CombatAnimationQueue::FinishCurrent() {
    end_current();
    StartNext();
}

void CombatAnimationQueue::update() { advance(scaled_dt()); }

void CombatAnimationQueue::advance(double dt) {
    if (!owner && entity) owner = entity->GetComponent<Character>();
    // A removed object drops its waiting steps, even those marked not cancelable. The running step
    // is only marked done, so its callback still runs below. keep_queue turns this off until the
    // queue has run empty.
    if (owner && owner->grid_object && owner->grid_object->removed && !keep_queue) {
        if (running()) current.done = true;
        CancelQueued(true);
    }
    if (!running() && !steps.empty()) StartNext();
    if (!running() && steps.empty()) keep_queue = false;
    double t = dt;
    // A done step is finished even in a frame without time (a callback queued meanwhile).
    if (running() && current.done) FinishCurrent();
    // One frame can pass through several steps: if a move hands back 0.03 seconds of a 0.1 second
    // frame, the next step starts with those 0.03. A step that returns 0 ends the loop until the
    // next frame.
    while (running() && t > 0.0) {
        t = current.update(t);
        if (current.done) FinishCurrent();
    }
    --busy_frames;
    // The count is refilled while there is work, so IsBusy stays true for a few frames after the
    // last step and a short gap between steps doesn't look like the end.
    if (running() || !steps.empty())
        busy_frames = kBusyFrames;
    else if (animator_busy())
        busy_frames = kBusyFrames;
    if (busy_frames < 0) busy_frames = 0;
}

}  // namespace brennic::characters
