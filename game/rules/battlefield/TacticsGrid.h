// The battle grid and its occupants, as far as particles and passives need them: the grid's size
// in cells, the aura passives registered on its cells and its fight-wide passives; each
// occupant's cell, layer and footprint. The battlefield fills in the rest of both classes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/Vec.h"

namespace brennic {

class Passive;

// The grid layer an occupant stands on; only the values particles test are named here.
enum class TacticsLayer : int32_t {
    Characters = 3,
    Any = 5,
};

class TacticsGrid : public DeriveComponentWithBoilerplate<TacticsGrid, Component, 1981> {
public:
    uint32_t width = 0;
    uint32_t height = 0;

    bool inside(iVec2D cell) const {
        return cell.x >= 0 && cell.y >= 0 && uint32_t(cell.x) < width && uint32_t(cell.y) < height;
    }
    // The aura passives registered on a cell inside the grid, in the order they registered.
    std::vector<Passive*>& auras_at(iVec2D cell) {
        if (cell_auras.size() != size_t(width) * height) cell_auras.resize(size_t(width) * height);
        return cell_auras[size_t(cell.y) * width + size_t(cell.x)];
    }
    // Takes a passive out of the fight-wide list (if it is there), keeping the order of the rest.
    void RemoveGlobalPassive(Passive* p) {
        auto it = std::find(global_passives.begin(), global_passives.end(), p);
        if (it != global_passives.end()) global_passives.erase(it);
    }

    std::vector<std::vector<Passive*>> cell_auras;
    // Weather and other fight-wide passives, kept sorted as Passive::RegisterGlobal leaves them.
    std::vector<Passive*> global_passives;
    // Raised whenever an aura or a fight-wide passive changes; readers cache against it.
    uint64_t change_counter = 0;
};

class TacticsObject : public DeriveComponentWithBoilerplate<TacticsObject, Component, 1982> {
public:
    TacticsLayer layer = TacticsLayer::Characters;
    // Footprint width in cells (1, 2, 3, ...).
    double size = 1.0;
    iVec2D position;
    // Taken off the grid (the off-map cell, a flight, a character held in a throw).
    bool off_grid = false;

    // The cells the footprint covers when the object stands at `cell`: a square of `size` cells
    // from the cell toward +x and +y, row by row.
    std::vector<iVec2D> occupied_tiles(iVec2D cell) const {
        const int32_t n = size >= 1.0 ? static_cast<int32_t>(size) : 1;
        std::vector<iVec2D> cells;
        cells.reserve(size_t(n) * size_t(n));
        for (int32_t dy = 0; dy < n; ++dy)
            for (int32_t dx = 0; dx < n; ++dx) cells.push_back({cell.x + dx, cell.y + dy});
        return cells;
    }
};

}  // namespace brennic
