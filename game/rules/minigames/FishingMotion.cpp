/*
 * Does the arithmetic of the fishing game's movement: steering, seaweed drag, dashes, the camera
 * and how fish react to the cat. The functions keep no state of their own; timers, speeds and the
 * view belong to the caller and are changed through references. Chance enters only through the
 * generator passed to the fish reaction.
 */
#include "game/rules/minigames/FishingMotion.h"

#include <algorithm>
#include <cmath>

#include "util/geometry/VecMath.h"

namespace brennic::minigames {

namespace {
double length(Vec2D v) { return std::sqrt(v.x * v.x + v.y * v.y); }
bool has_size(Vec2D v) { return std::abs(v.x) >= 0.001 || std::abs(v.y) >= 0.001; }
}  // namespace

// Turns the direction and blends the length separately, so the vector does not shrink midway as in
// a straight blend. Halfway from (2, 0) to (0, 4) the length is 3, where a straight blend gives
// (1, 2), about 2.24 long.
Vec2D rotate_lerp(Vec2D from, Vec2D to, double t) {
    // A vector of almost no length has no usable direction to turn, so the plain blend is used.
    if (!has_size(from) || !has_size(to)) return from * (1.0 - t) + to * t;
    const double turn = signed_angle_degrees(from, to) * t * (M_PI / 180.0);
    const Vec2D turned = Vec2D{from.x * std::cos(turn) - from.y * std::sin(turn), from.x * std::sin(turn) + from.y * std::cos(turn)}
                             .normalized();
    return turned * (length(from) * (1.0 - t) + length(to) * t);
}

// Takes away twice the part along the normal: (3, -4) against (0, 2) gives (3, 4). The normal may
// have any length but zero, and either sign gives the same result.
Vec2D reflect_about_normal(Vec2D v, Vec2D n) {
    const Vec2D u = n.normalized();
    const double along = v.x * u.x + v.y * u.y;
    return v - u * (2.0 * along);
}

bool is_near_zero(Vec2D v) { return std::abs(v.x) < 0.001 && std::abs(v.y) < 0.001; }

double direction_angle(Vec2D v) { return signed_angle_degrees({1.0, 0.0}, v); }

Vec2D direction_of(double degrees) {
    const double r = degrees * (M_PI / 180.0);
    return {std::cos(r), std::sin(r)};
}

// `seaweed_time` is not advanced here, only cleared when contact ends or raised by a dash.
double seaweed_factor(int32_t contacts, double& seaweed_time, bool dashing) {
    if (contacts == 0) {
        seaweed_time = 0.0;
        return 1.0;
    }
    // A dash into the weed is slowed at once, as if the cat had been in it for half a second.
    if (dashing) seaweed_time = std::max(seaweed_time, 0.5);
    // There is no drag up to 0.2 and full drag from 2.2. With 3 contacts the root is 1.5, so the
    // factor falls from 1 to 1 / 2.5 = 0.4.
    const double q = std::clamp(seaweed_time * 0.5 - 0.1, 0.0, 1.0);
    return 1.0 / (std::sqrt(0.75 * contacts) * q + 1.0);
}

Vec2D swim_target(Vec2D d, double air) {
    if (d.x * d.x + d.y * d.y > 25.0) d.set_length(5.0);
    if (air < 0.0) {
        d.y = 5.0;
        // Below zero air the target points upward, and its length shrinks as the air falls: 5 down
        // to -0.2, 3 at -1 and 0 from -2.2.
        const double reach = 5.0 * std::clamp((2.0 - std::abs(air)) * 0.5 + 0.1, 0.0, 1.0);
        if (std::sqrt(d.x * d.x + 25.0) > reach) d.set_length(reach);
    }
    return d;
}

// This equals k * (1 - t), so k 0.8 and t 0.5 give 0.4. A weight above 0.95 snaps to 1.
double wall_bend_weight(double t, double k) {
    const double a = t * k + 1.0 - k;
    return a < 1.0 - 0.95 ? 1.0 : 1.0 - a;
}

// When the time runs out, state 1 becomes 2 with a fresh speed and a time of 1, and state 2 goes
// back to 0. The second test of `time` lets the change happen in the same step that uses up the
// rest.
void dash_step(int32_t& state, double& time, double& start_speed, double seaweed, double dt) {
    if (time > 0.0) time -= dt;
    if (time > 0.0) return;
    if (state == 1) {
        state = 2;
        start_speed = 15.0 * seaweed;
        time = 1.0;
    } else if (state == 2) {
        state = 0;
    }
}

Vec2D chase_cat(FishingView& view, Vec2D cat, Vec2D facing, double speed, Vec2D half, double dt) {
    // However fast the dash, the look-ahead stays within twice 4 units.
    const double s = std::min(speed, 4.0);
    // With a steady facing the lead settles at 2 * s, where the share lost each step equals the
    // share added.
    view.lead = view.lead * (1.0 - dt) + facing * (2.0 * s * dt);
    view.follow = view.follow * (1.0 - 3.0 * dt) + cat * (3.0 * dt);
    Vec2D centre = view.follow + view.lead;
    // The left and bottom edges are tested first, so they win when the view is larger than the
    // area.
    if (centre.x - half.x < view.left)
        centre.x = view.left + half.x;
    else if (centre.x + half.x > view.right)
        centre.x = view.right - half.x;
    if (centre.y - half.y < view.bottom)
        centre.y = view.bottom + half.y;
    else if (centre.y + half.y > view.top)
        centre.y = view.top - half.y;
    return centre;
}

namespace {
bool one_in(int n, Random& random) { return random_index(n, random) == 0; }

// The fish turns away afresh on about one step in 20 and otherwise keeps its velocity. A cat
// inside the scare range restarts the full second.
void flee_step(FishReaction& fish, const FishSenses& senses, double distance_squared, Vec2D away, double dt,
               Vec2D& target_velocity, Random& random) {
    fish.flee_time -= dt;
    if (one_in(20, random)) target_velocity = away * 6.0;
    if (distance_squared < senses.scare_squared) fish.flee_time = 1.0;
}
}  // namespace

bool react_to_cat(FishReaction& fish, const FishSenses& senses, double distance_squared, Vec2D away, bool cat_dashing,
                  double dt, Vec2D& target_velocity, Random& random) {
    // A flee time below zero means the fish is calm; exactly 0 still counts as fleeing.
    if (fish.flee_time >= 0.0) {
        flee_step(fish, senses, distance_squared, away, dt, target_velocity, random);
        return false;
    }
    if (distance_squared >= senses.notice_squared) {
        fish.noticed_time = 0.0;
        return false;
    }
    // A fish that has noticed the cat stops; true is returned only while it goes on watching
    // without being scared.
    target_velocity = {0.0, 0.0};
    fish.noticed_time += dt;
    if (distance_squared < senses.scare_squared || (cat_dashing && fish.noticed_time > 0.5)) {
        fish.flee_time = 1.0;
        target_velocity = away * 6.0;
        flee_step(fish, senses, distance_squared, away, dt, target_velocity, random);
        return false;
    }
    return true;
}

// Cut toward zero: 100 frames with 3 of 4 air left give frame 25. `max_air` must not be zero.
int32_t air_meter_frame(int32_t frame_count, double air, double max_air) {
    return static_cast<int32_t>(std::trunc(frame_count * (1.0 - air / max_air)));
}

}  // namespace brennic::minigames
