/*
 * Strikes the cells around the owner when its move ends, with a hit whose strength can grow with
 * the cells moved. OnIdleUpkeep arms the passive and zeroes the count, OnMove adds to it, and
 * OnEndMove spends it by decoding the hit from the passive's data and sending a copy to each
 * occupant beside the footprint. Steps made before the first idle upkeep do not count.
 */
#include "game/rules/passives/reactions/DamageNeighborsAfterMove.h"

#include <cstdlib>
#include <limits>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

int sign_of(int32_t v) { return (v > 0) - (v < 0); }

// The push away from the footprint: from its nearest cell (the first of equal distances), along
// the longer axis only, both when they are equal.
iVec2D away_from(const std::vector<iVec2D>& feet, iVec2D cell) {
    // With feet at (2,2) and (3,2), the cell (4,2) is 2 and 1 away, so (3,2) is nearest and the
    // push is (1,0); the cell (4,3) gives equal axes and the push (1,1). No feet gives a zero
    // push.
    iVec2D nearest = feet.empty() ? cell : feet.front();
    int32_t best = std::numeric_limits<int32_t>::max();
    for (iVec2D f : feet) {
        const int32_t d = std::abs(cell.x - f.x) + std::abs(cell.y - f.y);
        if (d < best) best = d, nearest = f;
    }
    const int32_t dx = cell.x - nearest.x, dy = cell.y - nearest.y;
    if (std::abs(dx) > std::abs(dy)) return {sign_of(dx), 0};
    if (std::abs(dy) > std::abs(dx)) return {0, sign_of(dy)};
    return {sign_of(dx), sign_of(dy)};
}

}  // namespace

void DamageNeighborsAfterMove::OnIdleUpkeep() {
    moved = 0;
    armed = true;
}

void DamageNeighborsAfterMove::OnMove() {
    if (!armed || !owner || !owner->grid_object) return;
    const TacticsObject* o = owner->grid_object;
    const int32_t a = std::abs(o->cell.x - o->previous_cell.x) + std::abs(o->cell.y - o->previous_cell.y);
    // A jump, or a return from off the board, counts as one cell.
    moved += a <= 100 ? a : 1;
}

void DamageNeighborsAfterMove::OnEndMove() {
    Character* c = owner;
    if (!armed || moved <= 0 || !c || !c->grid_object || !data) return;
    const int32_t cells = moved;
    // Zeroed before the hit goes out, so another end of move without new steps does nothing; the
    // lambdas below keep their own copy of the count.
    moved = 0;
    DamageInstance hit;
    hit.Decode(
        *data, c->grid_object,
        [c, cells](const RukObject& v, int fallback, bool quiet) { return c->deval_int(v, fallback, 1, 0, 0, cells, quiet); },
        [c, cells](const RukObject& v, double fallback, bool quiet) { return c->deval(v, fallback, 1, 0, 0, cells, quiet); });
    hit.passive = this;
    hit.id = DamageInstance::NextID();
    TacticsObject* o = c->grid_object;
    TacticsGrid* g = o->grid;
    const std::vector<iVec2D> feet = o->occupied_tiles(o->cell);
    for (iVec2D cell : o->neighbor_tiles(o->cell, false)) {
        // Each cell starts from the same decoded hit, so a direction or a change made for one cell
        // does not carry over to the next.
        DamageInstance copy = hit;
        copy.direction = away_from(feet, cell);
        copy.target_cell = cell;
        c->OnConstructDamage(copy);
        if (!g || !g->in_bounds(cell)) continue;
        // Copied first: a hit may move or remove occupants.
        const std::vector<TacticsObject*> there(g->occupants(cell).begin(), g->occupants(cell).end());
        for (TacticsObject* occupant : there)
            if (occupant && !occupant->removed && occupant != o) occupant->ReceiveDamage(copy, false);
    }
}

}  // namespace brennic::passives
