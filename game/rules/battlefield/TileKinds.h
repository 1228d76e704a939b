// The tile types of the grid (fire, lava, water, plants, ice, snow, creep, oil, toxic, ground,
// glitch and glass): one table of what each type is (TileKinds.inc) and one template, TileKind,
// that makes every type's class from its row. What a type does beyond its row (fire burning
// down, water freezing, plants growing ...) lives in the template's hooks, chosen by type.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Scene;
}  // namespace brennic

namespace brennic::battlefield {

// One row of TileKinds.inc.
struct TileKindRow {
    std::string_view name;
    int32_t class_id = 0;
    std::string_view art;
    std::string_view upper_art;
    std::string_view border_art;
    Element elements[3] = {Element::none, Element::none, Element::none};
    int32_t move_cost_floor = 0;
    int32_t cost_scale = 2;
    int32_t danger = 0;
    uint8_t liquid = 0;
    uint8_t tall = 0;
    int32_t flowers = 0;
    uint8_t conductive = 0;
    int32_t auto_tile_class = 0;
    std::string_view shroud;
    uint8_t has_keys = 0;
};

// The row of a tile type by class id, or null.
const TileKindRow* tile_kind_row(int32_t class_id);

template <class Self, class Base, int32_t Id>
class TileKind : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    // Takes the row's values, then the tile base's set-up.
    void init();

    void start() override;
    void update() override;
    void late_update() override;
    void OnReceiveDamage(const DamageInstance& damage) override;
    void ModifyOccupantDamage(Character* c, DamageInstance& damage, bool flag) override;
    void OnCharacterBeginTurn(Character* c) override;
    void OnCharacterBeginTurnLate(Character* c) override;
    void ModifyOccupantStats(Character* c) override;
    void OnSteppedOn(Character* c) override;
    void OnElements(const ElementList& set) override;
    void DoRoundEndStuff() override;
    TilePathCost GetPathCost(const Character* c) const override;
    void OnReplaced() override;
    bool CanBeReplacedBy(int32_t class_id) const override;
    bool AllowsReplacementBy(int32_t class_id) const override;
    void OnReplacedBy(TacticsTile* fresh) override;

    // Fire: the art's level and the tallness that goes with it.
    void show_fire_level();
    // Fire: strength 1..3, 3 when lit.
    int32_t level = 3;
    int32_t shown_level = 0;
    uint8_t extinguished = 0;
    // Fire and lava: directions of wind hits this frame.
    std::vector<iVec2D> pushes;
    // Currents and stalagmites: the round of the last round-end act.
    int32_t last_round = -100;
    iVec2D last_direction{0, 0};
    // Supercooled water: seconds until it freezes (0: not counting).
    double freeze_countdown = 0.0;
    // Stalagmite: a stalactite is on its way down.
    uint8_t falling = 0;
    // Packed snow: the character that packed it.
    PooledHandle<Character> packer;

    // Fire and lava: sets a character on fire (queued on its animation queue, or now).
    void BurnCharacter(Character* c, int32_t stacks, bool queued);
    // Stalagmite: drops a stalactite on the cell.
    void StalactiteFall();
};

#define QUILL_TILE_DECLARE(name, base) \
    class name : public TileKind<name, base, class_id::name> {};
#define QUILL_TILE_DECLARE_TacticsTile(name) QUILL_TILE_DECLARE(name, TacticsTile)
// First the types whose base is the tile base, then the types derived from those.
#define QUILL_TILE_DECLARE_GlassTile(name)
#define QUILL_TILE_DECLARE_WaterTile(name)
#define QUILL_TILE_KIND(name, base, ...) QUILL_TILE_DECLARE_##base(name)
#include "game/rules/battlefield/TileKinds.inc"
#undef QUILL_TILE_KIND
#undef QUILL_TILE_DECLARE_TacticsTile
#undef QUILL_TILE_DECLARE_GlassTile
#undef QUILL_TILE_DECLARE_WaterTile
#define QUILL_TILE_DECLARE_TacticsTile(name)
#define QUILL_TILE_DECLARE_GlassTile(name) QUILL_TILE_DECLARE(name, GlassTile)
#define QUILL_TILE_DECLARE_WaterTile(name) QUILL_TILE_DECLARE(name, WaterTile)
#define QUILL_TILE_KIND(name, base, ...) QUILL_TILE_DECLARE_##base(name)
#include "game/rules/battlefield/TileKinds.inc"
#undef QUILL_TILE_KIND
#undef QUILL_TILE_DECLARE_TacticsTile
#undef QUILL_TILE_DECLARE_GlassTile
#undef QUILL_TILE_DECLARE_WaterTile
#undef QUILL_TILE_DECLARE

// The template's members are defined once, in TileKinds.cpp, for every row.
#define QUILL_TILE_KIND(name, base, ...) extern template class TileKind<name, base, class_id::name>;
#include "game/rules/battlefield/TileKinds.inc"
#undef QUILL_TILE_KIND

// Creates a tile of the class id on a new entity of the scene, set up but not yet placed on a
// cell; null for a class id that is no tile type built here (and no factory was registered for
// it), or while the scene shuts down.
TacticsTile* create_tile_of_class(int32_t class_id, Scene* scene);

// Tile classes built elsewhere (traps) make their instances through this; the last registration
// of a class id holds.
using TileFactory = TacticsTile* (*)(Scene*);
void register_tile_factory(int32_t class_id, TileFactory factory);

}  // namespace brennic::battlefield
