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
    if (radius < 0) return;
    const int32_t w = int32_t(board->danger_cells.width), h = int32_t(board->danger_cells.height);
    for (const iVec2D f : owner->grid_object->occupied_tiles()) {
        // Only the part of the diamond that lies on the board; an owner parked off the board
        // marks nothing.
        for (int32_t dy = -radius; dy <= radius; ++dy) {
            const int32_t y = f.y + dy;
            if (y < 0 || y >= h) continue;
            const int32_t reach = radius - std::abs(dy);
            for (int32_t x = std::max(0, f.x - reach); x <= std::min(w - 1, f.x + reach); ++x)
                board->danger_cells.cells[board->danger_cells.index_of(uint32_t(x), uint32_t(y))] = 1;
        }
    }
}

}  // namespace brennic::passives
