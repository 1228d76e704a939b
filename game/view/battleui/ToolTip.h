// The single tooltip of the game: callers ask for a box in every frame in which it should show,
// with a TooltipRequest naming its clip, the texts and frames of its children and where it goes; a
// box shows once it has been asked for longer than its delay and hides in the first frame in
// which nobody asked. Secondary boxes stand in a column beside the main one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/battleui/Uses.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Renderer;
class Scene;
}  // namespace brennic

namespace brennic::battleui {

struct TooltipRequest {
    std::string key;
    std::string clip = "InventoryTooltip";
    // Child text boxes and the texts they get; child clips and the frame (from 0) they show.
    std::map<std::string, std::u16string> texts;
    std::map<std::string, int32_t> frames;
    // Seconds of asking before the box shows, and over which a box that showed cools down once
    // nobody asks; negative: the box's defaults (the tooltip's own for the main box, 0 beside it).
    double show_delay = -1.0;
    double reset_time = -1.0;
    // Which point of the box's back goes to the position: 0 the clip's own origin; 1, 2, 3 the
    // top left, middle, right; 4, 5, 6 the middle row; 7, 8, 9 the bottom row.
    int32_t anchor = 0;
    // The mouse when both are -10000.
    double anchor_x = -10000.0, anchor_y = -10000.0;
    double offset_x = 0.0, offset_y = 0.0;
    // Room kept around the box, on each side, when it is placed and held on screen.
    double margin_x = 0.0, margin_y = 0.0;
    // Without room on the right, the side boxes may stand under the main box.
    bool allow_below = true;
    // On the main box: a stretch of the screen (left, right, top, bottom; all 0 for none) that the
    // side boxes keep clear of as they keep clear of the main box, such as the cell being looked
    // at beside which the main box opened.
    std::array<double, 4> keep_clear{0.0, 0.0, 0.0, 0.0};
    ComponentHandle owner;
    // The box goes when `owner` does.
    bool has_owner = false;
    Scene* scene = nullptr;
    std::function<void(Renderer&)> on_create;
    bool shown = false;
};

// A rectangle of the tooltip's screen (y down): left, right, top, bottom.
using TipRect = std::array<double, 4>;

class ToolTip : public DeriveComponentWithBoilerplate<ToolTip, Component, 2067> {
public:
    // Among the last of each pass, with the renderers.
    int32_t update_priority() const override { return 999; }
    ~ToolTip() override;
    // Made once per director; a second one is refused with a warning and destroys itself, the
    // first staying in charge.
    void init();
    void late_update() override;
    // A box whose owner or scene went away is not drawn, even in the frame it went.
    void prerender() override;
    // Outlines the cursor's area at the pointer, and the shown boxes.
    void debug_draw() override;

    // The live tooltip of the director, null when there is none.
    static ToolTip* of(Director& d);

    void Show(const std::string& key, TooltipRequest request);
    void ShowSecondary(const std::string& key, TooltipRequest request);
    bool IsMainBoxVisible() const;

    struct Box {
        TooltipRequest request;
        PooledHandle<Renderer> renderer;
        std::string made_clip;
        // Seconds asked for, counted up while asked and down once nobody asks.
        double time = 0.0;
        bool changed = false;
        // Set when the box became visible; cleared when it has cooled down.
        bool shown = false;
        double default_delay = 0.0, default_fade = 0.0;
        double delay() const { return request.show_delay >= 0.0 ? request.show_delay : default_delay; }
        double fade() const { return request.reset_time >= 0.0 ? request.reset_time : default_fade; }
        // A step of `dt` seconds without a request: the box hides and its time falls from at most
        // its delay to 0 over its fade, so that asking again soon shows it sooner; a box that never
        // showed starts from nothing again.
        void cool(double dt);
        // Measured once per showing, in the box's own coordinates (left, right, top, bottom):
        // the whole clip, and its back ("autoscale_bg", else the whole clip). All zero: not yet.
        std::array<float, 4> clip_bounds{0, 0, 0, 0};
        std::array<float, 4> background_bounds{0, 0, 0, 0};

        // Where the box stands on the tooltip's screen, its margins included.
        TipRect bounds(const ToolTip& tip);
        // Moves the box so that its top left corner lands on the anchor point of `rect`.
        void place_at_anchor(const ToolTip& tip, const TipRect& rect, int32_t anchor);
        // Shows the frame of the box's back that suits the height of its text.
        void autoscale_bg(const ToolTip& tip);
    };
    // The main box's delay and fade where its request names none.
    double delay = 0.0;
    double fade = 0.0;
    // Set for one frame by whoever must keep the main box off the screen (the combat tutorial
    // while its guide speaks): the next late update drops the main box's request.
    bool hide_this_frame = false;
    // On a handheld the texts may not be drawn smaller than the eye reads there.
    bool steam_utils_flag = false;
    Box main;
    std::vector<Box> secondary;
    std::string main_key;
    // Set in a frame in which the mouse lay over a shown box.
    bool mouse_over_box = false;
    // Set in a frame in which the cursor's image covered part of a shown box: the game's
    // controls were asked to hide a resting cursor.
    bool cursor_over_box = false;
    // The area of the cursor's image around the pointer, on the tooltip's screen (the pointer
    // alone when no cursor is drawn).
    TipRect cursor_rect() const;
    // While held, no box is requested: a screen that moved the pointer under the player's hand
    // keeps what now lies under it from explaining itself until the player's next input (a
    // move of the mouse, a press) after the frame of the hold.
    void Hold();
    bool holding = false;
    bool hold_fresh = false;
    // While set (the battle's HUD is hidden) no box is drawn.
    bool render_hidden = false;
    // The size of every box, taken from the player's setting at each late update.
    double scale = 1.0;

    // The point of a rectangle an anchor number names (0 the origin).
    static Vec2D anchor_point(const TipRect& rect, int32_t anchor);
    // The lowest text each frame of a clip's back is for, by clip: measured once on a fresh copy.
    static std::map<std::string, std::vector<double>>& background_thresholds();

private:
    // Fills the box's texts and frames, sizes it and lets it show.
    void fill(Box& box);
    Renderer* ensure(Box& box);
    bool registered_ = false;
};

// The layer over every game screen that the tooltip draws on: its own screen camera over the
// 1280 x 720 virtual screen, above the pause menu, so the menu's buttons explain themselves too.
class ToolTipScene : public DeriveComponentWithBoilerplate<ToolTipScene, Component, 2068> {
public:
    static constexpr double kScenePriority = 999992.0;
    static constexpr const char* kSceneName = "ToolTip";

    // Makes the scene "ToolTip" with its layer and the game's one tooltip in it.
    static ToolTipScene* create_layer(Director& director);
    void init();

    ToolTip* tooltip = nullptr;
};

}  // namespace brennic::battleui
