// One house day as the rules keep it, headless: the places where cats can be (rooms, the
// embarkation box, the pipe), the house cats and where they stand, and the droppings. The house
// scene shows a day and writes back what the player changed (a cat carried to another room);
// the night, the strays and the saves work on this record only, on the director's rules
// stream, so a save and a seed give the same night in a test, in the game and in the benches.
//
// The end-day entry point is what the house's end-day sign leads to once its transition has
// covered the screen: the night, the saves at home and the new day's strays, as one save
// transaction, and back the night's cards and the cutscenes that follow them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/house/FurnitureGrid.h"
#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/house/HouseLayout.h"
#include "game/rules/house/HouseState.h"
#include "game/rules/house/Uses.h"

namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic {
class FurnitureMetaResource;
}  // namespace brennic

namespace brennic::house {

class HouseInventory;

// One event of the night, shown as one card between the two days.
struct NightEvent {
    // "starve", "hungry", "eatCat", "eatPoop", "breed0/1/2" (maybe "rare"-prefixed or
    // "PG"-suffixed), "boyRejectGirl", "girlRejectBoy", "fight", "mutate", "loseDisorder",
    // "gainDisorder", "growOld", "die", "nothing0", "nothing1".
    std::string kind;
    // Fights only: "fightresult_" + outcome + "_" + outcome.
    std::string result_kind;
    std::string bg_frame = "outside";
    std::u16string text;
    // `text`, a line break and the outcome; empty for events without an outcome.
    std::u16string result_text;
    bool scene_flag = false;
    // A breeding or rejection event whose non-PG variant was chosen.
    bool not_pg = false;
    std::vector<int64_t> cat_ids;
    std::vector<CatData> cats_before;
    std::vector<CatData> cats_after;
    bool shows_change = false;
};

class HouseDay {
public:
    enum class AreaKind { Room, Box, Pipe };
    struct Area {
        std::string name;
        AreaKind kind = AreaKind::Room;
        std::string interstitial_bg_frame = "outside";
        double x = 0, y = 0, z = 0;
        // Rooms only: the grid as the layout defines it, before furniture.
        RoomDefinition room;
        // What the furniture standing in the area gives (the room's record without its cats).
        FurnitureEffects furniture;
        // Rooms only: the room's cells with its furniture and droppings stamped in.
        RoomGrid grid;
        int32_t autofeed_count = 0;
        int32_t mess_count = 0;
        double comfort = 1.0;
        double discomfort = 1.0;
        bool is_room() const { return kind == AreaKind::Room; }
    };
    struct Cat {
        int64_t cat_id = -1;
        // Index into `areas`; -1 outdoors.
        int32_t area = -1;
        // Cleared when the cat leaves the house.
        bool present = true;
        // Set on the party that has just set out from the box.
        bool departing = false;
        double x = 0, y = 0;
        int32_t draw_order = 0;
        // +1 right, -1 left.
        int32_t facing = 1;
        // The effects the cat brings to its room (special strays).
        FurnitureEffects effects;
    };

    HouseLayout layout;
    std::vector<Area> areas;
    std::vector<Cat> cats;
    // Furniture of kind "poop" standing in the rooms, by the room's name and cell.
    std::vector<FurniturePieceEntry> droppings;
    // The other furniture standing in the rooms.
    std::vector<FurniturePieceEntry> furniture;
    // The footprints of "data/furniture_info.data" (null without the file: pieces then stamp
    // nothing, droppings their one cell).
    std::shared_ptr<const FurnitureMetaResource> footprints;
    bool night = false;

