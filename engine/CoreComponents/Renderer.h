// The components that show SWF display objects. This holds what the display list and the
// components built on it need now: the display object a renderer owns and advances once per
// unlocked update, its play controls and child lookups. Drawing (render core, layers, cameras,
// materials) is added on top of these fields by the renderers' drawing side.
#pragma once

#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/Vec.h"

namespace brennic {

namespace swf {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
} // namespace swf

class Transform;

class RendererBase : public DeriveComponentWithBoilerplate<RendererBase, Component, 5> {
public:
    Transform* transform = nullptr;
    bool render_enabled = true;
    bool visible = true; // game code hides and shows renderers with it
    int32_t layer = 0;
    int32_t tag = 0;
    double alpha = 1.0;
};

class Renderer : public DeriveComponentWithBoilerplate<Renderer, RendererBase, 6> {
public:
    bool owns_display = false;
    bool force_layer_blend = false;
    bool cull_children = true;
    bool cull_self = false;
    bool skip_animation = false;
    swf::DisplayObject* display = nullptr;
    Vec2D display_offset;
    double pixels_per_unit = 60.0;
    int32_t y_sign = -1;
    std::string clip_name;
    std::function<void()> frame_callback; // after each animation step

    // Releases the display object when it owns it.
    ~Renderer() override;

    // Takes the object (owned from now on) in place of the current one, which is released
    // when owned.
    void set_display_object(swf::DisplayObject* object);

    // The animation step: the display object advances by the elapsed time in SWF frames.
    void unlocked_update() override;
    // SWF frames per second of the elapsed time (the setting "update_rate").
    static double update_rate();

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
};

} // namespace brennic
