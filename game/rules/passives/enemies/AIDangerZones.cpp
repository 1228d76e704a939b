/*
 * Marks cells in the grid's danger mask, one class as a diamond around the owner's footprint and
 * the other as straight bands out of its four sides, both sized by the current stacks. The marks
 * are plain ones and nothing here erases them, so zones of several owners overlap without harm.
 */
#include "game/rules/passives/enemies/AIDangerZones.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::passives {

void BasicAIDangerZone::early_update() {
    TacticsGrid* board = grid();
    if (!owner || !owner->grid_object || !board || !board->danger_cells.cells) return;
    const int32_t radius = stacks;
    // A radius of 0 still marks the footprint itself; a negative one marks nothing.
    if (radius < 0) return;
    const int32_t w = int32_t(board->danger_cells.width), h = int32_t(board->danger_cells.height);
    for (const iVec2D f : owner->grid_object->occupied_tiles()) {
        // Only the part of the diamond that lies on the board; an owner parked off the board
        // marks nothing.
        for (int32_t dy = -radius; dy <= radius; ++dy) {
            const int32_t y = f.y + dy;
            if (y < 0 || y >= h) continue;
            // The row's half-width shrinks as the row moves away: radius 2 gives five cells at dy
            // 0, three at dy 1 and one at dy 2.
            const int32_t reach = radius - std::abs(dy);
            for (int32_t x = std::max(0, f.x - reach); x <= std::min(w - 1, f.x + reach); ++x)
                board->danger_cells.cells[board->danger_cells.index_of(uint32_t(x), uint32_t(y))] = 1;
        }
    }
}

void OrthogonalAIDangerZone::early_update() {
    TacticsGrid* board = grid();
    if (!owner || !owner->grid_object || !board || !board->danger_cells.cells) return;
    const int32_t reach = stacks;
    if (reach < 0) return;
    const int32_t w = int32_t(board->danger_cells.width), h = int32_t(board->danger_cells.height);
    const TacticsObject& body = *owner->grid_object;
    for (const iVec2D d : {iVec2D{1, 0}, iVec2D{-1, 0}, iVec2D{0, 1}, iVec2D{0, -1}})
        // The edge cells are the footprint's own: the line starts on the cell beyond each.
        for (const iVec2D edge : body.edge_tiles(body.cell, d))
            for (int32_t i = 1; i <= reach + 1; ++i) {
                const iVec2D c{edge.x + d.x * i, edge.y + d.y * i};
                // The first cell off the board ends the whole line.
                if (c.x < 0 || c.y < 0 || c.x >= w || c.y >= h) break;
                board->danger_cells.cells[board->danger_cells.index_of(uint32_t(c.x), uint32_t(c.y))] = 1;
            }
}

}  // namespace brennic::passives
