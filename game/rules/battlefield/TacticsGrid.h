// The battle grid and its occupants, as far as particles need them: the grid's size in cells,
// and each occupant's layer and footprint. The battlefield fills in the rest of both classes.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

// The grid layer an occupant stands on; only the values particles test are named here.
enum class TacticsLayer : int32_t {
    Characters = 3,
    Any = 5,
};

class TacticsGrid : public DeriveComponentWithBoilerplate<TacticsGrid, Component, 1981> {
public:
    uint32_t width = 0;
    uint32_t height = 0;
};

class TacticsObject : public DeriveComponentWithBoilerplate<TacticsObject, Component, 1982> {
public:
    TacticsLayer layer = TacticsLayer::Characters;
    // Footprint width in cells (1, 2, 3, ...).
    double size = 1.0;
};

}  // namespace brennic
