// The battle's ground lighting: an ambient colour that blends toward the global ambient colour, a
// 10 by 10 grid of ambient cell colours and one of light colours added by the scene's light
// sources, uploaded as two 12 by 12 float textures (a one-texel border around the grid) for the
// multiplying and the adding ground-lighting materials. The textures get GL names only at their
// first upload, so a Lighting deleted before its first prerender owns none.
//
// Sprites are lit by a colour transform per draw, sampled from the same grids by the scene's
// ScreenDarkener, which also dims the screen while a spell is cast. The grid arithmetic needs no
// GL: only prerender's upload and the darkener's draw hooks touch the renderer.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/battlefield/Instantiatable_InCombat.h"
#include "game/view/battlefield/Uses.h"
#include "rendering/RenderStateStack.h"
#include "rendering/Texture.h"
#include "util/geometry/Color.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Camera;
class Material;
class RendererBase;
class RendererIso;
class RukObject;
class Transform;
struct RenderPacket;
struct Random;
}  // namespace brennic
namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

namespace brennic::battlefield {

class ScreenDarkener;

class LightSource;

// The god rays of a battle: how many of each kind and on which cells (big rays first), at least
// three steps apart while the draws allow it.
struct GodRayPlan {
    int big = 0, small = 0;
    std::string big_clip, small_clip;
    std::vector<iVec2D> cells;
};
GodRayPlan plan_god_rays(const RukObject& data, Random& random);

class Lighting : public DeriveComponentWithBoilerplate<Lighting, Instantiatable_InCombat, 1216> {
public:
    static constexpr int kCells = 10;
    static constexpr int kTexels = kCells + 2;
    struct Rgb {
        double r, g, b;
    };
    struct Rgba {
        float r, g, b, a;
    };

    Lighting();

    // "ambient" (default 1) and "glow_strength" (default 1) of the battle's lighting data.
    void init(const RukObject& data);
    void start() override;
    void early_update() override;
    void late_update() override;
    void prerender() override;

    // Both grids back to the ambient colour and no light, then every light source of the scene.
    void rebuild();
    // One light onto the grids: screen blend into the multiplying cells, added light and glow
    // into the adding ones.
    void accumulate(const LightSource& light);
    // The 12 by 12 texels of both lightmaps as the next upload sends them; also hands the cells
    // to the darkener's sprite grids.
    void fill_texels(std::array<Rgba, kTexels * kTexels>& multiply, std::array<Rgba, kTexels * kTexels>& add);
    // Picks the god rays' cells and makes the rays ("bigrays", "smallrays", their clips).
    void spawn_god_rays(const RukObject& data);

    Texture2D multiplying_lightmap;
    Texture2D adding_lightmap;
    // "ground_lighting_mul"; the adding pass draws "ground_lighting_add".
    Material* material = nullptr;
    Material* adding_material = nullptr;
    ScreenDarkener* darkener = nullptr;
    Rgb ambient{0.5, 0.5, 0.5};
    // What each early update restores; start copies the ambient colour into it.
    Rgb base{0.5, 0.5, 0.5};
    // The ambient colour of the last refresh of the cell colours: any difference refreshes them,
    // so the first late update always does.
    Rgb last_applied{1.0, 1.0, 1.0};
    double glow_strength = 0.3;
    double blend_progress = 0.0;
    double blend_duration = 0.0;
    bool refresh_needed = true;
    bool upload_needed = true;
    std::array<Rgba, kCells * kCells> ambient_cells;
    std::array<Rgba, kCells * kCells> light_cells;
    std::array<float, 16> camera_to_world{};

private:
    void make_ground_passes();
};

class LightSource : public DeriveComponentWithBoilerplate<LightSource, Component, 1215> {
public:
    void init();
    void init(int32_t light_size);
    void init(int32_t light_size, Color multiply, Color add);
    // Lights report their moves in late update ahead of the ordinary components of that list.
    int32_t update_priority() const override { return -1; }
    void late_update() override;
    void mark_dirty();

    PooledHandle<Lighting> lighting;
    Transform* transform = nullptr;
    Vec3D offset{0, 0, 0};
    Vec3D last_position{-1000, -1000, -1000};
    uint8_t dirty = 1;
    uint8_t snap_to_cell = 1;
    // Diameter in cells.
    double size = 0.0;
    Lighting::Rgba multiply{0, 0, 0, 1};
    Lighting::Rgba add{0, 0, 0, 1};
};

class GodRay : public DeriveComponentWithBoilerplate<GodRay, Component, 1040> {
public:
    // kind 2 is a big ray, 1 a small one.
    void init(Vec2D cell_centre, int32_t ray_kind, const std::string& clip);
    void update() override;
    // The light's size and colour for a driver colour at a brightness.
    void apply_driver(Lighting::Rgba colour, double e);

    Transform* transform = nullptr;
    RendererIso* renderer = nullptr;
    LightSource* light = nullptr;
    double kind = 1.0;
    double brightness = 1.0;
    double last_brightness = 1.0;
    Lighting::Rgba tint{1, 1, 1, 1};
    Lighting::Rgba driver{1, 1, 1, 1};
    std::string driver_clip;
    double driver_divisor = 1.0;
    bool driver_seen = false;
};

// A light that a clip of the entity's art drives: the clip that calls "SetLightSource" gives the
// light its colour (the clip's colour transform) and size (its horizontal scale) every update.
class AnimatedLightSourceHooks : public DeriveComponentWithBoilerplate<AnimatedLightSourceHooks, Component, 269> {
public:
    void init();
    void update() override;
    // What a "SetLightSource" call does: follow that clip, unlit when `unlit` is set.
    void set_light_source(swf::DisplayObject* clip, bool unlit);

    // The driving clip's instance id; -1 when none or lost.
    int32_t clip_id = -1;
    LightSource* light = nullptr;
    RendererBase* renderer = nullptr;
    Vec3D offset{0, 0, 0};
};

// Dims the screen while a spell is cast, and installs the per-draw sprite lighting.
class ScreenDarkener : public DeriveComponentWithBoilerplate<ScreenDarkener, Component, 1679> {
public:
    using Hook = std::function<bool(RenderPacket*, int)>;
    using After = std::function<void(RenderPacket*, int)>;

    void init();
    void start() override;
    void update() override;

    // Keeps the renderer out of the darkening; a null renderer matches dead entries.
    void exclude(RendererIso* renderer);
    bool is_excluded(const Component* renderer) const;
    // Bilinear lookups in the sprite grids; outside the board the ambient colour and no light.
    Lighting::Rgba sample_light(Vec3D p) const;
    Lighting::Rgba sample_add(Vec3D p) const;
    // The colour transform a lit sprite gets at a ground position.
    RenderColorTransform sprite_lighting(Vec3D p) const;
    // Whether a packet on a layer with these flags is lit.
    static bool lights_packet(int32_t layer, int32_t flags);

    Camera* main_camera = nullptr;
    Camera* shadow_camera = nullptr;
    std::vector<PooledHandle<Component>> excluded;
    double hold = 0.0;
    double intensity = 0.0;
    uint8_t include_shadows = 0;
    uint8_t active = 0;
    uint8_t lighting_mode = 0;
    RenderColorTransform transform_a, transform_b, transform_c;
    std::array<Lighting::Rgba, Lighting::kCells * Lighting::kCells> sprite_multiply;
    std::array<Lighting::Rgba, Lighting::kCells * Lighting::kCells> sprite_add;
    Lighting::Rgb ambient{1, 1, 1};

private:
    void install_camera_hooks();
};

}  // namespace brennic::battlefield
