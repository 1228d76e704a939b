// A character standing wholly in water sinks a little and is shown with the water's clip around it,
// its picture cut at the waterline by its mask. The rules decide it, drawn or not, so that a
// headless battle keeps the same picture positions as a drawn one; the look only shows it.
#include "engine/ComponentSystem/Director.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"

namespace brennic::characters {

namespace {

// The tile a cell's water comes from: its liquid tile, else any tile; null for a bare cell.
const TacticsTile* water_tile_of_cell(const TacticsGrid& grid, iVec2D cell) {
    const TacticsTile* any = nullptr;
    for (const TacticsObject* o : grid.occupants(cell)) {
        if (!o->tile) continue;
        if (o->tile->liquid) return o->tile;
        if (!any) any = o->tile;
    }
    return any;
}

}  // namespace

std::pair<std::string, const TacticsTile*> Character::WaterUnderFootprint() const {
    const TacticsObject* o = grid_object;
    if (!o || !o->grid || !o->is_in_water(o->cell)) return {"none", nullptr};
    std::string water = "none";
    const TacticsTile* value = nullptr;
    for (iVec2D cell : o->occupied_tiles(o->cell)) {
        const TacticsTile* tile = water_tile_of_cell(*o->grid, cell);
        const std::string clip = tile && tile->liquid ? tile->shroud_name : std::string("none");
        if (clip == "none") return {"none", nullptr};
        water = clip;
        value = tile;
    }
    return {water, value};
}

void Character::UpdateWater() {
    auto [water, tile] = WaterUnderFootprint();
    double& height = display_position.y;
    const bool in_water = water != "none" && height <= 0.0001 && sinks;
    if (in_water) {
        height = -kWaterSinkDepth;
    } else if (height <= 0.0001 && height >= -kWaterSinkDepth - 1e-9) {
        // Only the sinking is undone: a picture that falls below the floor (a fall out of the
        // board) keeps its course.
        height = 0.0;
    }
    water_overlay_name = std::move(water);
    water_overlay_tile = tile;
    character_look(director).show_water(*this, in_water);
}

}  // namespace brennic::characters
