// Small free functions on grid cells and offsets that the battle code shares: directions from
// offsets, the isometric sprite facing of a direction, and Manhattan distances between cells
// and cell lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/battlefield/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic::battlefield {

using CellList = std::vector<iVec2D>;

// No cell of the largest board lies farther than this from another, in steps or along an axis
// (two of its sides). A reach from data is held to it where it walks or lists cells: a mod's
// radius past it reaches nothing more, and walking it would take the battle's time and memory.
inline constexpr int32_t kFarthestReach = 64;
// An offset's component held to the farthest reach on either side.
constexpr int32_t within_reach(int32_t offset) { return std::clamp(offset, -kFarthestReach, kFarthestReach); }

// Front ("F") or back ("B") art and the horizontal flip (+1 or -1; 0 and "" for no direction).
struct SpriteFacing {
    int32_t flip = 0;
    std::string letter;
};

// (sign x, sign y) with the smaller component zeroed; equal magnitudes keep both (a diagonal).
iVec2D dominant_direction(iVec2D d);
// Like dominant_direction, but equal non-zero magnitudes go to the x axis.
iVec2D cardinal_direction(iVec2D d);
// The cardinal directions toward an offset, held in place: all four for (0, 0), two for a
// diagonal, else one. The brains ask for them once per candidate cast, where a list on the heap
// for each was a good part of a decision's time; a caller that keeps them takes a CellList.
struct Directions {
    iVec2D dirs[4];
    int32_t count = 0;
    const iVec2D* begin() const { return dirs; }
    const iVec2D* end() const { return dirs + count; }
    bool holds(iVec2D d) const {
        for (int32_t i = 0; i < count; ++i)
            if (dirs[i] == d) return true;
        return false;
    }
    operator CellList() const { return CellList(begin(), end()); }
};
Directions directions_towards(iVec2D d);
SpriteFacing facing_from_direction(iVec2D d);
// Removes one trailing "F", then one trailing "B".
std::string strip_facing_suffix(std::string_view name);
// Smallest Manhattan distance; the largest int32 when a list is empty.
int32_t min_cell_distance(const CellList& cells, iVec2D c);
int32_t min_cell_distance(const CellList& a, const CellList& b);
// `c` minus the list cell nearest to it (the earliest on ties); (0, 0) for an empty list.
iVec2D offset_from_closest_cell(const CellList& cells, iVec2D c);

inline int32_t manhattan(iVec2D a, iVec2D b) {
    return (a.x > b.x ? a.x - b.x : b.x - a.x) + (a.y > b.y ? a.y - b.y : b.y - a.y);
}

}  // namespace brennic::battlefield
