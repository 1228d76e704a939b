// The demo's furniture: every piece of its catalogue has a footprint, its texts and the name of
// its art, a cat sitting on any piece stood on a room's floor has room under the ceiling, and a
// new campaign's house opens with junk standing in the living room, which the night then counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/HouseLayout.h"
#include "resource_manager/FurnitureInfo.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "util/text/Csv.h"

using namespace brennic;
using namespace brennic::director;
using namespace brennic::house;

namespace {

class DemoFurniture : public test::DataFolderTest {
protected:
    void SetUp() override {
        use_root(std::string(QUILL_SOURCE_DIR) + "/demo/");
        auto catalogue = ResourceManager::get<RukResource>("data/furniture_effects.ruk");
        ASSERT_NE(catalogue, nullptr);
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->furniture_effects = catalogue->object;
        content::set_spawn_content(spawn);
    }
    void TearDown() override {
        content::set_spawn_content(std::make_shared<content::SpawnContent>());
        DataFolderTest::TearDown();
    }
    test::TempUserFolder saves_;
};

TEST_F(DemoFurniture, EveryPieceHasAFootprintItsTextsAndItsArtsName) {
    const RukObject& catalogue = content::spawn_content().furniture_effects;
    const auto footprints = FurnitureMetaResource::Get();
    ASSERT_NE(footprints, nullptr);
    std::set<std::string> keys;
    for (const char* file : {"furniture.csv", "content.csv"}) {
        CsvTable texts;
        parse_csv(texts, test::read_file(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/" + file));
        for (const auto& row : texts)
            if (!row.empty()) keys.insert(row[0]);
    }
    std::set<std::string> kinds;
    for (const RukObject& piece : catalogue.children) {
        kinds.insert(piece.name);
        auto found = footprints->footprints.find(piece.name);
        ASSERT_NE(found, footprints->footprints.end()) << piece.name << " has no footprint";
        EXPECT_TRUE(std::any_of(found->second.tiles.begin(), found->second.tiles.end(), [](uint8_t t) { return t != 0; }))
            << piece.name;
        EXPECT_EQ(piece.child("art").get_string_or(""), "furniture_" + piece.name);
        EXPECT_TRUE(keys.count(piece.child("name").get_string_or(""))) << piece.name;
        EXPECT_TRUE(keys.count(piece.child("desc").get_string_or(""))) << piece.name;
    }
    EXPECT_GE(kinds.size(), 12u);
    for (const auto& [name, footprint] : footprints->footprints) EXPECT_TRUE(kinds.count(name)) << name << " is in no catalogue";
    // Food, comfort, breeding, health, appeal and the room's other effects all have a piece.
    for (const char* effect : {"AutoFeedCat", "FoodStorage", "Comfort", "InheritAbilityChance", "BreedSuppression",
                               "NoBirthDefects", "Health", "Appeal", "SpecialStrayChance", "Evolution", "FightRisk"}) {
        const bool given = std::any_of(catalogue.children.begin(), catalogue.children.end(),
                                       [&](const RukObject& p) { return p.child(effect).get_number_or(0) > 0; });
        EXPECT_TRUE(given) << effect;
    }
}

// A grown cat sitting is about two cells tall: the cell it sits in and the one above it must both
// be open. The roof corners the attic keeps furniture out of (the undrawn blocker) are open space
// in its picture, so a head may reach into them; the room's border and every piece's solid or
// surface tile may not.
bool open_for_a_head(const RoomGrid& room, iVec2D c) {
    if (!room.contains(c)) return false;
    const uint8_t v = room.cell(c);
    return v == kCellEmpty || v == kCellPoop || v == kCellBlockerA;
}

TEST_F(DemoFurniture, ACatSittingOnAPieceStoodOnARoomsFloorHasRoomUnderTheCeiling) {
    const auto footprints = FurnitureMetaResource::Get();
    ASSERT_NE(footprints, nullptr);
    auto house = ResourceManager::get<RukResource>("data/house.ruk");
    ASSERT_NE(house, nullptr);
    std::vector<RoomDefinition> rooms;
    for (const RukObject& entry : house->object.child("rooms").children) {
        RoomDefinition room;
        LayoutProblems problems;
        ASSERT_TRUE(read_room_definition(house->object, "data/house.ruk", entry.name, room, problems)) << entry.name;
        EXPECT_TRUE(problems.empty()) << entry.name;
        rooms.push_back(room);
    }
    ASSERT_GE(rooms.size(), 3u);
    int perches = 0;
    std::set<std::string> cramped;
    for (const auto& [kind, footprint] : footprints->footprints) {
        const FootprintTiles& tiles = footprint_tiles(&footprint);
        // A piece without supports hangs on the wall at whatever height the player puts it.
        if (std::none_of(tiles.begin(), tiles.end(), [](uint8_t t) { return t == kCellSupport; })) continue;
        int32_t lo_x = kFootprintSide, hi_x = -1, lo_y = kFootprintSide, hi_y = -1;
        for (int32_t ty = 0; ty < kFootprintSide; ++ty)
            for (int32_t tx = 0; tx < kFootprintSide; ++tx)
                if (tiles[size_t(ty * kFootprintSide + tx)] != kCellEmpty) {
                    lo_x = std::min(lo_x, tx), hi_x = std::max(hi_x, tx);
                    lo_y = std::min(lo_y, ty), hi_y = std::max(hi_y, ty);
                }
        for (const RoomDefinition& room : rooms) {
            RoomGrid bare;
            bare.SetBuiltIn(room);
            int fits = 0;
            // Every spot of the bare room where it fits, either way round: its supports can only
            // rest on the floor there.
            for (const int32_t facing : {1, -1})
                for (int32_t y = -lo_y; y + hi_y < bare.height(); ++y)
                    for (int32_t x = facing > 0 ? -lo_x : hi_x; (facing > 0 ? x + hi_x : x - lo_x) < bare.width(); ++x) {
                        const PlacedPiece piece{&tiles, {{x, y}, {facing, 1}}};
                        if (!test_fit(bare, piece, false)) continue;
                        ++fits;
                        RoomGrid furnished = bare;
                        stamp(furnished, piece);
                        for (int32_t ty = 0; ty < kFootprintSide; ++ty)
                            for (int32_t tx = 0; tx < kFootprintSide; ++tx) {
                                if (tiles[size_t(ty * kFootprintSide + tx)] != kCellSurface) continue;
                                const iVec2D top = piece.at.cell_of(tx, ty), seat{top.x, top.y + 1};
                                if (!furnished.IsStandableCell(seat)) continue;
                                ++perches;
                                if (!open_for_a_head(furnished, seat) || !open_for_a_head(furnished, {seat.x, seat.y + 1}))
                                    cramped.insert(kind + " in " + room.key + ": on its tile " + std::to_string(tx) + " " +
                                                   std::to_string(ty));
                            }
                    }
            EXPECT_GT(fits, 0) << kind << " fits nowhere in " << room.key;
        }
    }
    EXPECT_GT(perches, 0);
    std::string seen;
    for (const std::string& c : cramped) seen += "\n  " + c;
    EXPECT_TRUE(cramped.empty()) << "a sitting cat's head against the ceiling:" << seen;
}

TEST_F(DemoFurniture, ANewCampaignFindsJunkStandingInTheLivingRoom) {
    Director engine;
    set_saves_user_folder(engine.context, saves_.folder());
    engine.seed_random(3);
    auto work = engine.use_streams();
    QuilDirector* d = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), "campaign01.sav");
    d->save.backup_count = 0;
    d->EnterCampaign();
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    HouseDay day;
    ASSERT_TRUE(load_house_day(*d, day));
    const int32_t room = day.FindArea("Floor1_Large");
    ASSERT_GE(room, 0);
    // At most three floor pieces, a wall piece and the cat tree, each where it fits, none on
    // another; what found no spot is not kept.
    EXPECT_GE(day.furniture.size(), 1u);
    EXPECT_LE(day.furniture.size(), 5u);
    ASSERT_EQ(d->house_inventory->pieces().size(), day.furniture.size());
    for (const auto& p : d->house_inventory->pieces()) EXPECT_EQ(p->room, "Floor1_Large") << p->name;
    RoomGrid bare;
    bare.SetBuiltIn(day.areas[size_t(room)].room);
    for (const PlacedPiece& p : day.PlacedPieces(room)) {
        EXPECT_TRUE(test_fit(bare, p, false));
        stamp(bare, p);
    }
    EXPECT_EQ(bare.cells, day.areas[size_t(room)].grid.cells);
    // The room's effects are the junk's.
    FurnitureEffects expected;
    for (const FurniturePieceEntry& p : day.furniture)
        expected.Merge(piece_effects(p, content::spawn_content().furniture_effects));
    EXPECT_FALSE(expected.entries.empty());
    EXPECT_EQ(day.areas[size_t(room)].furniture.entries.size(), expected.entries.size());
    for (const auto& e : expected.entries) EXPECT_EQ(day.areas[size_t(room)].furniture.Get(e.name), e.value) << e.name;
    // Given once: the house opened again finds the same pieces.
    const size_t given = day.furniture.size();
    d->SaveAtHouse();
    HouseDay again;
    ASSERT_TRUE(load_house_day(*d, again));
    EXPECT_EQ(again.furniture.size(), given);
    EXPECT_EQ(d->house_inventory->pieces().size(), given);
}

}  // namespace
