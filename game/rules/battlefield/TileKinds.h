// The tile types of the grid (fire, water, grass, ice ...): one table of what each type is
// (TileKinds.inc) and one template that makes a type's class from its row.
#pragma once

#include <cstdint>

namespace brennic {

class Scene;
class TacticsTile;

// Creates a tile of the class id on a new entity of the scene, set up but not yet placed on a
// cell; null for a class id that is no tile type built here, or while the scene shuts down.
TacticsTile* create_tile_of_class(int32_t class_id, Scene* scene);

}  // namespace brennic
