// Renderers for the isometric battle view: art placed by an isometric projection of the
// entity's x, y and z, with a depth key for the depth-sorted layers and a mirrored copy in the
// ground plane; and renderers clipped by the shape of another renderer through the stencil.
#pragma once

#include "engine/CoreComponents/Renderer.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Matrix4.h"
#include "util/geometry/Vec.h"

namespace brennic {

// World (x, y, z) onto the picture plane: x runs down-right, z down-left, y straight up.
Vec2D iso_project(const Vec3D& p);
// The ground-plane point (x, z; y = 0) whose projection is the plane offset (u, v).
Vec3D iso_ground_point(Vec2D plane);

class RendererIso : public DeriveComponentWithBoilerplate<RendererIso, Renderer, 1604> {
public:
    Vec3D depth_offset;   // the depth key uses x and z
    bool auto_depth = true; // off: whoever set the depth keeps it

    int32_t update_priority() const override { return 999; }
    // Renderer::init, then the isometric layer (25).
    void init(const std::string& clip);
    void start() override;
    void prerender() override;
    void draw_to_camera() override;
    void on_enable() override { update_depth(); }
    // The mirrored pass draws through this; plain renderers draw their usual content.
    virtual void draw_content_reflected() { draw_content(); }

    // Current and previous depth = x + z of the transform plus the offsets.
    void update_depth();
    Matrix4 iso_matrix() const;
    // The art upside down below its ground point (the reflection in the floor).
    void draw_reflection();
    // Where a named child of the art stands in the world, relative to the renderer's position
    // (x and z on the ground, y its height); the fallback when there is no such child.
    Vec3D child_world_position(const std::string& name, Vec3D fallback);

private:
    // Alpha onto the state stack's top; with_material also honours unbatched materials.
    void apply_alpha(bool with_material);
};

// Shared by both masked renderers: the mask, and whether it only limits by nesting depth.
struct RendererMask {
    PooledHandle<Renderer> mask;
    bool depth_only = false;
};

class MaskedRenderer : public DeriveComponentWithBoilerplate<MaskedRenderer, Renderer, 1264>, public RendererMask {
public:
    void set_mask(Renderer* renderer) { mask = PooledHandle<Renderer>(renderer); }
    void draw_content() override;
};

class MaskedRendererIso : public DeriveComponentWithBoilerplate<MaskedRendererIso, RendererIso, 1265>,
                          public RendererMask {
public:
    void set_mask(Renderer* renderer) { mask = PooledHandle<Renderer>(renderer); }
    void draw_content() override;
    void draw_content_reflected() override;
};

} // namespace brennic
