// Directions, facings and cell distances.
#include "game/rules/battlefield/GridDirections.h"
#include "resource_manager/LevelFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace brennic::battlefield {

// Ties the reach to the largest level side, so changing that side stops the build until
// kFarthestReach follows.
static_assert(kFarthestReach == 2 * LevelResource::kMaxSide);

namespace {
int32_t sign(int32_t v) { return (v > 0) - (v < 0); }
}  // namespace

iVec2D dominant_direction(iVec2D d) {
    // Widened to 64 bits because the absolute value of the smallest int32 does not fit in 32.
    const int64_t ax = std::abs(int64_t{d.x}), ay = std::abs(int64_t{d.y});
    if (ax > ay) return {sign(d.x), 0};
    if (ay > ax) return {0, sign(d.y)};
    return {sign(d.x), sign(d.y)};
}

iVec2D cardinal_direction(iVec2D d) {
    const int64_t ax = std::abs(int64_t{d.x}), ay = std::abs(int64_t{d.y});
    // Only a strictly larger y wins, so (4, -4) gives (1, 0) where dominant_direction gives (1,
    // -1). A zero offset stays (0, 0).
    if (ay > ax) return {0, sign(d.y)};
    return {sign(d.x), 0};
}

Directions directions_towards(iVec2D d) {
    if (d.x == 0 && d.y == 0) return {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 4};
    const int64_t ax = std::abs(int64_t{d.x}), ay = std::abs(int64_t{d.y});
    // The x direction comes first: (-2, 2) gives (-1, 0), then (0, 1).
    if (ax == ay) return {{{sign(d.x), 0}, {0, sign(d.y)}}, 2};
    if (ax > ay) return {{{sign(d.x), 0}}, 1};
    return {{{0, sign(d.y)}}, 1};
}

SpriteFacing facing_from_direction(iVec2D d) {
    if (d.x == 0 && d.y == 0) return {0, ""};
    // Ties go to the x axis: (3, -3) gives flip 1 with "B", while (0, -2) gives flip 1 with "F".
    if (std::abs(int64_t{d.x}) >= std::abs(int64_t{d.y})) return d.x > 0 ? SpriteFacing{1, "B"} : SpriteFacing{-1, "F"};
    return d.y > 0 ? SpriteFacing{-1, "B"} : SpriteFacing{1, "F"};
}

std::string strip_facing_suffix(std::string_view name) {
    std::string s(name);
    // The order matters: "walkBF" loses both letters, but "walkFB" loses only the B.
    if (!s.empty() && s.back() == 'F') s.pop_back();
    if (!s.empty() && s.back() == 'B') s.pop_back();
    return s;
}

int32_t min_cell_distance(const CellList& cells, iVec2D c) {
    int32_t best = INT32_MAX;
    for (iVec2D p : cells) best = std::min(best, manhattan(p, c));
    return best;
}

int32_t min_cell_distance(const CellList& a, const CellList& b) {
    int32_t best = INT32_MAX;
    // An empty `b` makes each inner result INT32_MAX, so either list being empty gives that value.
    for (iVec2D p : a) best = std::min(best, min_cell_distance(b, p));
    return best;
}

iVec2D offset_from_closest_cell(const CellList& cells, iVec2D c) {
    if (cells.empty()) return {0, 0};
    iVec2D nearest = cells.front();
    int32_t best = manhattan(nearest, c);
    for (iVec2D p : cells) {
        const int32_t d = manhattan(p, c);
        // Strictly less keeps the earlier cell on a tie: for cells (0, 0) and (4, 0) and c (2, 1),
        // both at distance 3, the result is (2, 1).
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    return c - nearest;
}

}  // namespace brennic::battlefield
