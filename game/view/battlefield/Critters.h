// Small ambient life and litter of a battlefield: fireflies, flies and butterflies that wander
// in the air over the board, cockroaches that scurry on the ground until a character steps on
// them, debris that drifts on water, and debris that floats and spins in the air. None of them
// takes part in the fight; every random draw of theirs is the visual stream's, so a drawn battle
// and a headless one stay in step.
#pragma once

#include <cstdint>

#include "game/rules/battlefield/Instantiatable_InCombat.h"
#include "game/view/battlefield/Uses.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Animator;
class RendererIso;
class Transform;
struct Random;
}  // namespace brennic
namespace brennic::characters {
class Character;
}  // namespace brennic::characters

namespace brennic::battlefield {

class Shadow;
class TacticsGrid;
class TacticsTile;

// Approximates atan2(y, x) in degrees, to within about six tenths of a degree.
double fast_atan2_degrees(double x, double y);
// Scales v to length 1 and returns the old length; a zero vector stays zero.
double vec3_normalise(Vec3D& v);
// Turns current toward target by the fraction f of the angle between them, and blends the
// length the same way.
Vec3D steer_toward(Vec3D current, Vec3D target, double f);
double remap_clamped(double a, double b, int c, int d, double x);
Vec3D vec3_lerp(Vec3D a, Vec3D b, double t);
// The tile is a water current (its class chain holds the current's class).
bool is_current_tile(const TacticsTile* tile);

// One kind of flying critter: its art, how hard and how often it picks a new heading, and how it
// turns toward it.
struct FlyingCritterKind {
    const char* clip;
    const char* shadow_clip;
    // Speed of a new heading: m0 + m1 u; seconds until the next: t0 + t1 u.
    double m0, m1, t0, t1;
    // 0: the firefly's drift (damped heading, straight blend), 1: steering at `steer` per second.
    int32_t rule;
    double steer;
    // The mirror factor on x (true) or y.
    bool mirror_x;
};

struct FlyingCritterState {
    Vec3D position{0, 0, 0};
    Vec3D velocity{0, 0, 0};
    Vec3D target_velocity{0, 0, 0};
    double timer = 0.0;
    double rotation = 0.0;
    double mirror = 1.0;
};

// One frame of a flying critter's flight (heading, velocity, position, facing).
void step_flying_critter(FlyingCritterState& s, const FlyingCritterKind& kind, double dt, Random& random);

template <class Self, int32_t Id> class FlyingCritter : public DeriveComponentWithBoilerplate<Self, Instantiatable_InCombat, Id> {
public:
    void init();
    void update() override;

    Transform* transform = nullptr;
    RendererIso* renderer = nullptr;
    FlyingCritterState state;
};

class Firefly : public FlyingCritter<Firefly, 913> {
public:
    static const FlyingCritterKind kKind;
};
class Fly : public FlyingCritter<Fly, 943> {
public:
    static const FlyingCritterKind kKind;
};
class Butterfly : public FlyingCritter<Butterfly, 427> {
public:
    static const FlyingCritterKind kKind;
};

class Cockroach : public DeriveComponentWithBoilerplate<Cockroach, Instantiatable_InCombat, 530> {
public:
    void init();
    void update() override;
    // Whether this character, found in the cockroach's cell, squashes it.
    bool squashed_by(Character* c) const;

    Transform* transform = nullptr;
    RendererIso* renderer = nullptr;
    Animator* animator = nullptr;
    double speed = 0.0;
    Vec2D direction{1, 0};
    double turn_rate = 0.0;
    double timer = 0.0;
    uint8_t squished = 0;
    PooledHandle<Character> occupant;
};

class Debris : public DeriveComponentWithBoilerplate<Debris, Instantiatable_InCombat, 688> {
public:
    void init();
    void update() override;

    RendererIso* renderer = nullptr;
    Transform* transform = nullptr;
    TacticsGrid* grid = nullptr;
    Vec2D velocity{0, 0};
    Vec2D drift{0, 0};
};

class FloatingDebris : public DeriveComponentWithBoilerplate<FloatingDebris, Instantiatable_InCombat, 932> {
public:
    void init();
    void update() override;

    RendererIso* renderer = nullptr;
    Shadow* shadow = nullptr;
    Transform* transform = nullptr;
    double spin = 0.0;
    double bob_phase = 0.0;
    double base_height = 0.0;
};

}  // namespace brennic::battlefield
