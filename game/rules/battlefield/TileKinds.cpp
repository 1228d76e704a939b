// The tile types.
#include "game/rules/battlefield/TileKinds.h"

#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileFamily.h"

namespace brennic {

TacticsTile* create_tile_of_class(int32_t, Scene*) { return nullptr; }

TacticsTile* SpawnTile(std::string_view name, Scene* scene, iVec2D cell) {
    const TileClassInfo* row = find_tile_class(name);
    if (!row || !scene) return nullptr;
    TacticsTile* t = create_tile_of_class(row->class_id, scene);
    if (t && t->object) t->object->Move(cell, true, false);
    return t;
}

}  // namespace brennic
