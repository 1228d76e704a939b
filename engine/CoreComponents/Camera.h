// A view of the world through the entity's Transform: which layers it sees, where on the target
// it draws, whether it draws into a texture of its own, and the post-processing effects it runs
// after each layer.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/PhaseList.h"
#include "util/geometry/AABB.h"
#include "util/geometry/Matrix4.h"
#include "util/geometry/Vec.h"

namespace brennic {

class Material;
class PostProcessEffect;
class RenderCore;
class RenderTarget;
class Scene;
class Texture2D;
class Transform;
struct RenderPacket;

class Camera : public DeriveComponentWithBoilerplate<Camera, Component, 7> {
public:
    Transform* transform = nullptr;
    RenderCore* core = nullptr;
    RenderTarget* render_target = nullptr;
    Texture2D* render_texture = nullptr; // owned
    int32_t render_mode = 0; // 0 every frame, 1 never, 2 once
    int32_t interleave = 1;
    double viewport[4] = {0.0, 1.0, 0.0, 1.0}; // x0, x1, y0, y1
    bool render_to_texture_flag = false;
    bool float_colour = false;
    bool skip_when_empty = true;
    double render_scale = 1.0;
    int32_t target_width = 0, target_height = 0;
    int32_t texture_unit = -1;
    bool drew_content = true;
    int32_t order = 0;
    int32_t current_layer_index = 0;
    bool main = true;
    // One list per render layer, run after the camera's turn at that layer whether or not the
    // camera sees the layer. The camera owns the effects.
    std::vector<std::vector<PostProcessEffect*>> post_process;
    std::vector<bool> layer_mask;
    std::function<bool(RenderPacket*, int)> packet_filter;
    std::function<void(RenderPacket*, int)> packet_observer;
    double pixels_per_unit = 60.0;
    int32_t y_sign = -1;
    bool skip_debug = false;

    ~Camera() override;
    void init() { setup(); }
    void setup();
    void end() override;
    void debug_render() override;

    void set_main();
    static Camera* find_main(Scene* scene);

    void show_layer(int32_t layer);
    void hide_layer(int32_t layer);
    void show_only_layers(int32_t first, int32_t last);
    void hide_layers(int32_t first, int32_t last);
    void render_to_texture(double scale, int32_t unit, bool float_format);
    void set_screen_space(Vec2D size);
    // A new effect of one pass (or one per material, in order) at the end of the layer's list;
    // layer -1 is the last layer. Callers adjust the returned effect's fields.
    PostProcessEffect* add_post_process(Material* material, int32_t layer);
    PostProcessEffect* add_post_process_passes(std::vector<Material*> materials, int32_t layer);

    Matrix4 view_matrix() const;
    // A world point in virtual-screen pixels, through the view matrix.
    Vec2D world_to_screen(Vec2D world) const;
    // The mouse in this camera's world: the scene's control set's virtual-screen position mapped
    // back through the view matrix. Without a control set, the world point under the screen's
    // top left corner.
    Vec2D mouse_position() const;
    // How far the camera is zoomed in: the transform's scale zooms out, so zoom is its inverse.
    double zoom() const;
    // The part of the world the visible screen shows, the letterbox margins included.
    AABB visible_world_rect() const;

    // Called by the render core, which orders and interleaves the cameras; the render phase must
    // not draw them a second time.
    void render() override;
    static constexpr uint16_t kPhasesRunByOthers = uint16_t(1u << kRender);
    void render_layer(int32_t layer);
    void push_scissor();
    void pop_scissor();
    // The full-size target of the texture cameras that come after the window's frame began to
    // draw, null while none holds it; for tests and tools.
    static const RenderTarget* shared_full_size_target();
    // Whether the camera's last picture was drawn in the window's own buffers.
    bool drew_in_window_buffers() const { return borrowed_ && render_target != nullptr; }

private:
    bool whole_viewport() const;
    void release_target();
    void delete_post_process();
    void run_post_process(int32_t layer);
    void forget_picture();
    bool own_target_ = false;
    // The texture holds what the camera drew last; false while it is the one clear texel that
    // stands for nothing drawn.
    bool holds_picture_ = false;
    bool borrowed_ = false;
};

// The live cameras of the component's scene that see the layer, in the scene's order.
std::vector<Camera*> find_cameras_for_layer(const Component* component, int32_t layer);

} // namespace brennic
