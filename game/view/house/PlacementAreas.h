// The places of the house where cats can be: the rooms, the adventure box that sends up to four
// cats on a run (or into the house's defence), and the pipe a cat slides down. Each keeps its
// cats and decides whether a cat may come in; a cat is in at most one area, entered through
// `AddCat` and left through `RemoveCat`. World units are the rooms' cells, y pointing up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/SoundEffect/ReverbSettings.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/house/FurnitureGrid.h"
#include "game/rules/house/HouseLayout.h"
#include "game/view/house/Uses.h"
#include "util/geometry/AABB.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class Renderer;
class Transform;
}  // namespace brennic

namespace brennic {
class AudioCore;
}  // namespace brennic
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats
namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf

namespace brennic::house {

class FurnitureGridIcons;
class HouseCat;

class CatPlacementArea : public DeriveComponentWithBoilerplate<CatPlacementArea, Component, 464> {
public:
    // The name the house's record keeps the area's cats under.
    std::string area_name;
    Transform* transform = nullptr;
    // A click with the zoom control frames the area; the box and the pipe are never framed so.
    bool click_focusable = true;
    // The area's camera bounds take part in framing the whole house.
    bool camera_area = true;
    std::vector<HouseCat*> cats;
    // Slanted walls in the area's own cells (a room's "extra_bound_planes").
    std::vector<BoundPlane> bound_planes;
    // The environment whose reverb the area drives and its cats' sounds take; empty while the
    // house gives it none (only the room the camera is on has it).
    PooledHandle<AudioCore> audio_environment;

    Vec2D position() const;
    // The bound planes in the world: each point moved by the area's position.
    std::vector<BoundPlane> GetBoundPlanes() const;
    // World rectangles: where the area is, what the camera shows of it, where a cat in it may be.
    virtual AABB GetBounds();
    virtual AABB GetCameraBounds() { return GetBounds(); }
    virtual AABB GetConfinementBounds() { return GetBounds(); }
    // Whether a cat standing at a cell of the area would stand on a floor.
    virtual bool IsStandableCell(int32_t x, int32_t y) const;
    // A dropping falls somewhere in the area; only a room has floors for one.
    virtual void SpawnPoop() {}
    // Puts the cat in (it leaves any other area first) when the area takes it.
    bool AddCat(HouseCat* cat);
    void RemoveCat(HouseCat* cat);
    bool is_room() const;

protected:
    virtual bool TakeCat(HouseCat* cat);
    virtual bool ReleaseCat(HouseCat* cat);
};

// A room of the house: its grid (a border of one cell round its inner cells) as the layout gives
// it, standing at the grid's lower left corner, with the furniture standing in it stamped into
// its live cells; the builder's view of those cells shows while a piece is carried over the room.
class FurnitureGrid : public DeriveComponentWithBoilerplate<FurnitureGrid, CatPlacementArea, 1000> {
public:
    void init(std::string room, int32_t width, int32_t height, std::vector<uint8_t> cells, bool in_camera);
    void update() override;
    AABB GetBounds() override;
    // The live cells become the room's own again, and every piece standing in the room stamps
    // itself anew: a stamp lifted from under another piece's cells leaves that piece whole.
    void Rebuild();
    // What the room gives as it stands now: a new campaign's gifts on its first day, the pieces
    // standing in it (a rare one twice) and what its cats bring.
    FurnitureEffects GetEffects();
    bool IsStandableCell(int32_t x, int32_t y) const override;
    // Only a cat on the room's side of every bound plane comes in.
    bool TakeCat(HouseCat* cat) override;
    // The floors a cat may walk to, in the grid's cells.
    std::vector<std::pair<int32_t, int32_t>> standable_cells() const;
    // A new dropping (an inventory piece of its own) on a free cell right above a surface, drawn
    // at random; nothing when the room has no such cell.
    void SpawnPoop() override;

    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> grid;
    // The room's cells with every placed piece stamped in.
    RoomGrid cells;
    // Set when a piece was stamped or taken out; the next update rebuilds the live cells.
    bool rebuild_needed = false;
    FurnitureGridIcons* icons = nullptr;
    // The room's own clip: its blueprint on the second frame while the build menu is open.
    Renderer* renderer = nullptr;
    // The room's tooltip may show: no builder's view covers the room.
    bool show_room_status = false;

    // The room's sound: the environment's reverb blends from the empty preset to the full one by
    // how full the room is, while the house gives the room the environment (the camera is on it).
    void UpdateReverb();
    RukObject reverb_empty;
    RukObject reverb_full;
};

class ButchBox : public DeriveComponentWithBoilerplate<ButchBox, CatPlacementArea, 426> {
public:
    static constexpr int32_t kPlaces = 4;

    void init(bool open);
    void update() override;
    void late_update() override;
    AABB GetBounds() override;
    AABB GetCameraBounds() override;
    AABB GetConfinementBounds() override;
    // False when the box is empty (the day ends instead); true also while a question waits.
    bool depart();
    void DepartNow(std::vector<int64_t> party);
    bool CanTakeCat(HouseCat* cat) const;
    int32_t occupied() const;
    // Whether a house boss attacks today.
    bool under_attack() const;
    // The day's blank collars on the box: as many as there are, each showing its class.
    void ShowBlankCollars();

    Renderer* renderer = nullptr;
    Renderer* mask_renderer = nullptr;
    bool open = false;
    std::vector<HouseCat*> places;
    std::vector<Vec2D> place_points;

protected:
    bool TakeCat(HouseCat* cat) override;
    bool ReleaseCat(HouseCat* cat) override;

private:
    void show_state();
    void sit(HouseCat* cat, size_t place);
};

// One cat slides down the pipe, and the NPC map opens to say who gets it; once the map is shut
// again with the cat still there (or when the map cannot open), the cat is shot back into the
// house at the end of its slide.
class HousePipe : public DeriveComponentWithBoilerplate<HousePipe, CatPlacementArea, 1099> {
public:
    void init(bool active);
    // Shut for the whole day whenever the day cannot simply be ended: the attack day, which the
    // layout already told `init`, and a day of mercy strays, which only the house knows.
    void start() override;
    void update() override;
    void late_update() override;
    void end() override;
    // The end of the cat's slide: the NPC map gets the cat (or, while the screen changes, the
    // pipe lets go of it) and the house's input is unlocked again.
    void SlideDown(HouseCat* cat);
    AABB GetBounds() override;
    AABB GetConfinementBounds() override;

    Renderer* renderer = nullptr;
    Renderer* mask_renderer = nullptr;
    int32_t had_cat = -1;
    bool active = false;
    std::vector<HouseCat*> places;
    std::vector<Vec2D> place_points;
    // A cat is on its way down; the pipe holds the input lock until it arrives.
    bool sliding = false;
    bool input_locked = false;

protected:
    bool TakeCat(HouseCat* cat) override;
    bool ReleaseCat(HouseCat* cat) override;

private:
    void show_npc_hint();
};

// Fills an "npcs" clip with a chip for each NPC that would take the cat now (Steven, who takes
// every cat, is never named), in the NPC list's order: hidden with none, else on frame (count - 1)
// with "npc0", "npc1", ... on their NPCs' labels. Nothing for a null clip.
void show_npcs_taking(swf::MovieClip* npcs, const Component& of, const cats::CatData* cat);

// The first area of the scene whose bounds hold the point (edges included), in list order.
CatPlacementArea* placement_area_at(const Component& any, Vec2D point);

}  // namespace brennic::house
