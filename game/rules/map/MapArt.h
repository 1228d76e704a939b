// What the map's rules read of a chapter's map art: the clips that stand for nodes (by instance
// name, in the art's child order), the red guide lines, the one-way markers on them, the camera
// limits and whether the art has a container for the path dots. The map screen reads these from
// the art's symbol; headless runs (tests, benches, the demo's maps without a window) read them
// from a ruk layout with `read_map_art`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/rules/map/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::content {
class ContentErrors;
}  // namespace brennic::content

namespace brennic::map {

struct MapArt {
    struct Clip {
        std::string name;
        Vec2D position;
    };
    struct OneWay {
        Vec2D position;
        // The marker's rotation in degrees: it points from a line's first node to the next one
        // along (cos r, sin r).
        double rotation = 0.0;
    };
    struct Bounds {
        double x_min = 0.0;
        double x_max = 0.0;
        double y_min = 0.0;
        double y_max = 0.0;
    };

    std::vector<Clip> clips;
    // Polylines in the art's root coordinates.
    std::vector<std::vector<Vec2D>> guides;
    std::vector<OneWay> oneways;
    std::optional<Bounds> camera_bounds;
    bool has_dots = false;
};

// A layout: "clips" [{name N x X y Y} ...], "guides" [[x y x y ...] ...], "oneway" [{x X y Y
// rotation R} ...], "camera_bounds" [x_min x_max y_min y_max], "dots" true. Entries that are not
// of that shape are returned as problems ("clips.3: ...") and left out.
MapArt read_map_art(const RukObject& layout, std::vector<std::string>& problems);

// The layout of the art symbol from "data/map_layouts/" + symbol + ".ruk"; nothing when there is
// no such file. Its problems go into `errors`, naming the file and the entry.
std::optional<MapArt> load_map_art_layout(const std::string& symbol, ContentErrors& errors);

}  // namespace brennic::map
