// What the battle shows of a cast before it is carried out: the cells the ability can reach (its
// range), the cells it will hit, where hit characters will be knocked and the path a moving
// ability takes. The rules work out the pieces; the battle's overlay, when the view installed one,
// draws them (headless nothing is drawn and nothing is worked out).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/ai/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Component;
class Director;
}  // namespace brennic
namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities

namespace brennic::ai {

// One overlay piece: a clip's frame on a cell, under a key the overlay numbers pieces by.
struct PreviewPiece {
    std::string key;
    int32_t layer = 0;
    std::string clip;
    iVec2D cell{0, 0};
    int32_t frame = 0;
    // Where on its cell the piece stands (x, height, z from the cell's corner): the middle, or
    // for a path piece the caster's display offset, so a large caster's path runs under it.
    Vec3D offset{0.5, 0.0, 0.5};
    // A stretched jump arrow: its "rotater" turned by this many degrees, its "scaler" this long.
    double rotation = 0.0;
    double stretch = 1.0;
};

struct PreviewOutline {
    std::vector<iVec2D> cells;
    std::string key;
    // Red, green, blue, alpha; the overlay's default colour when not given.
    std::array<float, 4> colour{1, 1, 1, 1};
    bool default_colour = true;
};

struct AbilityPreview {
    std::vector<PreviewPiece> pieces;
    std::vector<PreviewOutline> outlines;
};

// 0 (1, 0), 1 (1, -1), 2 (0, -1), 3 (-1, -1), 4 (-1, 0), 5 (-1, 1), 6 (0, 1), 7 (1, 1); -1 otherwise.
int32_t step_direction_index(iVec2D step);
// Robert Jenkins' six-step 32-bit integer hash.
uint32_t jenkins_hash(uint32_t a);
// The same target, direction and area give the same number, so previews keep their keys.
uint32_t preview_number(iVec2D target, iVec2D direction, const std::vector<iVec2D>& area);

// The range of an ability about to be used by its owner.
AbilityPreview range_preview(Ability* ability);
// False when the range is shown by trying something on its owner first (a stance change stands
// the caster in its next stance for a moment): that preview is worked out afresh each time.
bool range_preview_reads_only(Ability* ability);
// The area, knockback arrows, outline and path of a cast (frame 19 a planned cast, 20 an
// announcement, which shows no arrows).
AbilityPreview area_preview(Ability* ability, iVec2D target, iVec2D direction, int32_t frame);

// The battle's overlay as the view draws it; the default draws nothing.
class PreviewOverlay {
public:
    virtual ~PreviewOverlay() = default;
    virtual void show(const Component& from, const AbilityPreview& preview) = 0;
};
PreviewOverlay* preview_overlay(Director& d);
void set_preview_overlay(Director& d, PreviewOverlay* overlay);

}  // namespace brennic::ai
