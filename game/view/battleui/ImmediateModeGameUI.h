// Marks on the battlefield asked for frame by frame: a caller asks again in every frame in which
// a mark should show, under a key; the n-th mark of a key in one frame takes over the renderer of
// the n-th mark of that key in the frame before, and marks nobody asked for again are dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/battleui/Uses.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Material;
class RendererIso;
}  // namespace brennic

namespace brennic::battleui {

class ImmediateModeGameUI : public DeriveComponentWithBoilerplate<ImmediateModeGameUI, Component, 1125> {
public:
    // Room kept for the requests of one frame; a returned request stays put while no more are made.
    static constexpr size_t kRequestRoom = 1024;

    struct Mark {
        int64_t serial = 0;
        std::string id;
        PooledHandle<RendererIso> renderer;
        std::string clip;
        Vec3D position{0.0, 0.0, 0.0};
        Vec3D scale{1.0, 1.0, 1.0};
        std::array<float, 4> color{0, 0, 0, 0};
        Material* material = nullptr;
        int32_t layer_kind = 0;
        double rotation = 0.0;
        int32_t frame = -1;
        bool snap = false;
        std::function<void(Mark&)> callback;
        bool touched = false;
    };

    int32_t update_priority() const override { return 999; }
    void early_update() override;
    void late_update() override;

    // The render layer a layer kind draws on (kinds 0 to 8); -1 for other values.
    static int32_t render_layer_of(int32_t layer_kind);

    Mark* DrawMark(int32_t layer_kind, const std::string& key, const std::string& clip, Vec3D position,
                   std::array<float, 4> color, int32_t frame, Vec3D scale, bool snap);
    Mark* DrawMarkAt(const std::string& key, const std::string& clip, Vec3D position, std::array<float, 4> color,
                     Vec3D scale);
    Mark* DrawCellMark(const std::string& key, int32_t layer_kind, const std::string& clip, iVec2D cell,
                       std::array<float, 4> color, int32_t frame, Vec3D scale);
    void DrawAreaIndicator(std::vector<iVec2D> cells, const std::string& key);
    // One area mark per cell, at that frame, under the key followed by "area".
    void DrawAreaCells(const std::vector<iVec2D>& cells, const std::string& key, std::array<float, 4> color, int32_t frame);
    void DrawQuarterOutlines(const std::vector<iVec2D>& cells, const std::string& key, std::array<float, 4> color);

    bool disabled = false;
    std::unordered_map<std::string, Mark> marks;
    std::vector<Mark> requests;
    std::map<std::string, int32_t> key_counters;
    int32_t serial = 0;

private:
    void apply(Mark& mark);

    // The counter of the key asked for last (the map's nodes stay put while it grows).
    const std::string* last_key_ = nullptr;
    int32_t* last_counter_ = nullptr;
    // The buffers of the last frame's ids, taken again by the next frame's.
    std::vector<std::string> spare_ids_;
};

}  // namespace brennic::battleui
