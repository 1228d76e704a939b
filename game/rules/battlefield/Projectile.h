// Something thrown, shot or cast that flies to a cell of the grid: its flight along a straight,
// lobbed, dropping or swirling path, the passives it passes or reaches (which may reflect, catch,
// block or bounce it), its landing with the caller's hit, and the chain a hook drags behind it.
// The flight is a rule: it runs the same with or without a view, so every cell it passes and
// every hit it lands is decided here; the view only draws the position, rotation and mirror
// factor kept below, and plays the sounds and animations named through the presentation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
class Scene;
}  // namespace brennic
namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities
namespace brennic::characters {
class Character;
struct DamageInstance;
}  // namespace brennic::characters

namespace brennic::battlefield {

class ProjectileChain;
class TacticsGrid;

using HitCallback = std::function<void(int64_t)>;
// Builds the completion callback of a new leg: (from cell, to cell, facing of the hit).
using HitFactory = std::function<HitCallback(iVec2D, iVec2D, iVec2D)>;

// What a projectile asks of the ability that fired it. The abilities subsystem installs these;
// while one is unset the projectile behaves as if the ability built no hit (a passed cell takes
// no hit, a reflection keeps no callback), never reflected hooks and cannot hit several times.
struct ProjectileAbilityHooks {
    HitCallback (*hit_callback)(Ability* ability, iVec2D from, iVec2D to, iVec2D facing) = nullptr;
    void (*reflected)(Ability* ability, class Projectile* projectile) = nullptr;
    bool (*can_multihit)(const Ability* ability) = nullptr;
};
ProjectileAbilityHooks& projectile_ability_hooks();

// The battlefield's isometric projection of (x, height, y) to the screen.
Vec2D battlefield_to_screen(Vec3D p);

// The direction of a hit at `hit` from `origin`, the dealer's point: doubled coordinates against
// the cell's doubled centre, diagonal only when neither axis dominates by two to one.
iVec2D hit_direction(Vec2D origin, iVec2D hit);

class Projectile : public DeriveComponentWithBoilerplate<Projectile, DetatchedCombatEffect, 1507> {
public:
    // Reflections per projectile before it hits whatever reflects it; with bounces carrying the
    // count over and their own cap, no arrangement of reflectors and bouncers flies for ever.
    static constexpr int32_t kMaxReflections = 10;
    static constexpr int32_t kMaxBounces = 32;

    void init(Ability* ability, std::string name, Vec2D start, iVec2D target, const RukObject& params, Vec3D offset,
              HitCallback on_complete);
    void update() override;
    void end() override;

    bool Reflect(TacticsObject* reflector);
    bool Cancel();
    // A copy flying from the cell last hit to new_target; null once kMaxBounces is reached or
    // while the scene shuts down.
    Projectile* Bounce(iVec2D new_target);

    bool landed() const { return state == 1; }

    Ability* ability = nullptr;
    const RukObject* params = nullptr;
    std::string name;
    // The clip the view draws: the name, or "Projectile" for a weapon or trinket name without a
    // cat caster to take the art from.
    std::string art_name;
    // The view shows the caster's weapon or trinket instead of a clip.
    bool caster_art = false;
    HitFactory hit_factory;
    ProjectileChain* chain = nullptr;
    Vec3D start{0, 0, 0};
    Vec3D target{0, 0, 0};
    iVec2D target_cell{0, 0};
    iVec2D start_cell{0, 0};
    iVec2D hit_facing{0, 0};
    iVec2D entered_cell{0, 0};
    iVec2D hit_cell{0, 0};
    double travelled = 0.0;
    double path_length = 0.0;
    double lob_height = 0.0;
    double speed = 0.0;
    double drop_start = -999.0;
    double overshoot = 0.0;
    uint8_t missed = 0;
    uint8_t boomerang = 0;
    int32_t state = 0;
    Vec3D previous_position{0, 0, 0};
    uint8_t use_rotation = 1;
    double rotation_offset = 0.0;
    uint8_t reflect_pending = 0;
    uint8_t piercing = 0;
    uint8_t rocket_swirl = 0;
    double swirl_speed = 0.0;
    double swirl_radius = 0.0;
    double swirl_phase = 0.0;
    int32_t reflect_count = 0;
    int32_t bounce_count = 0;
    int32_t easing = 0;
    std::string sound_name;

    // What the view draws: (x, height, y), degrees, and the vertical mirror factor.
    Vec3D position{0, 0, 0};
    double rotation = 0.0;
    double mirror_y = 1.0;

private:
    TacticsGrid* grid() const;
    void play(const std::string& event);
    void run_cell_hooks(iVec2D cell);
    void pass_cell(iVec2D cell);
    void arrive();
    void land();
    void reverse_leg(iVec2D facing, int32_t new_easing);
    void remove_self();
    bool cell_has_character(iVec2D cell) const;
};

class ProjectileChain : public DeriveComponentWithBoilerplate<ProjectileChain, Component, 1508> {
public:
    static constexpr double kRetractSpeed = 7.5;

    void init(std::string link_clip, double spacing, Character* caster);
    void late_update() override;

    // How many links the view draws between anchor and end.
    int32_t link_count() const;

    std::string link_clip;
    double spacing = 0.0;
    PooledHandle<Character> caster;
    PooledHandle<Character> target;
    Vec3D anchor{0, 0, 0};
    Vec3D end_point{0, 0, 0};
    Vec3D origin_offset{0, 0, 0};
    uint8_t retracting = 0;
    uint8_t holding = 1;
    // The head: the projectile's position in flight, the chain's end once it retracts.
    Vec3D head{0, 0, 0};
    double head_rotation = 0.0;
    double head_mirror_y = 1.0;
};

// Where a character stands on the battlefield: its cell's corner plus its display offset.
Vec3D character_ground_position(const Character& c);

Projectile* SpawnProjectile(Scene* scene, TacticsObject* source, std::string name, iVec2D target, Vec3D start,
                            HitCallback on_complete, HitFactory hit_factory, const RukObject& params);
Projectile* SpawnProjectileSimple(Scene* scene, std::string name, iVec2D target, Vec3D start,
                                  const DamageInstance& damage, const RukObject& params);

}  // namespace brennic::battlefield