    // Builds the areas of a layout: its rooms, the box and the pipe (with `pipe`).
    void SetLayout(HouseLayout layout, bool pipe);
    // The area of that name, or -1.
    int32_t FindArea(const std::string& name) const;
    // A cat by id among `cats`, or null.
    Cat* FindCat(int64_t cat_id);
    // What "house_state" keeps of this day: present cats that are not departing, in order.
    HouseState State() const;
    // Puts the cats of a record into the day (an area by name; a missing one leaves the numbers
    // as world coordinates).
    void PlaceCats(const HouseState& state);
    // Takes the house's pieces as they stand now (the droppings among them): each room's
    // furniture effects and live cells are rebuilt from them. The house scene calls it after
    // the player has moved furniture; the end of a day calls it before the night.
    void SetFurniture(const HouseInventory& inventory);
    // The same from pieces given one by one (the droppings and the rest alike).
    void SetFurniture(const std::vector<FurniturePieceEntry>& pieces);
    // The pieces of that room as the grid stamps them.
    std::vector<PlacedPiece> PlacedPieces(int32_t area) const;
    // The room's effects tonight: day-0 gifts, its furniture, its cats' effects.
    FurnitureEffects RoomEffects(int32_t area, int64_t current_day) const;
    // Brings comfort and discomfort up to date from the room's cats and effects.
    void UpdateComfort(int32_t area, int64_t current_day);
    // Where a cat may stand in a room: cells above a surface not blocked, droppings left out.
    std::vector<std::pair<int32_t, int32_t>> StandableCells(int32_t area) const;
    // Cells where a dropping can fall: above a surface, not blocked, not already fouled.
    std::vector<std::pair<int32_t, int32_t>> PoopCells(int32_t area) const;
};

// A new campaign's junk in "Floor1_Large": three of the floor junk, one of the wall junk and the
// cat tree, each drawn by shuffling its list with `r` and put where it fits; a piece that fits
// nowhere is taken out of the inventory again. The day's furniture is then taken anew.
void give_junk_furniture(HouseDay& day, HouseInventory& inventory, Random& r);

// What one piece adds to its room: its kind's numbers in the furniture catalogue, twice for a
// rare piece; a kind whose data adds nothing counts as one "Comfort".
FurnitureEffects piece_effects(const FurniturePieceEntry& piece, const RukObject& catalogue);

// What a cat brings to the room it is in: the numbers of every "FurnitureStats" entry of its
// passives, class and items. An entry without numbers gives nothing and is reported.
FurnitureEffects cat_furniture_effects(const CatData& cat);

// The cell a dropping lies on (its footprint's one tile sits at the anchor's centre).
iVec2D dropping_cell(const FurniturePieceEntry& dropping);
// A dropping on that cell of the room.
FurniturePieceEntry dropping_at(const std::string& room, iVec2D cell);

// The layout of the director's current house from "data/house.ruk", every content mistake
// logged by file and entry. False with `refusal` when it cannot be laid out.
bool load_house_layout(director::QuilDirector& director, HouseLayout& layout, std::string& refusal);

// Today's house from the director's save: the layout, "house_state", the droppings. False when
// the house cannot be laid out or its record cannot be read: the slot is then refused (the
// director's open error is set, the view told, and nothing is written to the slot again).
bool load_house_day(director::QuilDirector& director, HouseDay& day);

// What ending a day gives the house scene: the night's cards, then the cutscenes drained from the
// progression (`cutscenes` first, then `late_cutscenes`, which hold the season events).
struct DayEnd {
    std::vector<NightEvent> events;
    std::vector<std::string> cutscenes;
    std::vector<std::string> late_cutscenes;
    // More than ten cards: the night may be played quickly.
    bool many_events = false;
    // False when the save was rolled back: the slot still holds the day before, whole.
    bool committed = false;
};

// Ends `today`: the night, the save at home, the new day with its strays (built into `tomorrow`
// from what was saved) and the second save, all in one save transaction.
DayEnd end_day(director::QuilDirector& director, HouseDay& today, HouseDay& tomorrow);

// Called between the steps of end_day with the step's name ("begin", "night", "saved", "strays",
// "new day"); null in the game. The crash tests end the process there.
extern void (*day_end_step_hook)(const char* step);

}  // namespace brennic::house
