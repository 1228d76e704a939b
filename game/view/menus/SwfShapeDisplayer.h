// The launcher's "PROBLEM ART FINDER": every shape of every loaded art file, built and
// tessellated, sorted by a measure of its cost and shown one at a time in the middle of the view,
// with its vertex, triangle and dropped-point counts, its file and totals over all shapes on the
// debug text overlay. The arrows step through the shapes, Tab switches between the shape as the
// game draws it (points reduced) and the same art built again without point reduction, 1 to 4
// choose the sort order, the other digits go back to the first shape, = and - zoom. The files
// and the clear colour come from the program's services; without them there is nothing to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Director;
class Renderer;
}  // namespace brennic
namespace brennic::swf {
class DefineShape;
class SWF;
}  // namespace brennic::swf

namespace brennic::menus {

struct ShapeEntry {
    // As the game draws it, from a loaded file.
    swf::DefineShape* shape = nullptr;
    // The same art built without point reduction; null when its file could not be read again.
    swf::DefineShape* unoptimized_shape = nullptr;
};

class SwfShapeDisplayer : public DeriveComponentWithBoilerplate<SwfShapeDisplayer, Component, 1967> {
public:
    static constexpr const char* kSortLabels[4] = {"Skipped Points", "Triangle Reduction", "Triangles (Optimized)",
                                                    "Triangles (Unoptimized)"};
    static constexpr double kZoomStep = 1.5;

    ~SwfShapeDisplayer() override;
    void init();
    void update() override;

    // Modes 0 to 3 of kSortLabels; any other leaves the order. Either way back to the first
    // entry, as the game draws it, at zoom 1.
    void SortBy(int32_t mode);
    // Puts the entry's shape (or its unreduced form) on the renderer, centred on the entity.
    void ShowEntry(const ShapeEntry& entry);
    // The overlay's lines for this step, in order (the hint line without a label).
    std::vector<std::string> overlay_lines() const;

    Renderer* renderer = nullptr;
    std::vector<ShapeEntry> entries;
    int32_t current_index = 0;
    bool show_optimized = false;
    std::string sort_label = "Skipped Points";

private:
    void step_to(int32_t index);
    void reset_zoom();
    void zoom(double factor);
    void read_unreduced_forms();

    bool renderer_live() const { return renderer != nullptr && renderer_handle_.get() == renderer; }

    // The renderer may go before this component when the scene is torn down.
    PooledHandle<Renderer> renderer_handle_;
    // The second reading of each file, which holds the unreduced shapes.
    std::vector<std::unique_ptr<swf::SWF>> unreduced_files_;
};

// Opens the viewer in a scene "ArtTests" of its own.
void open_swf_shape_displayer(Director& director);

}  // namespace brennic::menus
