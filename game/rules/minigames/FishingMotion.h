// The arithmetic of the fishing minigame that needs no scene: the vector helpers its creatures
// steer with, the cat's seaweed drag, panic and dash timing, the camera's chase and its fence,
// and how a fish reacts to the cat. The components in game/view/minigames feed these with what
// their colliders and art answer; tests drive them with fixed steps.
#pragma once

#include <cstdint>

#include "game/rules/minigames/Uses.h"
#include "util/core/Random.h"
#include "util/geometry/Vec.h"

namespace brennic::minigames {

// `from` turned toward `to` by t of the angle between them, its length blended likewise; the
// plain blend when either has no component of magnitude 0.001 or more.
Vec2D rotate_lerp(Vec2D from, Vec2D to, double t);
// v mirrored about the line whose normal is n (a zero n leaves v).
Vec2D reflect_about_normal(Vec2D v, Vec2D n);
// Both parts under 0.001 in magnitude: a cast's normal that is not near zero is a hit.
bool is_near_zero(Vec2D v);
// Degrees counter-clockwise from (1, 0); the unit vector of such an angle.
double direction_angle(Vec2D v);
Vec2D direction_of(double degrees);

// The seaweed drag of one update: clears or advances seaweed_time as the contacts say and gives
// the factor the cat's speed is multiplied by (1 without contacts).
double seaweed_factor(int32_t contacts, double& seaweed_time, bool dashing);

// Where the cat wants to go, from the pointer's offset d: at most 5 units away, and once the air
// is below 0, straight up with a reach that fails as the air runs out.
Vec2D swim_target(Vec2D d, double air);

// How much a wall hit at fraction t of a probe of length k bends the heading toward the wall's
// tangent: 1 for a hit at the very start, falling to 0 at the probe's end.
double wall_bend_weight(double t, double k);

// One step of the dash cycle (0 none, 1 wind-up, 2 dashing): the wind-up of 1/6 s becomes a dash
// of 1 s starting at 15 times the seaweed factor, which then ends.
void dash_step(int32_t& state, double& time, double& start_speed, double seaweed, double dt);

// The camera's chase of the cat and the fence it may not leave.
struct FishingView {
    Vec2D follow;
    Vec2D lead;
    double left = -21.0, right = 21.0, bottom = -12.0, top = 12.0;
};
// The new centre of the view; half is half the view's width and height.
Vec2D chase_cat(FishingView& view, Vec2D cat, Vec2D facing, double speed, Vec2D half, double dt);

// What a free fish does about the cat this update: calm while it is far, watching (stopped)
// when it notices it, fleeing at 6 away from it when it comes close or dashes at a watching
// fish. Returns true while the fish watches.
struct FishReaction {
    double flee_time = 0.0;  // >= 0 while fleeing
    double noticed_time = 0.0;
};
struct FishSenses {
    double notice_squared;  // 64 for the small fish, 25 for the big
    double scare_squared;   // 16 and 9
};
bool react_to_cat(FishReaction& fish, const FishSenses& senses, double distance_squared, Vec2D away, bool cat_dashing,
                  double dt, Vec2D& target_velocity, Random& random);

// The air meter's frame: 0 full, rising as the air goes (the clip clamps it to its last frame).
int32_t air_meter_frame(int32_t frame_count, double air, double max_air);

}  // namespace brennic::minigames
