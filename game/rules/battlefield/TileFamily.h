// The tile family: the classes that SpawnTile creates by name, for levels ("tile" and "trap" in
// a level's tiles and spawns files) and for effects that lay tiles. Rows come from
// TileClasses.inc; each carries the class id and base id of the component class table.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Uses.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/Family.h"

namespace brennic::battlefield {

struct TileClassInfo {
    std::string_view name;
    int32_t class_id = 0;
    int32_t base_id = 0;
};

inline constexpr TileClassInfo kTileClassTable[] = {
#define QUILL_TILE_CLASS(name, base) {#name, class_id::name, class_id::base},
#include "game/rules/battlefield/TileClasses.inc"
#undef QUILL_TILE_CLASS
};

inline constexpr auto kTileFamily = make_family(kTileClassTable);

// The row of a tile or trap class name (exact bytes and case), or null.
inline const TileClassInfo* find_tile_class(std::string_view name) { return kTileFamily.find(name); }

// Checks, when a level's tiles or spawns file is loaded, that every "tile" and "trap" of its
// definitions names a class of the family: a "tile" string (or number or bool, read as its
// text), every key of a "tile" object (a weighted choice) and every element of a "tile" array;
// a "trap" value. Each unknown name becomes one error naming the file, the key
// ("<definition>.tile") and the mod folders. Returns the number of unknown names.
int check_tile_references(const RukObject& definitions, const ContentSource& source, ContentErrors& errors);

}  // namespace brennic::battlefield
