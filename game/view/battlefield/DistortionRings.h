// Shock waves drawn as screen-space refraction: a distortion ring grows from a point of the
// battlefield (or shrinks into it) and fades; a scream ring does the same with a noise texture
// and a fixed growth. Each draws one quad from a buffer shared by the director into the
// distortion layer, with a private copy of its material whose one uniform says where the ring is.
#pragma once

#include <array>
#include <memory>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/battlefield/Uses.h"
#include "rendering/Material.h"
#include "rendering/VertexBuffer.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Camera;
class RenderCore;
class Transform;
}  // namespace brennic

namespace brennic::battlefield {

class DistortionEffectVertexBufferDB : public DeriveComponentWithBoilerplate<DistortionEffectVertexBufferDB, Component, 766> {
public:
    DistortionEffectVertexBufferDB();
    ~DistortionEffectVertexBufferDB() override;
    // The director's one buffer, made in its shared scene on first use (none while it shuts down).
    static DistortionEffectVertexBufferDB* find_or_create(Component& asker);

    VertexBuffer quad;
};

// The fields and drawing both kinds of ring share.
class RingBase {
public:
    static constexpr int32_t kLayer = 3;

    DistortionEffectVertexBufferDB* quad_buffer = nullptr;
    Material* material = nullptr;
    std::unique_ptr<Material> owned_material;
    Transform* transform = nullptr;
    RenderCore* render_core = nullptr;
    double strength = 1.0;
    double width = 10.0;
    double size = 10.0;
    double thickness = 2.0;
    // The ring's uniform as last set ("ring_info" or "scream_info").
    std::array<float, 4> info{};

protected:
    void setup(Component& self, const char* material_name, const char* shader, Vec3D position, Vec2D scale);
    void set_info(const char* uniform, std::array<float, 4> value);
    void draw(Component& self);
};

// The render layer of distortion particles: art drawn in the distortion material whose colours
// say how far the picture under it is pushed (the rings have their own layer).
constexpr int32_t kDistortionParticleLayer = 1;

// The rings and distortion particles draw offsets, not colour. The first of them in a scene with a
// main camera gives that camera a twin on its entity (so it looks through the same transform,
// shake included) that draws the particles' and the rings' layers into a float texture; the main
// camera stops drawing those layers, and after its last layer under the interface a pass reads
// the picture moved by the offsets, only in frames where the twin drew something. Returns the
// twin; null without a main camera or a shell (headless).
Camera* ensure_refraction(Component& asker);

// The material distortion particles draw with ("distorter"), for art on the distortion particle
// layer; taking it sets up the scene's refraction. Null headless.
Material* distortion_art_material(Component& asker);

// The main camera's layer after which the picture is bent: under the interface's layers when
// the scene has them, else its last.
constexpr int32_t kRefractionPassLayer = 34;

class DistortionRing : public DeriveComponentWithBoilerplate<DistortionRing, Component, 767>, public RingBase {
public:
    void init(Vec3D position, double rate, double strength, double width);
    void unlocked_update() override;
    void end() override;
    void prerender() override;
    void draw_to_camera() override;

    // How far the ring has run: from 0 outward, from 1 inward for a shrinking ring.
    double progress = 0.0;
    // Progress per second, negative for a shrinking ring.
    double rate = 1.0;
};

class ScreamRing : public DeriveComponentWithBoilerplate<ScreamRing, Component, 1678>, public RingBase {
public:
    void init(Vec3D position, double duration);
    void unlocked_update() override;
    void end() override;
    void prerender() override;
    void draw_to_camera() override;

    // Seconds the scream shows at full strength before it fades.
    double hold = 2.0;
    // Seconds since it began.
    double elapsed = 0.0;
};

}  // namespace brennic::battlefield
