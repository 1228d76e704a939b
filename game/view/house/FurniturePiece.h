// One piece of furniture on screen: its picture, its footprint and the inventory entry that owns
// it. A piece stands in a room (its footprint stamped into the room's cells), is carried by the
// player (showing where it would fit), is lifted with a carried piece it rested on, or lies loose
// where it was dropped outside every room, swinging gently. World units are the rooms' cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/house/FurnitureGrid.h"
#include "game/rules/house/FurniturePiece.h"
#include "game/view/house/FurnitureGridIcons.h"
#include "game/view/house/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic::house {

class FurnitureGrid;

class FurniturePiece : public DeriveComponentWithBoilerplate<FurniturePiece, Component, 1003> {
public:
    static constexpr int32_t kCarriedLayer = 42;
    static constexpr int32_t kCarriedIconLayer = 43;
    static constexpr int32_t kPlacedIconLayer = 24;
    static constexpr int32_t kRaise = 100000;

    void init(int64_t piece_id);
    void start() override;
    void update() override;
    void end() override;

    // The room cell under the centre of a footprint tile.
    iVec2D CellOf(int32_t tile_x, int32_t tile_y, const FurnitureGrid& in_room) const;
    // Where the piece stands in a room's coordinates, as the rules place it.
    PlacedPiece placed_in(const FurnitureGrid& in_room) const;
    bool TestFit(FurnitureGrid* in_room, bool supports_only);
    void Stamp(FurnitureGrid& in_room);
    void Unstamp();
    void PlaceInRoom(FurnitureGrid& in_room);
    void PickUp(Vec2D point);
    // Tries the room's cells in a shuffled order; stays loose when none fits.
    void PlaceRandomly(FurnitureGrid& in_room);
    bool IsPoop() const;
    void CleanUpPoop();
    Vec2D position() const;
    iVec2D facing() const;
    // The footprint's tile (x, y) (0 outside it).
    uint8_t tile(int32_t x, int32_t y) const;

    Transform* transform = nullptr;
    Renderer* renderer = nullptr;
    FurnitureGrid* room = nullptr;
    const FootprintTiles* footprint = nullptr;
    CellGrid preview;
    std::array<uint8_t, kFootprintTiles> linked_supports{};
    FurnitureGridIcons* icons = nullptr;
    bool held = false;
    bool in_air = false;
    bool preview_placed = false;
    bool notify_on_end = true;
    Vec2D grab_offset;
    std::vector<FurniturePiece*> children;
    FurniturePieceEntry* entry = nullptr;
    int64_t furniture_id = 0;
    PieceBounds bounds;
    double swing_time = 0.0;
    Vec2D rest_position;
    bool swinging = false;
    int32_t depth = 0;
    uint32_t layer = kLayerWithSupports;
    // Whether the last carried preview fitted the room under the mouse.
    bool fits_now = false;

private:
    void LiftStackedPieces();
    void MarkLinkedSupports(FurnitureGrid* in_room);
    void show_plain_preview();
    void refresh_icons();
    void carry(Vec2D mouse, FurnitureGrid* over);
    void drop(FurnitureGrid* over, bool over_panel);
    void play_sound(const std::string& event);
    Vec2D snapped(Vec2D p, const FurnitureGrid& in_room) const;
};

// The first room of the scene whose cells hold the world point.
FurnitureGrid* room_at(const Component& any, Vec2D point);

}  // namespace brennic::house
