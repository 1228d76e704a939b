// A clickable, focusable widget on one movie clip of an SWF display tree. The clip carries the
// look: a frame label per visual state, an optional "label" child for the caption, an optional
// "bounds" child for the hit area and an optional hidden sibling "_H" + instance name that holds
// the highlighted placement, which the button's own tweens move the clip towards. The scene's
// ButtonManager decides hover, press and focus before the buttons run in the same phase.
//
// Everything the button borrows (renderer, clip, camera, manager, neighbours) is held weakly: a
// freed renderer or clip reads as missing, never as memory to write into.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "brennicswf/util/ColorTransform.h"
#include "brennicswf/util/Matrix3x2.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/UtilComponents/Animation/Tween.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h" // opposite_direction
#include "util/geometry/Vec.h"

namespace brennic {

namespace swf {
class DisplayObject;
using DisplayObjectHandle = PooledHandle<DisplayObject>;
class MovieClip;
} // namespace swf
class ButtonManager;
class Renderer;
struct Control;
namespace cats {
class CatData;
} // namespace cats

enum ButtonState : int32_t {
    kButtonUp = 0,
    kButtonOver = 1,
    kButtonDown = 2,
    kButtonSelected = 3,
    kButtonDisabled = 4,
    kButtonEnable = 5,
    kButtonNoState = 6,
};

// Navigation directions, the index into Button::neighbors.
enum NavDirection : int32_t { kNavRight = 0, kNavDown = 1, kNavLeft = 2, kNavUp = 3, kNavForward = 4, kNavBackward = 5 };


class Button : public DeriveComponentWithBoilerplate<Button, Component, 16> {
public:
    using Callback = std::function<void()>;

    int32_t update_priority() const override { return 51; }
    ~Button() override;

    // Uses the entity's renderer, or adds one showing the clip symbol, and takes its root clip.
    void init(const std::string& clip_name, Callback click, std::u16string caption);
    void init_with_clip(swf::DisplayObject* clip, Callback click, std::u16string caption,
                        Renderer* given_renderer = nullptr);
    void init_with_key(swf::DisplayObject* clip, Callback click, const std::string& key,
                       Renderer* given_renderer = nullptr);

    void update() override;
    void late_update() override;
    void prerender() override;
    void debug_draw() override;

    void locate_camera();
    void click(bool force);
    void press();
    bool can_select(int32_t group_filter, bool allow_locked) const;
    // The interactive test shared by click, press and the manager.
    bool interactive() const;
    // Its scene is neither paused, inactive nor being destroyed.
    bool scene_open() const;
    // No other button is exclusive and nothing blocks the buttons.
    bool manager_allows() const;
    void enable(bool animate_back);
    int32_t set_neighbor(int32_t direction, Button* other, bool both_ways);
    Button* neighbor(int32_t direction) const;
    void refresh_label();
    Vec2D center_position();
    bool contains(Vec2D world_point);
    bool contains_mouse();

    // The renderer and the clip while both live; null otherwise.
    Renderer* live_renderer() const;
    swf::DisplayObject* live_clip() const;
    swf::MovieClip* live_movieclip() const;
    ButtonManager* live_manager() const;
    Component* live_camera() const { return camera.get(); }

    PooledHandle<Renderer> renderer;
    swf::DisplayObjectHandle clip;
    int32_t group = 0;
    int32_t radio_group = -1;
    uint8_t selected = 0;
    uint8_t click_on_press = 0;
    uint8_t locked = 0;
    uint8_t focusable_when_locked = 0;
    double cooldown = 0.0;
    double since_click = 0.0;
    float bounds[4] = {0, 0, 0, 0}; // x min, x max, y min, y max
    ComponentHandle camera;
    Control* hotkey = nullptr;
    PooledHandle<ButtonManager> manager;
    uint8_t hotkey_fired = 0;
    Vec2D offset;
    int32_t click_mode = 0; // hotkey: 0 click, 1 arm then click, 2 arm only
    Callback on_click;
    Callback on_press;
    Callback on_prerender;
    // The title and the text of the button's tooltip (the title is also its caption).
    std::u16string label;
    std::u16string description;
    // What the tooltip explains besides: 1001 an ability and 1002 a passive, whose definition
    // (a RukObject) `tooltip_data` points to; 2000 to 2006 a stat of the cat `tooltip_data`
    // points to (str, dex, con, int, cha, spd, lck); 0 only the texts.
    int32_t tooltip_kind = 0;
    const void* tooltip_data = nullptr;
    // The cats whose texts the explanations are written for; the first counts.
    std::vector<const cats::CatData*> tooltip_cats;
    // Runs in every frame in which the button's tooltip is asked for.
    Callback tooltip_callback;
    // Names the button's sound events (style + "_Hover", "_Press", "_Click"); empty for none.
    std::string style = "GenericButton";
    uint8_t camera_pinned = 0;
    uint8_t animate = 0;
    uint8_t hover_cursor = 1;
    int32_t cached_layer = 0;
    uint8_t auto_link = 1;
    std::array<PooledHandle<Button>, 6> neighbors;
    swf::Matrix3x2 rest_matrix;
    swf::ColorTransform rest_color;
    uint8_t rest_captured = 0;
    TweenManager tweens;
    EasingFunction ease_in = &ease_in_out_back;
    EasingFunction ease_out = &ease_in_out_sine;
    double ease_in_time = 0.25;
    double ease_out_time = 0.1;
    double hover_scale = 1.0;
    int32_t state = kButtonUp;
    int32_t sound_state = kButtonNoState;
    int32_t shown_state = kButtonNoState;
    int32_t display_only = 0;
    std::array<std::string, 6> state_labels;

private:
    void play(const char* suffix);
    void write_label();
    // The hit area ("bounds" child or the clip) and its local bounds.
    swf::DisplayObject* hit_area(float out[4]) const;
    bool hit_test(Vec2D world_point);
    void ensure_manager();
};

} // namespace brennic
