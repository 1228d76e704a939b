// The single tooltip of the game: callers ask for a box in every frame in which it should show,
// with a TooltipSpec naming its clip, the texts and frames of its children and where it goes; a
// box shows once it has been asked for longer than its delay and hides in the first frame in
// which nobody asked. Secondary boxes stand in a column beside the main one.
#pragma once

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

struct TooltipSpec {
    std::string key;
    std::string clip = "InventoryTooltip";
    // Child text boxes and the texts they get; child clips and the frame (from 0) they show.
    std::map<std::string, std::u16string> texts;
    std::map<std::string, int32_t> frames;
    double show_delay = 0.0;
    double reset_time = 0.0;
    // 0 top left ... 8 bottom centre: which point of the box lies at the anchor.
    int32_t pivot = 8;
    // The mouse when both are -10000.
    double anchor_x = -10000.0, anchor_y = -10000.0;
    double offset_x = 0.0, offset_y = 0.0;
    double margin_x = 8.0, margin_y = 8.0;
    // Without room on the right, the side boxes may stand under the main box.
    bool allow_below = true;
    ComponentHandle owner;
    // The box goes when `owner` does.
    bool has_owner = false;
    Scene* scene = nullptr;
    std::function<void(Renderer&)> on_create;
    bool shown = false;
};

class ToolTip : public DeriveComponentWithBoilerplate<ToolTip, Component, 2067> {
public:
    // The box sizes the tooltip art draws (half width, height above its pivot).
    static constexpr double kBoxHalfWidth = 173.0, kBoxHeight = 155.0;

    ~ToolTip() override;
    // Made once per director; a second one is refused with an error and destroys itself.
    void init();
    void late_update() override;

    // The live tooltip of the director, null when there is none.
    static ToolTip* of(Director& d);

    void Show(const std::string& key, TooltipSpec spec);
    void ShowSecondary(const std::string& key, TooltipSpec spec);
    bool IsMainBoxVisible() const;

    struct Box {
        TooltipSpec spec;
        PooledHandle<Renderer> renderer;
        std::string made_clip;
        double time = 0.0;
        bool changed = false;
    };
    Box main;
    std::vector<Box> secondary;
    std::string main_key;
    // Set in a frame in which the mouse lay over a shown box.
    bool mouse_over_box = false;
    bool holding = false;
    // While set (the battle's HUD is hidden) no box is drawn.
    bool render_hidden = false;
    // The size of every box, taken from the player's setting at each late update.
    double scale = 1.0;

private:
    void place(Box& box, Vec2D pivot_at);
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
