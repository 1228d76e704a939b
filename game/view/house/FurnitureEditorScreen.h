// The developer's furniture editor screen: one furniture kind's picture under its 24 by 24
// footprint grid, painted with the mouse (the held keys choose the tile kind), the arrows to step
// between kinds, Ctrl+Z to undo a stroke and Ctrl+S to save "data/furniture_info.data"; closing
// it with unsaved changes asks whether to save. The developer launcher opens it in a scene of its
// own; the rules of the painting are the footprint editor's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/house/FurnitureEditor.h"
#include "game/view/house/Uses.h"

namespace brennic {
class BasicControls;
class Camera;
class RenderCore;
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::house {

class FurnitureEditor : public DeriveComponentWithBoilerplate<FurnitureEditor, Component, 999> {
public:
    static constexpr int32_t kLayer = 30;
    static constexpr double kZoom = 30.0;
    static constexpr int32_t kHalf = 12;
    static constexpr std::array<const char*, 6> kHelp = {
        "Click: draw Black tiles (solid)",
        "Shift+Click: draw Blue tiles (surface, can place stuff on)",
        "Ctrl+Click: draw Red tiles (supports, required to overlap with a surface tile)",
        "Tab+Click: draw Yellow tiles (extra clickable areas)",
        "P+Click: draw Brown tiles (for poop specifically)",
        "Arrows: next/previous furniture piece"};

    void init();
    void update() override;
    void prerender() override;
    void draw_to_camera() override;
    void end() override;

    // The kinds of the furniture art: its frame labels in frame order.
    std::vector<std::string> frame_labels() const;
    // Asks whether to save unsaved changes (the platform's question box; no display: no).
    static bool (*ask_to_save)();
    // Where saving writes: the data folder's furniture file (never a mod's).
    static std::string meta_path();

    FootprintEditor editor;
    std::shared_ptr<FurnitureMetaResource> meta;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    RenderCore* core = nullptr;
    Transform* transform = nullptr;
    BasicControls* controls = nullptr;
    bool opened = false;
};

}  // namespace brennic::house
