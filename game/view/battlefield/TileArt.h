// The ground tiles' art: the rules' tiles name their clips, the view draws them. Each tile with art
// gets its ground clip on its own entity (a tile with an upper clip draws both among the
// characters, the lower one behind and the upper one in front of who stands in the cell). A fire
// changes its clip with its level and lights its cell; auto-tiled art shows the corners its tile
// worked out.
#pragma once

#include <cstdint>

#include "game/view/battlefield/Uses.h"

namespace brennic {
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

// The ground clips' layer, the liquids' below it with the border clips of auto-tiled tiles over
// them, and the layer of two-part tiles.
inline constexpr int32_t kTileGroundLayer = 7;
inline constexpr int32_t kTileLiquidLayer = 5;
inline constexpr int32_t kTileBorderLayer = 6;
inline constexpr int32_t kTileAmongCharactersLayer = 25;

// Gives every tile of the scene that lacks them the renderers of its art (anew when a tile's art
// changed), keeps them on the tile's cell and shows changed corners. In a scene with combat
// shaders the liquids, ice and the road draw with their materials, and auto-tiled tiles also
// draw their border clip; a glitch, which has no art, shows by its particles ("GlitchTile").
// Returns how many tiles got new art.
int32_t keep_tile_art(Scene& scene);

}  // namespace brennic::battlefield
