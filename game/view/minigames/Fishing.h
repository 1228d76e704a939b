// The fishing minigame of the developer launcher: a cat waits on the shore, jumps into the pool on
// a click, swims after the pointer with 15 seconds of air, dashes on a click, catches fish in its
// mouth, is stung by jellyfish and slowed by seaweed. A dive ends when the cat jumps out and falls
// back in, or when its air runs out and it drowns; R builds the whole game again in a new scene.
// The numbers the creatures move by are in game/rules/minigames/FishingMotion.h.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/CoreComponents/ControlSet.h"
#include "game/rules/minigames/FishingMotion.h"
#include "game/view/minigames/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Animator;
class Camera;
class CircleCollider;
class Director;
class Renderer;
class Scene;
class SwfColliders;
class Transform;
}  // namespace brennic
namespace brennic::cats {
class CatParts;
}  // namespace brennic::cats

namespace brennic::minigames {

// Render layers of the minigame's core, and the collider layers its queries test.
enum FishingLayer : int32_t {
    kFishingGroundLayer = 1,
    kFishingFishLayer = 2,
    kFishingCatLayer = 3,
    kFishingCaughtLayer = 4,
    kFishingSeaweedLayer = 5,
    kFishingWaterLayer = 6,
    kFishingMeterLayer = 7,
};
inline constexpr uint32_t kFishingWallBits = 2, kFishingMoverBits = 4, kFishingTouchedBits = 8, kFishingTouchingBits = 16;

// Replaces the caller's scene (flagged for destruction) with a fresh "MiniGame" scene holding the
// minigame; null when the director can make no scene.
class FishingMinigameScene;
FishingMinigameScene* start_fishing_minigame(Director& director, Scene* leaving);

// The one-button control set: the left mouse button. Lives in the shared scene, so restarts
// reuse it.
class FishingInput : public DeriveComponentWithBoilerplate<FishingInput, ControlSet, 919> {
public:
    void init();

    Control control;
    BindingGroup group;
};

// The cat's mouth in the world, where a caught fish is held.
struct FishingMouth {
    double x = 0.0, y = 0.0, scale_x = 0.0, scale_y = 0.0, rotation = 0.0;
};

class FishingCat : public DeriveComponentWithBoilerplate<FishingCat, Component, 915> {
public:
    enum State : int32_t { kIdle, kSwimming, kTreadWater, kAirUp, kAirDown, kStunned, kDrowned };

    void init();
    void update() override;
    void late_update() override;

    FishingMouth GetMouthAttachPoint() const;
    // Lets every held fish go: it swims on from the mouth as it was when caught.
    void release_fish();
    // Moves the cat's circle by the displacement, stopping at walls; the wall's normal, or (0, 0).
    Vec2D move_and_collide(Vec2D displacement);
    void push_out();
    // The animator's next state (the names of the shared table of class id 915).
    void set_state(int32_t state);

    Transform* transform = nullptr;
    Renderer* renderer = nullptr;
    Animator* animator = nullptr;
    CircleCollider* circle = nullptr;
    SwfColliders* swf_colliders = nullptr;
    cats::CatParts* cat_parts = nullptr;
    Renderer* air_meter = nullptr;
    double air = 15.0;
    double max_air = 15.0;
    Vec2D velocity;
    bool in_air = true;
    bool started = false;
    bool flipping = false;
    double flip_time = 0.0;
    int32_t seaweed_contacts = 0;
    double seaweed_time = 0.0;
    double mass = 1.0;
    bool drowned = false;
    bool surfaced = false;
    Vec2D facing{1.0, 0.0};
    double speed = 0.0;
    int32_t dash_state = 0;  // 0 none, 1 wind-up, 2 dashing
    double dash_time = 0.0;
    double dash_speed = 0.0;
    double stun_time = 0.0;

private:
    void drift(double seaweed, double dt);
    void catch_fish();
    double water_level() const;
};

class FishingFishBase : public DeriveComponentWithBoilerplate<FishingFishBase, Component, 916> {
public:
    // Art, circle of the radius and colliders, at a random place in the pool.
    void init(const char* clip, double radius);
    Vec2D move_and_collide(Vec2D displacement);
    // Above the water: falls; then moves by the velocity (scaled), bouncing off walls.
    void fall_or_steer(bool in_water, double displacement_scale, double dt);
    double water_level() const;
    Vec2D away_from_cat(const FishingCat& cat, double& distance_squared) const;

    Transform* transform = nullptr;
    Renderer* renderer = nullptr;
    CircleCollider* circle = nullptr;
    SwfColliders* swf_colliders = nullptr;
    double weight = 0.05;
    Vec2D target_velocity;
    Vec2D velocity;
};

// The fish that can be caught; the big one is slower, heavier and less shy.
struct FishKind {
    const char* clip;
    double radius;
    FishSenses senses;
    double displacement_scale;
    double weight;
};
extern const FishKind kSmallFish, kBigFish;
class FishingFish_Small : public DeriveComponentWithBoilerplate<FishingFish_Small, FishingFishBase, 918> {
public:
    void init();
    void update() override;

    FishReaction reaction;
};
class FishingFish_Big : public DeriveComponentWithBoilerplate<FishingFish_Big, FishingFishBase, 917> {
public:
    void init();
    void update() override;

    FishReaction reaction;
};

class FishingJellyfish : public DeriveComponentWithBoilerplate<FishingJellyfish, FishingFishBase, 920> {
public:
    void init();
    void update() override;

    double sting_pause = 0.0;
    double sting_cooldown = 0.0;
    double dart_time = 0.0;

private:
    void sting();
};

// Holds a caught fish at the cat's mouth, after everything else has moved.
class AttachedFish : public DeriveComponentWithBoilerplate<AttachedFish, Component, 295> {
public:
    int32_t update_priority() const override { return 99999; }
    void init();
    void prerender() override;

    Transform* transform = nullptr;
    FishingCat* cat = nullptr;
    double angle_offset = 0.0;
    Vec2D multipliers{1.0, 1.0};
};

// A plant on the pool floor: sways, is pushed by the swimming cat and slows it.
class FishingSeaweed : public DeriveComponentWithBoilerplate<FishingSeaweed, Component, 922> {
public:
    void init();
    void start() override;
    void update() override;

    Renderer* renderer = nullptr;
    Transform* transform = nullptr;
    SwfColliders* swf_colliders = nullptr;
    double angular_velocity = 0.0;
};

class FishingMinigameScene : public DeriveComponentWithBoilerplate<FishingMinigameScene, Component, 921> {
public:
    static constexpr int32_t kRenderLayers = 8;
    static constexpr double kPixelsPerUnit = 30.0, kCameraScale = 0.66;

    void init();
    void update() override;

    Camera* camera = nullptr;
    FishingView view;
    double water_level = 0.0;
};

}  // namespace brennic::minigames
