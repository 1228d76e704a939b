// The components that show SWF display objects. This holds what the display list and the
// components built on it need now: the display object a renderer owns and advances once per
// unlocked update, its play controls and child lookups. Drawing (render core, layers, cameras,
// materials) is added on top of these fields by the renderers' drawing side.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/geometry/AABB.h"
#include "util/geometry/Matrix4.h"
#include "util/geometry/Vec.h"

namespace brennic {

namespace swf {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
} // namespace swf

class Camera;
class Material;
class RenderCore;
class Transform;

class RendererBase : public DeriveComponentWithBoilerplate<RendererBase, Component, 5> {
public:
    RenderCore* core = nullptr;
    Transform* transform = nullptr;
    Material* material = nullptr; // null: the current material
    bool render_enabled = true;
    bool visible = true; // game code hides and shows renderers with it
    int32_t layer = 0;
    int32_t tag = 0;
    double alpha = 1.0;
    std::vector<int32_t> extra_layers; // also submitted to these

    // The entity's Transform (added when missing) and the scene's RenderCore; a scene without
    // one is a fatal error.
    void init();
    // One packet on the layer and on every extra layer.
    void prerender() override;
    // Visibility, alpha and the interpolated Transform around draw_content.
    void draw_to_camera() override;
    virtual void draw_content() {}
};

class Renderer : public DeriveComponentWithBoilerplate<Renderer, RendererBase, 6> {
public:
    bool owns_display = false;
    bool force_layer_blend = false;
    bool cull_children = true;
    bool cull_self = false;
    bool skip_animation = false;
    bool paused = false; // the display object does not advance
    swf::DisplayObject* display = nullptr;
    Vec2D display_offset;
    double pixels_per_unit = 60.0;
    int32_t y_sign = -1;
    std::string clip_name;
    std::function<void()> frame_callback; // after each animation step

    // Releases the display object when it owns it.
    ~Renderer() override;

    // The symbol's instance as display object ("none", in any case: none); a name no loaded
    // file exports is a fatal error.
    void init(const std::string& clip);
    void start() override;
    void draw_content() override;
    void set_layer(int32_t value);
    // Cull flags from the layer, the display offset, and the scale from art pixels to units.
    void sync_display_object();

    // Takes the object (owned from now on) in place of the current one, which is released
    // when owned.
    void set_display_object(swf::DisplayObject* object);

    // The animation step: the display object advances by the elapsed time in SWF frames.
    void unlocked_update() override;
    // SWF frames per second of the elapsed time (the setting "update_rate", from the director).
    double update_rate() const;

    swf::MovieClip* get_movieclip() const;
    swf::DisplayObjectContainer* get_container() const;
    void play();
    void stop();
    void gotoAndStop(int32_t frame);
    void gotoAndPlayLabel(const std::string& label);
    void gotoAndStopLabel(const std::string& label);
    // Enters the clip's first frame when it has none yet, then searches.
    swf::DisplayObject* find_child(const std::string& name);
    swf::DisplayObject* get_child_by_path(const std::string& path);

    // World points and the art's own coordinates (a child's, when given), through the entity's
    // Transform at blend fraction t and the child's matrices up to the renderer's art. A
    // degenerate placement has no local point: NaN coordinates.
    Vec2D world_to_local(Vec2D point, const swf::DisplayObject* child = nullptr, double t = 1.0) const;
    Vec2D local_to_world(Vec2D point, const swf::DisplayObject* child = nullptr, double t = 1.0) const;
    // A child's bounds in the art's coordinates and in the world; its origin in the world. A
    // missing child is a fatal error.
    AABB get_local_bounds_of_child(const std::string& name);
    AABB get_world_bounds_of_child(const std::string& name);
    Vec2D get_local_position_of_child(const std::string& name);
    // Whether the mouse, as the camera that sees this renderer's layer places it in the world,
    // lies inside the child's world bounds (edges included). No such camera is a fatal error.
    bool mouse_in_bounds_of_child(const std::string& name);
    Camera* find_camera();

private:
    Matrix4 matrix_at(double t) const;
};

} // namespace brennic
