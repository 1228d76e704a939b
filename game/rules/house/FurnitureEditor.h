// The footprint editor's rules, headless: one footprint per furniture kind (the kinds are the
// frame labels of the furniture art, in frame order), painted tile by tile with the mouse, each
// finished stroke one step of undo, saved into "data/furniture_info.data". The developer's editor
// screen feeds it the mouse, the held keys and the arrows, and draws what it holds.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/rules/house/Uses.h"
#include "resource_manager/FurnitureInfo.h"

namespace brennic::house {

class FootprintEditor {
public:
    // The keys held while painting; the first of these, in this order, chooses the tile.
    struct Brush {
        bool left_ctrl = false;   // supports
        bool left_shift = false;  // surfaces
        bool tab = false;         // extra click areas
        bool p = false;           // droppings' spots
    };

    // Empty when every label can name a kind; else the message that stops the editor, naming the
    // first label with a blank and its frame (one-based).
    static std::string check_labels(const std::vector<std::string>& labels);

    // Opens on the kinds and the meta data: exactly one footprint per kind (a stored one, else
    // an empty one); footprints of kinds no longer drawn are dropped. The first undo step is
    // taken here.
    void open(std::vector<std::string> labels, FurnitureMetaResource& meta);

    const std::vector<std::string>& labels() const { return labels_; }
    int32_t current() const { return current_; }
    const std::string& current_kind() const { return labels_[size_t(current_)]; }
    FurnitureFootprint& footprint() { return meta_->footprints[current_kind()]; }

    // The tile kind the held keys paint with.
    static uint8_t brush_tile(const Brush& held);
    // Writes the tile under the mouse (the editor camera's world point; tile (12, 12) starts at
    // the origin): `kind` for the click, 0 for the second click. False when the point lies off
    // the footprint or the tile held that value already.
    bool paint(double mouse_x, double mouse_y, uint8_t kind);
    // A click released: a stroke that changed tiles becomes one undo step.
    void end_stroke();
    // The previous (-1) or next (+1) kind, round; with `to_empty`, on until a kind without
    // tiles, or back where the walk began.
    void step(int32_t direction, bool to_empty);
    // Undoes the last stroke. When that stroke was on another kind, only goes to that kind.
    void undo();
    // Writes the meta data to `path`; false (and still unsaved) when the write fails.
    bool save(const std::string& path);

    bool unsaved() const { return unsaved_; }
    bool stroke_pending() const { return snapshot_pending_; }
    size_t undo_steps() const { return history_.size(); }

private:
    struct Snapshot {
        int32_t header_value = 0;
        int32_t count = 0;
        std::map<std::string, FurnitureFootprint> footprints;
        int32_t kind = 0;
    };
    void snapshot();

    FurnitureMetaResource* meta_ = nullptr;
    std::vector<std::string> labels_;
    std::vector<Snapshot> history_;
    int32_t current_ = 0;
    bool snapshot_pending_ = false;
    bool unsaved_ = false;
};

}  // namespace brennic::house
