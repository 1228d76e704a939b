/*
 * Builds the house's working state for a day from the save and answers questions about its rooms.
 * load_house_day drives it: the layout and the saved cats are read first, and only when neither is
 * refused is the day replaced and filled. SetLayout must run before PlaceCats and SetFurniture,
 * because cats refer to areas by index and furniture is stamped into each room's grid. Furniture
 * and droppings are held as copies of the entries, so a change in the inventory reaches effects
 * and grids only through another SetFurniture.
 */
#include "game/rules/house/HouseDay.h"

#include <sqlite3.h>

#include <algorithm>

#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "resource_manager/FurnitureInfo.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::house {

namespace {

constexpr const char* kChannel = "House";

}  // namespace

// Replaces the areas but not the cats, whose area indices point into the old list; cats are
// therefore placed after this.
void HouseDay::SetLayout(HouseLayout read, bool pipe) {
    layout = std::move(read);
    areas.clear();
    for (const RoomPlacement& placed : layout.rooms) {
        Area a;
        a.name = placed.room.name;
        a.kind = AreaKind::Room;
        a.interstitial_bg_frame = placed.room.interstitial_bg_frame;
        a.x = placed.x;
        a.y = placed.y;
        a.room = placed.room;
        // Holds the room's own cells only; the pieces come with SetFurniture.
        a.grid.SetBuiltIn(placed.room);
        areas.push_back(std::move(a));
    }
    // The box and the pipe follow the rooms in the list and get no grid, which is why SetFurniture
    // skips areas that are not rooms.
    auto place = [this](const char* name, AreaKind kind, const LayoutPoint& at) {
        Area a;
        a.name = name;
        a.kind = kind;
        a.x = at.x;
        a.y = at.y;
        areas.push_back(std::move(a));
    };
    place("ButchBox", AreaKind::Box, layout.butch_box);
    // Without the pipe, FindArea("HousePipe") gives -1.
    if (pipe) place("HousePipe", AreaKind::Pipe, layout.house_pipe);
}

