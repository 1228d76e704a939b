/*
 * Edits furniture footprints directly in the meta data handed to open, which must therefore
 * outlive the editor. Painting changes tiles at once and marks a stroke as pending; end_stroke
 * turns it into one snapshot. The last snapshot is the state after the latest finished stroke, so
 * undo drops it and restores the one before. Call open before asking for a footprint.
 */
#include "game/rules/house/FurnitureEditor.h"

#include <algorithm>
#include <cmath>

#include "game/rules/house/FurniturePiece.h"
#include "game/rules/house/HouseLayout.h"

namespace brennic::house {

std::string FootprintEditor::check_labels(const std::vector<std::string>& labels) {
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i].find(' ') != std::string::npos)
            return "furniture has a space in frame label: " + labels[i] + " (frame " + std::to_string(i + 1) + ")";
    return {};
}

// Repeated labels share one footprint, so the count comes from the map and can be smaller than the
// number of labels. The snapshot is taken last, as it must hold the finished set.
void FootprintEditor::open(std::vector<std::string> labels, FurnitureMetaResource& meta) {
    meta_ = &meta;
    labels_ = std::move(labels);
    std::map<std::string, FurnitureFootprint> kept;
    for (const std::string& kind : labels_) {
        auto found = meta.footprints.find(kind);
        kept[kind] = found != meta.footprints.end() ? found->second : FurnitureFootprint{};
    }
    meta.footprints = std::move(kept);
    meta.count = int32_t(meta.footprints.size());
    current_ = 0;
    snapshot_pending_ = false;
    unsaved_ = false;
    history_.clear();
    snapshot();
}

uint8_t FootprintEditor::brush_tile(const Brush& held) {
    if (held.left_ctrl) return kCellSupport;
    if (held.left_shift) return kCellSurface;
    if (held.tab) return kCellClickable;
    if (held.p) return kCellPoop;
    return kCellSolid;
}

bool FootprintEditor::paint(double mouse_x, double mouse_y, uint8_t kind) {
    if (labels_.empty()) return false;
    const double fx = std::floor(mouse_x + kFootprintCentre), fy = std::floor(mouse_y + kFootprintCentre);
    // Written as a negated test so that a NaN coordinate is refused too, before the casts to an
    // index. Tiles are stored row by row.
    if (!(fx >= 0 && fy >= 0 && fx < kFootprintSide && fy < kFootprintSide)) return false;
    uint8_t& tile = footprint().tiles[size_t(fy) * kFootprintSide + size_t(fx)];
    if (tile == kind) return false;
    tile = kind;
    snapshot_pending_ = true;
    unsaved_ = true;
    return true;
}

void FootprintEditor::end_stroke() {
    if (snapshot_pending_) snapshot();
}

void FootprintEditor::step(int32_t direction, bool to_empty) {
    const int32_t n = int32_t(labels_.size());
    if (n == 0) return;
    const int32_t start = current_;
    auto empty = [&] {
        const auto& t = footprint().tiles;
        return std::all_of(t.begin(), t.end(), [](uint8_t v) { return v == 0; });
    };
    do {
        // Adding n keeps a backward step in range: with four kinds, -1 from 0 gives 3.
        current_ = ((current_ + direction) % n + n) % n;
    } while (to_empty && !empty() && current_ != start);
}

void FootprintEditor::undo() {
    if (history_.empty()) return;
    // Going to the other kind leaves the history alone, so a second undo is what reverts the
    // stroke.
    if (history_.back().kind != current_) {
        current_ = history_.back().kind;
        return;
    }
    // The snapshot taken by open is never removed, so there is always a state to return to.
    if (history_.size() < 2) return;
    snapshot_pending_ = false;
    history_.pop_back();
    const Snapshot& top = history_.back();
    meta_->header_value = top.header_value;
    meta_->count = top.count;
    meta_->footprints = top.footprints;
}

bool FootprintEditor::save(const std::string& path) {
    if (meta_ == nullptr || !meta_->write_to_path(path)) return false;
    unsaved_ = false;
    return true;
}

void FootprintEditor::snapshot() {
    history_.push_back({meta_->header_value, meta_->count, meta_->footprints, current_});
    snapshot_pending_ = false;
}

}  // namespace brennic::house
