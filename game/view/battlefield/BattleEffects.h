// The small presentation components of a battle: the screen shake and hit pause that give hits
// their weight, drop shadows that follow their owners on the ground, the water's flow map, and the
// splatter marks with the tracker that keeps their number bounded. All of their randomness is the
// visual stream's, so a drawn battle and a headless one stay in step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/view/battlefield/Uses.h"
#include "rendering/Texture.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Camera;
class RendererIso;
class Transform;
}  // namespace brennic

namespace brennic::battlefield {

// The inverse of the battlefield's isometric projection (battlefield_to_screen) on the ground.
Vec2D battlefield_ground_from_screen(Vec2D s);

class ScreenShake : public DeriveComponentWithBoilerplate<ScreenShake, Component, 1680> {
public:
    int32_t update_priority() const override { return -999; }
    void init(bool intro);
    // The scene's shake of `in`'s scene, made when the first effect asks for one; none while the
    // scene shuts down.
    static ScreenShake* of_scene(Component& in);
    void late_update() override;
    void prerender() override;
    void postrender() override;

    // Shakes for at least `time` seconds with at least `intensity`.
    void request(double time, double intensity);
    // A character animation's clip drives the vertical kick while it lives.
    void set_kick_source(RendererIso* renderer, int32_t clip_id);

    double remaining = 0.0;
    double duration = 0.0;
    double amplitude = 0.0;
    double kick = 0.0;
    Vec2D previous_offset{0, 0};
    double previous_kick = 0.0;
    Vec2D offset{0, 0};
    Vec3D saved_main_position{0, 0, 0}, saved_main_previous{0, 0, 0};
    Vec3D saved_second_position{0, 0, 0}, saved_second_previous{0, 0, 0};
    Camera* main_camera = nullptr;
    Camera* second_camera = nullptr;
    PooledHandle<Component> pan_source;
    int32_t pan_clip_id = -1;
    double intro_time = 1.0;

private:
    bool saved_ = false;
};

// The moment the board is torn apart: its scene is not drawn, nothing is heard and the frame is
// cleared to black. A scramble during the moment starts it over. The component stays for the
// next one and gives back the clear colour the frame had when the component was made.
class RealityScrambler : public DeriveComponentWithBoilerplate<RealityScrambler, Component, 1549> {
public:
    // The scrambler of `in`'s scene, else of the shared scene, else a new one in `in`'s scene;
    // none while that scene shuts down.
    static RealityScrambler* find_or_make(Component& in);
    void black_out(double seconds);
    void update() override;
    void end() override;

    double timer = 0.0;
    std::array<float, 4> saved_clear_colour{0.0f, 0.0f, 0.0f, 1.0f};

private:
    void restore();
    // A moment is running: only then is there anything to give back.
    bool dark_ = false;
};

class HitPause : public DeriveComponentWithBoilerplate<HitPause, Component, 1083> {
public:
    static constexpr double kPause = 0.25;
    static constexpr double kDelay = 0.034;
    static constexpr double kSlow = 0.1;

    // Writes the application's time scale (the one the main loop reads), or, without an
    // application, the director's frame time scale.
    void init();
    void unlocked_update() override;
    void end() override;
    void hit();

    // Seconds of slowed play left; counted only once the delay has run out.
    double remaining = 0.0;
    double delay = 0.0;
    // The share of the combat speed the game runs at while paused.
    double pause_time_scale = 1.0;
    // The combat speed (hides the component's own time scale on purpose: damage numbers divide
    // theirs by this one to keep pace at every speed).
    double time_scale = 1.0;
    // Where the game's time factor is written: the application's, else the director's.
    double* app_time_scale = nullptr;
};

class Shadow : public DeriveComponentWithBoilerplate<Shadow, Component, 1704> {
public:
    void init(const std::string& clip);
    void start() override;
    void prerender() override;
    // The shadow's placement for an owner child's world matrix (a, b, c, d, tx, ty) under an owner
    // transform whose first two rows are r0 and r1: scale, rotation in degrees and ground offset.
    struct Placement {
        Vec2D scale;
        double rotation;
        Vec2D ground_offset;
    };
    static Placement place_from_child(const float child[6], Vec2D r0, Vec2D r1, double clip_scale, double pixels_per_unit);

    Transform* owner_transform = nullptr;
    RendererIso* owner_renderer = nullptr;
    RendererIso* shadow_renderer = nullptr;
    Transform* shadow_transform = nullptr;
    double size = 1.0;
    Vec3D base_depth_offset{0, 0, 0};
};

class FlowMap : public DeriveComponentWithBoilerplate<FlowMap, Component, 935> {
public:
    static constexpr int kSide = 24;
    using Pixels = std::array<uint8_t, kSide * kSide * 4>;

    void init();
    void prerender() override;
    void rebuild();
    // The colour a current of that direction paints; any other direction is "none".
    static std::array<uint8_t, 4> colour_for(iVec2D direction);
    // The image alone, from (cell, direction) pairs of the currents.
    static void paint(Pixels& pixels, const std::vector<std::pair<iVec2D, iVec2D>>& currents);

    uint8_t dirty = 0;
    Pixels pixels{};
    // One texture shared by every flow map: the water shader samples it.
    static Texture2D& texture();
};

class Splatter : public DeriveComponentWithBoilerplate<Splatter, Component, 1807> {
public:
    void start() override;
};

class SplatterTracker : public DeriveComponentWithBoilerplate<SplatterTracker, Component, 1808> {
public:
    static constexpr size_t kPerCell = 3;
    static constexpr size_t kOutside = 100;

    SplatterTracker();
    void add(Splatter* mark);

    std::vector<PooledHandle<Splatter>> outside;
    std::vector<std::vector<PooledHandle<Splatter>>> cells;
    uint32_t width = 10, height = 10;
};

}  // namespace brennic::battlefield