int32_t HouseDay::FindArea(const std::string& name) const {
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// The pointer leads into cats itself, so writes through it change the day; it must not be kept
// across a change to that list.
HouseDay::Cat* HouseDay::FindCat(int64_t cat_id) {
    for (Cat& c : cats)
        if (c.cat_id == cat_id) return &c;
    return nullptr;
}

HouseState HouseDay::State() const {
    HouseState state;
    for (const Cat& c : cats) {
        // A departing cat is left out of the saved state, yet RoomEffects and UpdateComfort still
        // count it while it is present.
        if (!c.present || c.departing) continue;
        HouseCatPlacement p;
        p.cat_id = c.cat_id;
        p.draw_order = c.draw_order;
        if (c.area >= 0) {
            const Area& a = areas[size_t(c.area)];
            // Positions are kept in house coordinates and saved relative to the area: a cat at 130
            // in a room at 100 is saved as 30. PlaceCats adds the offset back.
            p.area = a.name;
            p.x = c.x - a.x;
            p.y = c.y - a.y;
        } else {
            p.x = c.x;
            p.y = c.y;
        }
        state.cats.push_back(std::move(p));
    }
    return state;
}

// Appends to cats without clearing them, so a second call on the same day would add the same cats
// again.
void HouseDay::PlaceCats(const HouseState& state) {
    for (const HouseCatPlacement& p : state.cats) {
        Cat c;
        c.cat_id = p.cat_id;
        c.draw_order = p.draw_order;
        // An empty name means the cat stands in no area, and its coordinates then need no offset.
        c.area = p.area.empty() ? -1 : FindArea(p.area);
        c.x = p.x;
        c.y = p.y;
        if (c.area >= 0) {
            c.x += areas[size_t(c.area)].x;
            c.y += areas[size_t(c.area)].y;
        }
        cats.push_back(std::move(c));
    }
}

// A negative area has no effects, and one that is not a room has just its own furniture's. For a
// room the result is put together afresh from the furniture and the cats present, so it follows
// cats as they move.
FurnitureEffects HouseDay::RoomEffects(int32_t area, int64_t current_day) const {
    FurnitureEffects effects;
    if (area < 0) return effects;
    const Area& a = areas[size_t(area)];
    if (!a.is_room()) return a.furniture;
    // Day 0 gives these two effects to every room, whatever stands in it.
    if (current_day == 0) {
        effects.Add("GuaranteeInheritAbility", 1.0);
        effects.Add("NoBirthDefects", 1.0);
    }
    effects.Merge(a.furniture);
    for (const Cat& c : cats)
        if (c.present && c.area == area) effects.Merge(c.effects);
    return effects;
}

// The area must be a valid index; unlike RoomEffects, this does not accept -1. The result is
// stored, so it has to be called again after cats or furniture change.
void HouseDay::UpdateComfort(int32_t area, int64_t current_day) {
    Area& a = areas[size_t(area)];
    int32_t count = 0;
    for (const Cat& c : cats)
        if (c.present && c.area == area) ++count;
    a.comfort = room_comfort(count, RoomEffects(area, current_day));
    // Comfort 0.8 leaves discomfort 0.2, and comfort above 1 makes it negative, as 1.3 gives -0.3.
    a.discomfort = 1.0 - a.comfort;
}

std::vector<std::pair<int32_t, int32_t>> HouseDay::StandableCells(int32_t area) const {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (iVec2D c : areas[size_t(area)].grid.StandableCells()) cells.emplace_back(c.x, c.y);
    return cells;
}

std::vector<std::pair<int32_t, int32_t>> HouseDay::PoopCells(int32_t area) const {
    std::vector<std::pair<int32_t, int32_t>> cells;
    const Area& a = areas[size_t(area)];
    for (iVec2D c : a.grid.PoopCells()) {
        // The grid already leaves out cells marked as droppings. The list also catches a dropping
        // whose cell is not marked there, such as one added since the last rebuild.
        const bool fouled = std::any_of(droppings.begin(), droppings.end(), [&](const FurniturePieceEntry& d) {
            return d.room == a.name && dropping_cell(d) == c;
        });
        if (!fouled) cells.emplace_back(c.x, c.y);
    }
    return cells;
}

void HouseDay::SetFurniture(const HouseInventory& inventory) {
    std::vector<FurniturePieceEntry> pieces;
    for (const auto& p : inventory.pieces()) pieces.push_back(*p);
    SetFurniture(pieces);
}

// The pieces passed in must not be the day's own furniture or droppings, since both lists are
// cleared before the argument is read.
void HouseDay::SetFurniture(const std::vector<FurniturePieceEntry>& pieces) {
    // Fetched once and then kept. If it stays null, PlacedPieces falls back to empty footprints
    // and the single-cell dropping.
    if (!footprints) footprints = FurnitureMetaResource::Get();
    droppings.clear();
    furniture.clear();
    for (const FurniturePieceEntry& p : pieces) {
        // Pieces that are owned but not placed have no room and take no part in the day.
        if (p.room.empty()) continue;
        (p.name == kPoopKind ? droppings : furniture).push_back(p);
    }
    const RukObject& catalogue = content::spawn_content().furniture_effects;
    for (size_t i = 0; i < areas.size(); ++i) {
        Area& a = areas[i];
        if (!a.is_room()) continue;
        // Emptied first because Merge adds to what is there; otherwise each call would count the
        // furniture again.
        a.furniture = {};
        for (const auto* list : {&furniture, &droppings})
            for (const FurniturePieceEntry& p : *list)
                if (p.room == a.name) a.furniture.Merge(piece_effects(p, catalogue));
        const std::vector<PlacedPiece> placed = PlacedPieces(int32_t(i));
        // Rebuild starts from the room's own cells, so stamps made since the last call are
        // replaced and not doubled.
        a.grid.Rebuild(placed);
    }
}

std::vector<PlacedPiece> HouseDay::PlacedPieces(int32_t area) const {
    // A dropping takes its one cell even where the footprints lack it.
    static const FootprintTiles kDropping = [] {
        FootprintTiles t{};
        // The middle tile, index 12 * 24 + 12 = 300, is the one dropping_cell reads.
        t[size_t(kFootprintCentre * kFootprintSide + kFootprintCentre)] = kCellPoop;
        return t;
    }();
    std::vector<PlacedPiece> placed;
    const std::string& room = areas[size_t(area)].name;
    // Droppings come last, so their stamp wins where they share a cell with furniture.
    for (const auto* list : {&furniture, &droppings})
        for (const FurniturePieceEntry& p : *list) {
            if (p.room != room) continue;
            const FurnitureFootprint* footprint = nullptr;
            if (footprints)
                if (auto found = footprints->footprints.find(p.name); found != footprints->footprints.end())
                    footprint = &found->second;
            // The result keeps pointers into footprints, so it is usable only while the day holds
            // that data.
            const FootprintTiles* tiles = &footprint_tiles(footprint);
            if (footprint == nullptr && p.name == kPoopKind) tiles = &kDropping;
            placed.push_back({tiles, placement_of(p)});
        }
    return placed;
}

void give_junk_furniture(HouseDay& day, HouseInventory& inventory, Random& r) {
    std::vector<std::string> floor = {"small_trash_cans",    "small_trash_can2", "object_bed",
                                      "object_cinderblock1", "object_box",       "set_80s_table"};
    std::vector<std::string> wall = {"wallmounted_picture_sailboat", "wallmounted_junk_paper1"};
    std::vector<std::string> tree = {"object_cattree1"};
    // Three kinds are taken from the front of the shuffled floor list, so they are always
    // different from one another.
    random_shuffle(floor, r);
    random_shuffle(wall, r);
    random_shuffle(tree, r);
    const int32_t room = day.FindArea("Floor1_Large");
    if (!day.footprints) day.footprints = FurnitureMetaResource::Get();
    for (const std::string& kind : {floor[0], floor[1], floor[2], wall[0], tree[0]}) {
        // The piece is added before a place is sought and removed again if none is found, so no
        // unplaced piece is left in the inventory.
        const int64_t id = inventory.AddFurniturePiece(kind, false);
        const FurnitureFootprint* footprint = nullptr;
        if (day.footprints)
            if (auto found = day.footprints->footprints.find(kind); found != day.footprints->footprints.end())
                footprint = &found->second;
        const FootprintTiles& tiles = footprint_tiles(footprint);
        std::optional<PiecePlacement> at;
        // If the layout lacks this room, at stays empty and every piece is taken back.
        if (room >= 0) at = place_randomly(day.areas[size_t(room)].grid, tiles, r);
        if (!at) {
            inventory.RemoveFurniturePiece(id);
            continue;
        }
        // FindPiece is dereferenced unchecked, relying on the id having just been added.
        place_entry(*inventory.FindPiece(id), day.areas[size_t(room)].name, *at);
        // Stamped at once, so that the next piece finds the room as it now stands.
        stamp(day.areas[size_t(room)].grid, {&tiles, *at});
    }
    // Reads everything back from the inventory, so the lists, effects and grids agree with the new
    // pieces.
    day.SetFurniture(inventory);
}

FurnitureEffects piece_effects(const FurniturePieceEntry& piece, const RukObject& catalogue) {
    FurnitureEffects effects;
    const RukObject& data = catalogue.child(piece.name);
    // A rare piece runs the loop twice: flags 3 & 2 is 2, so its data is added two times. The
    // fallback sits inside the loop, so a rare piece without effect data adds Comfort 1.0 twice as
    // well.
    for (int times = (piece.flags & kFurnitureRare) ? 2 : 1; times > 0; --times)
        if (!effects.AddFromData(&data)) effects.Add("Comfort", 1.0);
    return effects;
}

FurnitureEffects cat_furniture_effects(const CatData& cat) {
    FurnitureEffects effects;
    // An entry without numbers is logged and passed over; the cat's other entries still count.
    for (const RukObject* entry : cat.collect_effect_entries("FurnitureStats"))
        if (!effects.AddFromData(entry))
            Logger::warning("FurnitureStats of the cat " + std::to_string(cat.id) + " holds no effect numbers", "content");
    return effects;
}

// Undoes dropping_at: cell (5, 1) is stored as (-7, -11), and adding 12 on each axis gives (5, 1)
// again. A mirrored entry subtracts the 12 instead.
iVec2D dropping_cell(const FurniturePieceEntry& dropping) {
    return placement_of(dropping).cell_of(kFootprintCentre, kFootprintCentre);
}

FurniturePieceEntry dropping_at(const std::string& room, iVec2D cell) {
    FurniturePieceEntry poop;
    poop.name = kPoopKind;
    place_entry(poop, room, {{cell.x - kFootprintCentre, cell.y - kFootprintCentre}, {1, 1}});
    return poop;
}

bool load_house_layout(director::QuilDirector& director, HouseLayout& layout, std::string& refusal) {
    const auto resource = get_ruk_or_leave_out(kHouseDataFile, "content");
    // Refers into resource, which must stay alive until the layout has been read.
    const RukObject& data = resource ? resource->object : RukObject::shared_null;
    if (!resource) {
        refusal = std::string(kHouseDataFile) + ": missing or unreadable; the house cannot be laid out";
        return false;
    }
    const HouseInventory* inventory = director.house_inventory;
    std::string house = inventory ? inventory->layout : "House1";
    // A house whose data names no "Default" upgrade has every room open.
    std::vector<std::string> open;
    const bool gated = data.child("upgrades").child("Default").exists();
    // With no inventory to ask, the open rooms are worked out from the "Default" upgrade alone.
    if (gated && !inventory) open = unlocked_rooms(data, {"Default"}, house);
    LayoutProblems problems;
    auto unlocked = [&](const std::string& room) {
        if (inventory) return inventory->IsRoomUnlocked(room);
        return std::find(open.begin(), open.end(), room) != open.end();
    };
    // A null function stands for no gating. The lambda captures locals by reference, so it must
    // not be kept beyond this call.
    const bool ok = read_house_layout(data, kHouseDataFile, house,
                                      gated ? std::function<bool(const std::string&)>(unlocked) : nullptr, layout,
                                      problems, refusal);
    // Problems are logged even when the layout is refused, so the log shows what led up to it.
    for (const std::string& p : problems) Logger::warning(p, kChannel);
    return ok;
}

namespace {

// Setting open_error also makes later calls of load_house_day return false at once. The database
// and progression lose their save file before the view is told.
void refuse_slot(director::QuilDirector& d, const std::string& why) {
    d.open_error = why;
    if (d.cat_database) d.cat_database->save_file = nullptr;
    if (d.progression) d.progression->save_file = nullptr;
    Logger::log(why, kChannel);
    if (director::DirectorView* view = d.view()) view->campaign_refused(d, why);
}

// The droppings of the save's furniture rows.
std::vector<FurniturePieceEntry> load_droppings(QuilSaveFile& save) {
    std::vector<int64_t> ids;
    // The keys are gathered first and the pieces loaded once the query is done, so Load does not
    // run inside the row callback.
    save.database.SQL("SELECT key FROM furniture ORDER BY key", [&](sqlite3_stmt* row) {
        ids.push_back(sqlite3_column_int64(row, 0));
    });
    std::vector<FurniturePieceEntry> droppings;
    for (int64_t id : ids) {
        // A fresh entry for each row, so that no field carries over from the one before; rows that
        // fail to load are left out.
        FurniturePieceEntry piece;
        piece.id = id;
        if (save.Load(id, piece) && piece.name == "poop") droppings.push_back(piece);
    }
    return droppings;
}

}  // namespace

bool load_house_day(director::QuilDirector& director, HouseDay& day) {
    if (!director.open_error.empty()) return false;
    HouseLayout layout;
    std::string refusal;
    if (!load_house_layout(director, layout, refusal)) {
        refuse_slot(director, refusal);
        return false;
    }
    HouseState state;
    std::string message;
    const HouseStateLoad loaded = load_house_state(director.save, state, &message);
    // Only a refusal stops the load; with any other result the day is built from state as it was
    // filled.
    if (loaded == HouseStateLoad::Refused) {
        refuse_slot(director, message);
        return false;
    }
    // Everything that can refuse lies above, so a failed load leaves the caller's day as it was.
    day = HouseDay{};
    day.night = director.save.GetIntProperty("house_night", 0) != 0;
    day.SetLayout(std::move(layout), director.save.GetIntProperty("house_pipe_unlocked", 0) != 0);
    day.PlaceCats(state);
    // What the cats bring to their rooms counts from the morning on: the strays of the new day
    // are shaped by the rooms as they stand with their cats.
    if (director.cat_database)
        for (HouseDay::Cat& c : day.cats)
            if (const CatData* cat = director.cat_database->GetCat(c.cat_id)) c.effects = cat_furniture_effects(*cat);
    // The house's stores hold every piece, the droppings among them; a director without them
    // (a test's) has only the droppings of the save.
    if (director.house_inventory)
        day.SetFurniture(*director.house_inventory);
    else
        day.SetFurniture(load_droppings(director.save));
    // A new campaign's house is not quite bare; the flag is saved with the next save at home.
    if (director.house_inventory && director.save.GetIntProperty("given_junk_furniture", 0) == 0) {
        // Set before the pieces are given and not taken back, even if none of them finds a place.
        director.save.CacheIntProperty("given_junk_furniture", 1);
        // Runs after SetFurniture, so the new pieces are fitted around what already stands in the
        // room.
        give_junk_furniture(day, *director.house_inventory, thread_random);
    }
    return true;
}

}  // namespace brennic::house
